#!/usr/bin/env bash
# The x86-64 DLL registers the same declarations as the x86 one: the reference tool's dump of
# each, each under its own Wine, compared line by line.
#   reference_dump_test.sh SOURCE-TREE X86-64-REFERENCE-EXE
set -uo pipefail
root=$1 reference64=$2
x86=$(ZRQ_ARCH=x86; . "$root/scripts/env.sh"; echo "$ZRQ_BUILD")
reference32=$x86/bin/winprintzrq-reference.exe
[ -f "$reference32" ] || { echo "FAIL: no x86 build at $x86 (scripts/build.sh builds both)"; exit 1; }
dump() { # arch exe
  (ZRQ_ARCH=$1; . "$root/scripts/env.sh"; cd "$(dirname "$2")" && wine "$2" dump | tr -d '\r')
}
d32=$(dump x86 "$reference32") || { echo "FAIL: the x86 dump failed"; exit 1; }
d64=$(dump x86-64 "$reference64") || { echo "FAIL: the x86-64 dump failed"; exit 1; }
[ -n "$d32" ] || { echo "FAIL: the x86 dump is empty"; exit 1; }
if ! diff <(printf '%s\n' "$d32") <(printf '%s\n' "$d64"); then
  echo "FAIL: the registered declarations differ between x86 (<) and x86-64 (>)"
  exit 1
fi
echo "both dumps: $(printf '%s\n' "$d64" | wc -l) lines, identical"
