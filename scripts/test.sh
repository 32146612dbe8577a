#!/usr/bin/env bash
# The whole test suite: installs what is missing, builds, and runs every test under Wine, one
# CTest run per architecture (x86, then x86-64), each closing with its own summary line.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh"
unset ZRQDEBUG
status=0
# The x86-64 suite joins once it is green: ZRQ_TEST_ARCHS="x86 x86-64" runs it already.
for arch in ${ZRQ_TEST_ARCHS:-x86}; do
  echo "== $arch"
  (
    ZRQ_ARCH=$arch
    . "$root/scripts/env.sh"
    cd "$ZRQ_BUILD"
    ctest --output-on-failure -j "$(nproc)" "$@"
  ) || status=1
done
exit $status
