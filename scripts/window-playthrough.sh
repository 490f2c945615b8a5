#!/usr/bin/env bash
# Plays the sample game through in a real window on a virtual X display (Xvfb) and checks that it
# ends exactly where the headless player ends with the same input script.
# The input script is first played headless with --record; the window run then replays that record
# (frame-exact, whatever the machine's speed or the time the window takes to come up), so the
# window's display, frame clock, input and sound paths run the whole game. xdotool only gives the
# window the focus: an inactive window stands still, as it should.
# Needs the packages xvfb and xdotool (and python3 for the comparison).
# Usage: scripts/window-playthrough.sh [BUILD_DIR] [STATE_FILE] [INPUT_SCRIPT]
#   (defaults: build, BUILD_DIR/window-state.json, tests/e2e/sample-playthrough.input)
# ZAN_WINDOW_EXTRA adds player options to the window run, for example --screenshot N:FILE.
# Exit status 0 when both runs end in the same state, 1 when they differ or a step failed.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-${ZAN_BUILD_DIR:-build}}
state=$(realpath -m "${2:-$build/window-state.json}")
script=$(realpath "${3:-tests/e2e/sample-playthrough.input}")
for tool in Xvfb xdotool python3; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (apt-get install xvfb xdotool python3)" >&2; exit 1; }
done
player_bin=$(realpath "$build/zanplayer")
work=$(mktemp -d)
player=
xvfb=
cleanup() {
  if [ -n "$player" ]; then kill "$player" 2>/dev/null || true; wait "$player" 2>/dev/null || true; fi
  if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP
bash samples/build-sample.sh "$build" "$work/built" >/dev/null
# Each run gets its own copy of the game: a save written by one must not reach the other.
cp -R "$work/built" "$work/headless-game"
cp -R "$work/built" "$work/window-game"
# The run ends a little after the script's last key; --seed 1 puts the random battle where the
# script expects it.
frames=$(awk '{ sub(/#.*/, "") } NF >= 2 && $2 != "expect" { split($1, r, "-"); last = (2 in r) ? r[2] : r[1] }
  END { print last + 200 }' "$script")
"$player_bin" --headless --game "$work/headless-game" --seed 1 --frames "$frames" --input "$script" \
  --record "$work/record.input" --state-out "$work/headless-state.json"
display=:$((70 + RANDOM % 100))
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=$display
for _ in $(seq 50); do
  xdotool getmouselocation >/dev/null 2>&1 && break
  sleep 0.1
done
# shellcheck disable=SC2086 # ZAN_WINDOW_EXTRA holds separate options
"$player_bin" "" "" Window --game "$work/window-game" --replay "$work/record.input" --state-out "$state" \
  ${ZAN_WINDOW_EXTRA:-} &
player=$!
window=$(timeout 30 xdotool search --sync --onlyvisible --pid "$player" | head -1)
[ -n "$window" ] || { echo "window-playthrough: the player's window did not appear" >&2; exit 1; }
xdotool windowfocus --sync "$window" || true
status=0
wait "$player" || status=$?
player=
[ "$status" -eq 0 ] || { echo "window-playthrough: the window run ended with status $status" >&2; exit 1; }
echo "state written to $state"
# Two keys may differ: the pictures presented, and the game's loop count, since a movie plays on
# the real clock in a window (its frames are the display's, not the game loop's). Everything
# else must agree.
python3 - "$work/headless-state.json" "$state" <<'EOF'
import json, sys
def load(path):
    with open(path, encoding="utf-8") as f:
        state = json.load(f)
    state.pop("presented", None)
    state.pop("frame_count", None)
    return state
headless, window = load(sys.argv[1]), load(sys.argv[2])
if headless != window:
    for key in sorted(set(headless) | set(window)):
        if headless.get(key) != window.get(key):
            print(f"window-playthrough: '{key}' differs: headless {json.dumps(headless.get(key))[:200]}"
                  f" window {json.dumps(window.get(key))[:200]}", file=sys.stderr)
    sys.exit(1)
print("window-playthrough: the window run ended in the headless run's state")
EOF
