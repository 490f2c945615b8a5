#!/usr/bin/env bash
# Plays the sample game headless for a million frames of seeded random input and checks that the
# resident memory after frame 100,000 stays within 2 MB of its value there (about a minute; it is
# not part of the test suite). Prints the memory every 100,000 frames; exits 1 when it grew.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${ZAN_BUILD_DIR:-build}
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
generator=()
[ -f "$build/CMakeCache.txt" ] || generator=(-G Ninja)
cmake -S . -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZAN_BUILD_BENCH=ON >/dev/null
cmake --build "$build" -j "$jobs" --target zan_bench zan-data
bash samples/build-sample.sh "$build" "$build/sample-game" >/dev/null
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
ZAN_SOAK_GAME="$build/sample-game" "$build/bench/zan_bench" --benchmark_filter=BM_HeadlessSoak 2>&1 | tee "$build/soak.log"
! grep -q "ERROR OCCURRED" "$build/soak.log"
