#!/usr/bin/env bash
# Builds the Debian package zanplayer_VERSION_ARCH.deb: installs what building it needs, configures a
# build folder of its own without the tests (build-package, or $ZAN_PACKAGE_BUILD_DIR), builds the
# player, the data tool, the sample game and the manual pages, and runs CPack. The package is left in
# the current folder (or the folder given as the first argument), ready for
# `apt-get install ./zanplayer_*.deb`.
# Usage: scripts/package.sh [OUT_DIR]
set -euo pipefail
out="$(mkdir -p "${1:-.}" && cd "${1:-.}" && pwd)"
cd "$(dirname "$0")/.."
bash scripts/setup.sh package
build=${ZAN_PACKAGE_BUILD_DIR:-build-package}
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
generator=()
[ -f "$build/CMakeCache.txt" ] || generator=(-G Ninja)
cmake -S . -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZAN_BUILD_TESTS=OFF \
  -DZAN_BUILD_BENCH=OFF
cmake --build "$build" -j "$jobs"
# A package left by an earlier run would be taken for this one's.
rm -f "$build"/zanplayer_*.deb
(cd "$build" && cpack -G DEB)
for package in "$build"/zanplayer_*.deb; do
  cp "$package" "$out/"
  echo "package: $out/$(basename "$package")"
done
