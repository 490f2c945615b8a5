#!/usr/bin/env bash
# Plays the sample game through in a real window on a virtual X display (Xvfb), pressing the keys of
# tests/e2e/sample-playthrough.input with xdotool in real time, and writes the state at the end.
# A check of the windowed player on a machine without a screen; needs the packages xvfb and xdotool.
# Usage: scripts/window-playthrough.sh [BUILD_DIR] [STATE_FILE]   (defaults: build, BUILD_DIR/window-state.json)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-${ZAN_BUILD_DIR:-build}}
state=$(realpath -m "${2:-$build/window-state.json}")
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (apt-get install xvfb xdotool)" >&2; exit 1; }
done
work=$(mktemp -d)
cleanup() {
  [ -n "${player:-}" ] && kill "$player" 2>/dev/null
  [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
bash samples/build-sample.sh "$build" "$work/game" >/dev/null
# The script's frames become key presses 60 to the second, half a second late so that the window
# is surely up; held keys are let go four frames early, as a real clock is not frame-exact.
awk -v offset=30 '
  BEGIN { k["decide"] = "Return"; k["cancel"] = "Escape"; k["up"] = "Up"; k["down"] = "Down";
          k["left"] = "Left"; k["right"] = "Right"; k["f12"] = "F12" }
  { sub(/#.*/, "") }
  NF >= 2 {
    split($1, range, "-"); a = range[1] + 0; b = (2 in range) ? range[2] - 4 : a + 1
    if (b <= a) b = a + 1
    for (i = 2; i <= NF; ++i) { printf "%d 1 keydown %s\n", a + offset, k[$i]; printf "%d 0 keyup %s\n", b + offset + 1, k[$i] }
  }' tests/e2e/sample-playthrough.input | sort -n -k1,1 -k2,2 |
  awk '{ if ($1 > now) { printf "sleep %.4f\n", ($1 - now) / 60; now = $1 } print $3, $4 }' >"$work/keys.xdo"
display=:$((70 + RANDOM % 100))
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
sleep 1
export DISPLAY=$display
# The run ends a little after the script's last key; --seed 1 puts the random battle where the
# script expects it.
frames=$(awk '{ sub(/#.*/, "") } NF >= 2 { split($1, r, "-"); last = (2 in r) ? r[2] : r[1] } END { print last + 200 }' \
  tests/e2e/sample-playthrough.input)
"$build/zanplayer" "" "" Window --game "$work/game" --seed 1 --frames "$frames" --state-out "$state" &
player=$!
window=$(xdotool search --sync --onlyvisible --pid "$player" | head -1)
xdotool windowfocus --sync "$window"
xdotool - <"$work/keys.xdo"
wait "$player"
player=
echo "state written to $state"
