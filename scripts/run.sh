#!/usr/bin/env bash
# The main job: installs what is missing, builds, and loads the plug-in into the simulated host.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/scripts/setup.sh"
. "$root/scripts/env.sh"
bash "$root/scripts/build.sh" >/dev/null
export ZRQDEBUG="${ZRQDEBUG-1}"
exec wine "${ZRQ_BUILD_DIR:-$root/build}/bin/winprintzrq-host.exe" "$@"
