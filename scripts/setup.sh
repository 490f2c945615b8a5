#!/usr/bin/env bash
# Installs the Debian packages the player, its tests and its tools need.
set -euo pipefail
PACKAGES=(
  build-essential cmake ninja-build pkg-config clang-format
  libsdl2-dev libfluidsynth-dev timgm6mb-soundfont zlib1g-dev libfreetype-dev xfonts-shinonome
  libavcodec-dev libavformat-dev libavutil-dev libswscale-dev libswresample-dev
  libinih-dev libcli11-dev nlohmann-json3-dev libpng-dev libgtest-dev libgmock-dev libbenchmark-dev
)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
