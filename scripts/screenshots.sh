#!/usr/bin/env bash
# Makes the README's pictures of the sample game (docs/*.png) with the headless player: the village
# under its panorama sky, a message in Japanese and English with a face, the hill at dusk, the main
# menu, the battle with the Bramble, the game-over picture, and the player's game browser and
# settings screen.
# Usage: scripts/screenshots.sh [BUILD_DIR]   (default build; it must hold zanplayer and zan-data)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-${ZAN_BUILD_DIR:-build}}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bash samples/build-sample.sh "$build" "$work/game" >/dev/null
player="$build/zanplayer"
mkdir -p docs
# The playthrough of the tests: Hana's greeting in the village, the thorns on the hill at dusk, the
# menu opened on the hill, Zed's commands in the fight with the Bramble.
"$player" --headless --seed 1 --frames 7070 --input tests/e2e/sample-playthrough.input --game "$work/game" \
  --screenshot "1950:docs/message.png" --screenshot "3920:docs/dusk.png" --screenshot "4028:docs/menu.png" \
  --screenshot "7065:docs/battle.png"
rm -f "$work"/game/Save*.ksd
# The lost fight: the game-over picture.
"$player" --headless --seed 1 --frames 3700 --input tests/e2e/sample-defeat.input --game "$work/game" \
  --screenshot "3690:docs/gameover.png"
# A walk from the start (after naming the hero) into the elder's garden, where the sky shows behind
# the cliff.
{
  sed -n '/^# The title: New Game/,/^930 decide/p' tests/e2e/sample-playthrough.input
  cat <<'INPUT'
1020-1027 down
1031-1134 right
1138-1161 up
1165-1180 left
1184-1199 up
1203-1210 right
INPUT
} >"$work/garden.input"
"$player" --headless --seed 1 --frames 1260 --input "$work/garden.input" --game "$work/game" \
  --screenshot "1250:docs/village.png"
# The game browser on a folder of two games (the sample game under two names), and its settings
# screen opened with F1.
mkdir -p "$work/games"
cp -r "$work/game" "$work/games/zan-quest"
cp -r "$work/game" "$work/games/zan-quest-copy"
: >"$work/settings.ini"
printf '30 down\n50 f1\n60 down\n' >"$work/browser.input"
"$player" --headless --frames 80 --input "$work/browser.input" --game "$work/games" --config "$work/settings.ini" \
  --screenshot "40:docs/browser.png" --screenshot "75:docs/settings.png"
echo "docs/village.png docs/message.png docs/dusk.png docs/menu.png docs/battle.png docs/gameover.png" \
  "docs/browser.png docs/settings.png written"
