#!/usr/bin/env bash
# Configures and builds the plug-in, the simulated host and the tests in build/, and the
# native sanitizer build of the windows.h-free code in build/native.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${ZRQ_BUILD_DIR:-$root/build}
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" >/dev/null
fi
cmake --build "$build" -j "$(nproc)" -- --no-print-directory
bash "$root/native/run.sh" "$build/native"
