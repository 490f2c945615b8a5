#!/usr/bin/env bash
# Builds everything with the address and undefined-behaviour sanitizers (gcc) and runs the whole
# test suite with both halting on their first finding.
# Usage: scripts/sanitize.sh [ctest arguments...]   (for example -R media)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${ZAN_SANITIZE_BUILD_DIR:-build-asan}
jobs=${ZAN_JOBS:-$(nproc)}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZAN_SANITIZE=ON -DZAN_BUILD_BENCH=OFF \
  >/dev/null
cmake --build "$build" -j "$jobs"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/scripts/lsan.supp:print_suppressions=0}
ctest --test-dir "$build" --output-on-failure --no-tests=error -j "$jobs" --timeout 1800 "$@"
