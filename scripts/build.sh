#!/usr/bin/env bash
# Configures and builds the plug-in, the simulated host and the tests for each architecture
# (x86 in build/, x86-64 in build64/; ZRQ_ARCHS names fewer), and the native sanitizer build
# of the windows.h-free code in build/native.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
for arch in ${ZRQ_ARCHS:-x86 x86-64}; do
  (
    ZRQ_ARCH=$arch
    . "$root/scripts/env.sh"
    if [ ! -f "$ZRQ_BUILD/CMakeCache.txt" ]; then
      cmake -S "$root" -B "$ZRQ_BUILD" -DCMAKE_TOOLCHAIN_FILE="$ZRQ_TOOLCHAIN" >/dev/null
    fi
    cmake --build "$ZRQ_BUILD" -j "${ZRQ_JOBS:-$(nproc)}" -- --no-print-directory
  )
done
ZRQ_ARCH=x86
. "$root/scripts/env.sh"
bash "$root/native/run.sh" "$ZRQ_BUILD/native"
