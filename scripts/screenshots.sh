#!/usr/bin/env bash
# Makes the README's pictures of the sample game (docs/*.png) with the headless player: the village
# under its panorama sky, a message in Japanese and English with a face, and the hill at dusk.
# Usage: scripts/screenshots.sh [BUILD_DIR]   (default build; it must hold zanplayer and zan-data)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-${ZAN_BUILD_DIR:-build}}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bash samples/build-sample.sh "$build" "$work/game" >/dev/null
player="$build/zanplayer"
mkdir -p docs
# The playthrough of the tests: Hana's greeting in the village, the thorns on the hill at dusk.
"$player" --headless --seed 1 --frames 3430 --input tests/e2e/sample-playthrough.input --game "$work/game" \
  --screenshot "1450:docs/message.png" --screenshot "3420:docs/dusk.png"
rm -f "$work"/game/Save*.ksd
# A walk from the start into the elder's garden, where the sky shows behind the cliff.
cat >"$work/garden.input" <<'INPUT'
420 decide
520-527 down
531-634 right
638-661 up
665-680 left
684-699 up
703-710 right
INPUT
"$player" --headless --seed 1 --frames 760 --input "$work/garden.input" --game "$work/game" \
  --screenshot "750:docs/village.png"
echo "docs/village.png docs/message.png docs/dusk.png written"
