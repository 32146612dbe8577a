#!/usr/bin/env bash
# The main job: installs what is missing, builds, and runs the demonstration with each DLL, the
# 32-bit one under the 32-bit Wine, then the 64-bit one under the 64-bit Wine: the plug-in
# loaded into the simulated host and used on the default printer. ZRQ_ARCHS=x86-64 (or x86)
# runs it with one of them only.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh" >/dev/null
status=0
for arch in ${ZRQ_ARCHS:-x86 x86-64}; do
  (
    ZRQ_ARCH=$arch
    . "$root/scripts/env.sh"
    echo "== WinPrintZRQ.dll for $arch ($ZRQ_BUILD/bin)"
    bash "$root/scripts/demo.sh" "$ZRQ_BUILD/bin/winprintzrq-host.exe" "$@"
  ) || status=1
  echo
done
exit $status
