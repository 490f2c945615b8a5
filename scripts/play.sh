#!/usr/bin/env bash
# Installs the dependencies, builds the player and runs the sample game in a window.
# Extra arguments go to zanplayer (for example: scripts/play.sh --game /path/to/game).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
build=${ZAN_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZAN_BUILD_TESTS=OFF -DZAN_BUILD_BENCH=OFF
cmake --build "$build" -j "$(nproc)" --target zanplayer zan-data
bash samples/build-sample.sh "$build" "$build/sample-game"
exec "$build/zanplayer" "" "" Window --game "$build/sample-game" "$@"
