#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time over its corpus.
# Usage: scripts/fuzz.sh [seconds per target] [target name...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
build=${ZAN_FUZZ_BUILD_DIR:-build-fuzz}
CC=clang-14 CXX=clang++-14 cmake -S . -B "$build" -G Ninja -DZAN_FUZZ=ON -DZAN_BUILD_TESTS=OFF -DZAN_BUILD_BENCH=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in fuzz/Fuzz*.cpp; do targets+=("$(basename "${f%.cpp}")"); done
fi
cmake --build "$build" --target "${targets[@]}"
for t in "${targets[@]}"; do
  mkdir -p "$build/corpus/$t"
  echo "== $t (${seconds}s)"
  "$build/fuzz/$t" -max_total_time="$seconds" -timeout=10 "$build/corpus/$t" "fuzz/corpus/$t"
done
