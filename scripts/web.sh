#!/usr/bin/env bash
# Builds the player for web browsers: build-web/ then holds zanplayer.html, zanplayer.js,
# zanplayer.wasm and the packed game (zanplayer.data), everything a web server needs.
# Usage: scripts/web.sh [--game DIR]   (default: the sample game, built by the data tool)
# The libraries (SDL2, zlib, libpng, FreeType, WildMIDI) come from Debian's source packages and are
# built for WebAssembly once into a cache folder that later runs reuse.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
game=""
while [ $# -gt 0 ]; do
  case "$1" in
    --game)
      [ $# -ge 2 ] || {
        echo "usage: $0 [--game DIR]" >&2
        exit 2
      }
      game=$2
      shift 2
      ;;
    *)
      echo "usage: $0 [--game DIR]" >&2
      exit 2
      ;;
  esac
done
if [ -n "$game" ]; then
  [ -d "$game" ] || {
    echo "web: no game folder $game" >&2
    exit 1
  }
  game=$(cd "$game" && pwd)
fi
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-6}

# The compiler, the packages the page's files come from, and a deb-src entry for the sources.
# shellcheck source=debian-packages.sh
source scripts/debian-packages.sh
# The fonts and the instrument patches the page packs beside the game.
web_packages=(emscripten node-acorn freepats xfonts-shinonome xfonts-efont-unicode dpkg-dev)
prepare=()
if ! grep -rqs '^Types:.*deb-src\|^deb-src ' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  prepare=(--prepare "printf '%s\n' 'Types: deb-src' 'URIs: http://deb.debian.org/debian' 'Suites: bookworm bookworm-updates' 'Components: main' 'Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg' '' 'Types: deb-src' 'URIs: http://deb.debian.org/debian-security' 'Suites: bookworm-security' 'Components: main' 'Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg' > /etc/apt/sources.list.d/zanplayer-deb-src.sources")
fi
# The desktop build's packages too (the data tool that makes the sample game, the header-only
# libraries): one list, so that a user without sudo gets one command that installs everything.
mapfile -t play_packages < <(bash scripts/setup.sh play --list)
ensure_debian_packages web "${prepare[@]}" "${web_packages[@]}" "${play_packages[@]}"

# Emscripten's tools run on node and need Debian's JavaScript modules (acorn), which a node from
# elsewhere does not look for by itself.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
cache=${XDG_CACHE_HOME:-$HOME/.cache}/zanplayer
# The cache is keyed by the Debian versions of the source packages (a security update brings a new
# revision, which is fetched and built afresh) and by the compiler's version.
versions=""
for p in libsdl2 zlib libpng1.6 freetype wildmidi; do
  v=$(apt-cache showsrc "$p" 2>/dev/null | awk '/^Version:/ {print $2}' | sort -V | tail -1)
  [ -n "$v" ] || {
    echo "web: no source package $p in the package lists (is the deb-src entry there? run apt-get update)" >&2
    exit 1
  }
  versions+="${p}-${v//[^A-Za-z0-9.+~-]/_}_"
