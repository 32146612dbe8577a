#!/usr/bin/env bash
# Runs every fuzz target (or those named as arguments) long: builds the native sanitizer
# build, then each target for
# FUZZ_RUNS executions (default 10^7) over its seed corpus, one after the other, and prints
# per target the executions made and the crashes found. Inputs found go to
# build/native/fuzz_long/<target>, crash inputs next to them. Exit status 1 on any crash.
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${ZRQ_BUILD_DIR:-$root/build}/native
runs=${FUZZ_RUNS:-10000000}
bash "$root/native/run.sh" "$build" >/dev/null || exit 1
declare -A options=(
  [converter]="-max_len=600 -dict=$root/native/fuzz/converters.dict"
  [setup_text]="-max_len=4096" [devmode_record]="-max_len=2048" [device_names]="-max_len=1024"
  [slot_names]="-max_len=2048" [status_words]="-max_len=8" [host_strings]="-max_len=512")
total_crashes=0
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(converter setup_text devmode_record device_names slot_names status_words host_strings)
for target in "${targets[@]}"; do
  work=$build/fuzz_long/$target
  rm -rf "$work"
  mkdir -p "$work"
  log=$work/log.txt
  start=$(date +%s)
  # shellcheck disable=SC2086
  "$build/${target}_fuzzer" -seed=1 -runs="$runs" ${options[$target]} -print_final_stats=1 \
    -artifact_prefix="$work/" "$work" "$root/native/fuzz/corpus/$target" >"$log" 2>&1
  status=$?
  seconds=$(( $(date +%s) - start ))
  executions=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -1)
  [ -n "$executions" ] || executions=$(grep -o '^#[0-9]*' "$log" | tail -1 | tr -d '#')
  crashes=$(find "$work" -maxdepth 1 -name 'crash-*' -o -maxdepth 1 -name 'leak-*' -o -maxdepth 1 -name 'timeout-*' | wc -l)
  [ "$status" -eq 0 ] || [ "$crashes" -gt 0 ] || crashes=1
  total_crashes=$((total_crashes + crashes))
  printf '%-16s %12s executions in %5ss, %s crashes\n' "$target" "${executions:-0}" "$seconds" "$crashes"
done
echo "fuzzing: $total_crashes crashes"
[ "$total_crashes" -eq 0 ]
