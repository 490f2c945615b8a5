#!/usr/bin/env bash
# Installs the Debian packages the player needs: "play" for building and playing, "test" for that
# and the test suite, the benchmarks and the formatter as well, "package" for building the Debian
# package.
# Usage: scripts/setup.sh [play|test|package] [--list]   (default: test; --list prints the packages
# and installs nothing)
set -euo pipefail
purpose=${1:-test}
# The packages whose files the player reads at run time (fonts, the SoundFont) are listed once, for
# this script and the Debian package's dependencies alike.
mapfile -t RUNTIME_PACKAGES < <(grep -E '^[a-z0-9]' "$(dirname "$0")/../packaging/runtime-packages.txt")
PLAY_PACKAGES=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libfluidsynth-dev zlib1g-dev libpng-dev libfreetype-dev
  libavcodec-dev libavformat-dev libavutil-dev libswscale-dev libswresample-dev
  libinih-dev libcli11-dev nlohmann-json3-dev
  "${RUNTIME_PACKAGES[@]}"
)
TEST_PACKAGES=(clang-format libgtest-dev libgmock-dev libbenchmark-dev python3 xvfb groff-base desktop-file-utils
  appstream chromium)
# dpkg-shlibdeps (in dpkg-dev) works out the libraries' packages; CPack finds the executables with file.
PACKAGE_PACKAGES=(dpkg-dev file)
case "$purpose" in
  play) packages=("${PLAY_PACKAGES[@]}") ;;
  test) packages=("${PLAY_PACKAGES[@]}" "${TEST_PACKAGES[@]}") ;;
  package) packages=("${PLAY_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}") ;;
  *)
    echo "usage: $0 [play|test|package]" >&2
    exit 2
    ;;
esac
if [ "${2:-}" = "--list" ]; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi
# shellcheck source=debian-packages.sh
source "$(dirname "$0")/debian-packages.sh"
ensure_debian_packages setup "${packages[@]}"
