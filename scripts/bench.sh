#!/usr/bin/env bash
# Runs every benchmark for each architecture (x86 from build/, x86-64 from build64/; ZRQ_ARCHS
# names fewer) and prints their figures; they are programs that print, not tests. Run after
# scripts/build.sh. Each takes the printing lock: raw_write_bench and watcher_bench spool to RawCap, and no
# printing test should share the machine with a measurement.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
status=0
for arch in ${ZRQ_ARCHS:-x86 x86-64}; do
  (
    ZRQ_ARCH=$arch
    . "$root/scripts/env.sh"
    cd "$ZRQ_BUILD/bin"
    for bench in utf8_bench setup_string_bench printer_list_bench raw_write_bench watcher_bench; do
      echo "== $arch: $bench"
      flock /tmp/winprintzrq-printing.lock wine "./$bench.exe" || status=1
    done
    exit $status
  ) || status=1
done
exit $status
