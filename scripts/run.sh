#!/usr/bin/env bash
# The main job: installs what is missing, builds, and runs the demonstration: the plug-in
# loaded into the simulated host and used on the default printer.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/scripts/setup.sh"
. "$root/scripts/env.sh"
bash "$root/scripts/build.sh" >/dev/null
exec bash "$root/scripts/demo.sh" "${ZRQ_BUILD_DIR:-$root/build}/bin/winprintzrq-host.exe" "$@"
