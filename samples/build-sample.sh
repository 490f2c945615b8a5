#!/usr/bin/env bash
# Builds the sample game's binary data files from its JSON sources and checks that they load.
# Usage: samples/build-sample.sh BUILD_DIR OUT_DIR   (BUILD_DIR holds the zan-data executable)
set -euo pipefail
if [ $# -ne 2 ]; then
  echo "usage: $0 BUILD_DIR OUT_DIR" >&2
  exit 2
fi
here="$(cd "$(dirname "$0")" && pwd)"
tool="$(cd "$1" && pwd)/zan-data"
out="$2"
if [ ! -x "$tool" ]; then
  echo "no zan-data in $1 (build the zan-data target first)" >&2
  exit 1
fi
mkdir -p "$out"
for source in "$here"/game/*.json; do
  name="$(basename "$source" .json)"
  "$tool" build "$source" "$out/$name"
done
# Everything else in the game folder (the ini file, media) is copied as it is.
find "$here/game" -mindepth 1 -maxdepth 1 ! -name '*.json' -exec cp -R {} "$out/" \;
"$tool" check "$out"