done
versions+="em-$(emcc -dumpversion)"
deps=$cache/web-deps/$versions
build_deps() {
  local src=$cache/web-src/$versions work=$cache/web-build
  rm -rf "$work" "$deps.partial"
  mkdir -p "$src" "$work" "$deps.partial"
  # Only Debian's archive: apt-get source, unpacked with the distribution's patches applied.
  (cd "$src" && for p in libsdl2 zlib libpng1.6 freetype wildmidi; do
    ls -d "$src"/"$p"-*/ >/dev/null 2>&1 || ls "$src"/"${p}"_*.dsc >/dev/null 2>&1 || apt-get source -q "$p"
  done)
  local prefix=$deps.partial
  local common=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix"
    -DCMAKE_FIND_ROOT_PATH="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF)
  dir_of() { find "$src" -maxdepth 1 -mindepth 1 -type d -name "$1" | sort | tail -1; }

  # zlib's CMake build wants files Debian's tarball leaves out: its sources are compiled directly.
  local zsrc
  zsrc=$(dir_of 'zlib-*')
  mkdir -p "$work/zlib" "$prefix/lib" "$prefix/include"
  cp "$zsrc/zconf.h.in" "$work/zlib/zconf.h"
  local f
  for f in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite inflate infback inftrees inffast trees \
    uncompr zutil; do
    emcc -O2 -DZ_HAVE_UNISTD_H -I"$work/zlib" -c "$zsrc/$f.c" -o "$work/zlib/$f.o"
  done
  emar rcs "$prefix/lib/libz.a" "$work/zlib"/*.o
  cp "$zsrc/zlib.h" "$work/zlib/zconf.h" "$prefix/include/"

  emcmake cmake -S "$(dir_of 'libpng1.6-*')" -B "$work/png" "${common[@]}" -DPNG_SHARED=OFF -DPNG_STATIC=ON \
    -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DPNG_HARDWARE_OPTIMIZATIONS=OFF -DZLIB_LIBRARY="$prefix/lib/libz.a" \
    -DZLIB_INCLUDE_DIR="$prefix/include" -DSKIP_INSTALL_EXECUTABLES=ON -DSKIP_INSTALL_PROGRAMS=ON \
    -DSKIP_INSTALL_FILES=ON
  cmake --build "$work/png" -j "$jobs"
  cmake --install "$work/png"

  emcmake cmake -S "$(dir_of 'freetype-*')" -B "$work/freetype" "${common[@]}" -DFT_REQUIRE_ZLIB=ON \
    -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON \
    -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include"
  cmake --build "$work/freetype" -j "$jobs"
  cmake --install "$work/freetype"

  emcmake cmake -S "$(dir_of 'libsdl2-*')" -B "$work/sdl2" "${common[@]}" -DSDL_SHARED=OFF -DSDL_STATIC=ON \
    -DSDL_TEST=OFF -DSDL_THREADS=OFF
  cmake --build "$work/sdl2" -j "$jobs"
  cmake --install "$work/sdl2"

  # WildMIDI's CMake build cannot test a cross compiler's byte order: its library is compiled directly.
  local wsrc
  wsrc=$(dir_of 'wildmidi-*')
  mkdir -p "$work/wildmidi/include"
  sed -e 's/@WILDMIDI_VERSION@/0.4.3/; s|@WILDMIDI_CFG@|/etc/timidity/freepats.cfg|' \
    -e 's/^#cmakedefine \(HAVE_C_INLINE\|HAVE___BUILTIN_EXPECT\|HAVE_STDINT_H\|HAVE_INTTYPES_H\)$/#define \1/' \
    -e 's/^#cmakedefine .*$//' "$wsrc/include/config.h.cmake" >"$work/wildmidi/include/config.h"
  for f in wm_error file_io lock wildmidi_lib reverb gus_pat internal_midi patches f_xmidi f_mus f_hmp f_midi \
    f_hmi sample mus2mid xmi2mid; do
    emcc -O2 -DWILDMIDI_BUILD -DWILDMIDI_STATIC -I"$work/wildmidi/include" -I"$wsrc/include" \
      -c "$wsrc/src/$f.c" -o "$work/wildmidi/$f.o"
  done
  emar rcs "$prefix/lib/libWildMidi.a" "$work/wildmidi"/*.o
  cp "$wsrc/include/wildmidi_lib.h" "$prefix/include/"
  # The synthesiser is driven note by note from the player's own sequencer, through the library's
  # internal event functions: their headers go beside the public one.
  mkdir -p "$prefix/include/wildmidi-internal"
  cp "$(dir_of 'wildmidi-*')"/include/*.h "$prefix/include/wildmidi-internal/"
  cp "$work/wildmidi/include/config.h" "$prefix/include/wildmidi-internal/"
  # The header-only libraries (JSON, the command line) are the Debian packages' own headers.
  cp -r /usr/include/nlohmann /usr/include/CLI "$prefix/include/"

  rm -rf "$deps"
  mv "$deps.partial" "$deps"
  rm -rf "$work"
}
if [ ! -f "$deps/lib/libSDL2.a" ]; then
  echo "web: building the libraries for WebAssembly into $deps"
  build_deps
fi

# The sample game is made by the data tool, a program of this machine: built in a folder of its own.
if [ -z "$game" ]; then
  tools=build-web-tools
  generator=()
  [ -f "$tools/CMakeCache.txt" ] || generator=(-G Ninja)
  cmake -S . -B "$tools" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZAN_BUILD_TESTS=OFF \
    -DZAN_BUILD_BENCH=OFF
  cmake --build "$tools" -j "$jobs" --target sample_game
  game=$root/$tools/sample-game
fi

generator=()
[ -f build-web/CMakeCache.txt ] || generator=(-G Ninja)
emcmake cmake -S . -B build-web "${generator[@]}" -DCMAKE_BUILD_TYPE=Release -DZAN_PLATFORM=web \
  -DZAN_BUILD_TESTS=OFF -DZAN_BUILD_BENCH=OFF -DZAN_WEB_DEPS="$deps" -DZAN_WEB_GAME="$game"
cmake --build build-web -j "$jobs"
ls -l build-web/zanplayer.html build-web/zanplayer.js build-web/zanplayer.wasm build-web/zanplayer.data
