#!/usr/bin/env bash
# Runs one fuzz target over its seed corpus; what it finds goes to the work folder, never into
# the seeds. Usage: run_fuzzer.sh <fuzzer> <seed folder> <work folder> [libFuzzer options]
set -euo pipefail
fuzzer=$1 seeds=$2 work=$3
shift 3
mkdir -p "$work"
exec "$fuzzer" "$@" -artifact_prefix="$work/" "$work" "$seeds"
