#!/usr/bin/env bash
# Builds the native sanitizer build in the given folder (default: build/native) and, with
# --test, runs its tests. Uses clang++ where the machine has it (libFuzzer), else g++.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=${1:-$here/../build/native}
mode=${2:-}
if [ ! -f "$build/CMakeCache.txt" ]; then
  cxx=$(command -v clang++ || command -v g++)
  cmake -S "$here" -B "$build" -DCMAKE_CXX_COMPILER="$cxx" >/dev/null
fi
cmake --build "$build" -j 2 -- --no-print-directory
if [ "$mode" = --test ]; then
  cd "$build"
  ctest --output-on-failure -j "$(nproc)"
fi
