#!/usr/bin/env bash
# Runs every benchmark of a built benchmark program for a single iteration, so that one which throws,
# aborts or reports an error fails the test suite instead of stopping bench/run.sh half way.
# The long soak (BM_HeadlessSoak, a million frames; scripts/soak.sh) is left to its own script.
# Usage: bench/smoke.sh path/to/zan_bench
set -euo pipefail
binary=$1
out=$(mktemp)
trap 'rm -f "$out"' EXIT
filter=-BM_HeadlessSoak
listed=$("$binary" --benchmark_filter="$filter" --benchmark_list_tests | wc -l)
"$binary" --benchmark_filter="$filter" --benchmark_min_time=0 --benchmark_repetitions=1 --benchmark_format=json >"$out"
ran=$(grep -c '"run_type": "iteration"' "$out" || true)
if grep -q '"error_occurred": true' "$out"; then
  grep -B2 -A3 '"error_occurred": true' "$out" >&2
  echo "a benchmark reported an error" >&2
  exit 1
fi
if [ "$ran" -ne "$listed" ]; then
  echo "$ran of $listed benchmarks ran" >&2
  exit 1
fi
echo "all $ran benchmarks ran"
