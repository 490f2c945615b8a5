#!/usr/bin/env bash
# Installs what playing needs, builds the player and runs a game in a window: the sample game, or
# the one given with --game. Other arguments go to zanplayer.
# Usage: scripts/play.sh [--game DIR] [zanplayer options...]
set -euo pipefail
# Paths among the arguments (--game, --input ...) are the caller's: the player runs where it was called.
caller=$PWD
cd "$(dirname "$0")/.."
bash scripts/setup.sh play
build=${ZAN_BUILD_DIR:-build}
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
# A build folder keeps the generator it was made with.
generator=()
[ -f "$build/CMakeCache.txt" ] || generator=(-G Ninja)
cmake -S . -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZAN_BUILD_TESTS=OFF \
  -DZAN_BUILD_BENCH=OFF
cmake --build "$build" -j "$jobs" --target zanplayer zan-data
player="$(cd "$build" && pwd)/zanplayer"
# The sample game unless the arguments name a game of their own.
for argument in "$@"; do
  case "$argument" in
    --game | --game=*) cd "$caller" && exec "$player" "" "" Window "$@" ;;
  esac
done
bash samples/build-sample.sh "$build" "$build/sample-game"
sample="$(cd "$build/sample-game" && pwd)"
cd "$caller"
exec "$player" "" "" Window --game "$sample" "$@"
