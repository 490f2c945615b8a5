#!/usr/bin/env bash
# Installs what building and testing need, configures with the tests and benchmarks on (whatever
# the build folder held before), builds everything and runs the whole test suite through CTest.
# Fails when a test fails and when no test ran.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh test
build=${ZAN_BUILD_DIR:-build}
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
generator=()
[ -f "$build/CMakeCache.txt" ] || generator=(-G Ninja)
cmake -S . -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZAN_BUILD_TESTS=ON \
  -DZAN_BUILD_BENCH=ON -DZAN_WERROR="${ZAN_WERROR:-OFF}"
cmake --build "$build" -j "$jobs"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
ctest --test-dir "$build" --output-on-failure --no-tests=error -j "$jobs" --timeout 600
