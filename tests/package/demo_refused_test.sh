#!/usr/bin/env bash
# The demonstration on a PDF queue that refuses jobs (cupsreject): the raw job's failure is
# one line with the spooler's error code and text, the run goes on to its end, leaks nothing,
# still restores the printer's settings, and ends with status 1 rather than a crash.
set -uo pipefail
root=$1 program=$2
. "$root/scripts/env.sh"
out=$(mktemp)
status=0
fail() {
  echo "FAIL: $*"
  status=1
}

# Other printing tests on this machine must not meet the refusing queue.
exec 9>/tmp/winprintzrq-printing.lock
flock 9
trap 'cupsaccept PDF; rm -f "$out"' EXIT
cupsreject PDF
wine "$program" >"$out" 2>&1
code=$?
cupsaccept PDF
tr -d '\r' <"$out" >"$out.txt" && mv "$out.txt" "$out"

[ $code -eq 1 ] || fail "status $code, expected 1"
grep -Eq '^  FAILED: EndDocPrinter: error 6 \(.+\)$' "$out" || fail "no EndDocPrinter failure with its text"
grep -v '^  FAILED: ' "$out" | grep -q 'FAILED' && fail "a failure line of another form"
read=$(sed -n 's/^ *read: *//p' "$out")
restored=$(sed -n 's/^ *restored: *//p' "$out")
[ -n "$read" ] && [ "$read" = "$restored" ] || fail "settings read \"$read\", restored \"$restored\""
grep -Eq '^ +Technology +2 +1 +RasterPrinter / RasterDisplay$' "$out" || fail "the run did not reach the device capabilities"
grep -q '^Host problems' "$out" && fail "the host saw problems: $(sed -n '/^Host problems/,$p' "$out")"
if [ $status -ne 0 ]; then cat "$out"; else grep '^  FAILED' "$out"; fi
exit $status
