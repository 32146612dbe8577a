#!/usr/bin/env bash
# The whole test suite: installs what is missing, builds, and runs every test under Wine.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/scripts/setup.sh"
. "$root/scripts/env.sh"
bash "$root/scripts/build.sh"
unset ZRQDEBUG
cd "${ZRQ_BUILD_DIR:-$root/build}"
ctest --output-on-failure -j "$(nproc)" "$@"
