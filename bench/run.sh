#!/usr/bin/env bash
# Builds the benchmarks in Release and runs them; results go to bench-results.json (or $1).
# Extra arguments are passed to the benchmark binary (for example --benchmark_filter=BM_Board).
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-bench-results.json}
shift || true
bash scripts/setup.sh
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DZAN_BUILD_TESTS=OFF >/dev/null
cmake --build build-bench --target zan_bench
./build-bench/bench/zan_bench --benchmark_format=json --benchmark_out="$out" --benchmark_out_format=json "$@"
echo "results in $out"
