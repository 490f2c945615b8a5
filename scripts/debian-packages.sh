# shellcheck shell=bash
# Installs missing Debian packages, sourced by the scripts that need some (setup.sh, web.sh).
# ensure_debian_packages TAG [--prepare COMMAND] PACKAGE...: as root it installs what is missing; with
# sudo it asks sudo; an ordinary user without sudo gets the one root command printed and the script
# ends with status 1. COMMAND (run as root before apt-get update) prepares the package sources.

ensure_debian_packages() {
  local tag=$1
  shift
  local prepare=""
  if [ "${1:-}" = "--prepare" ]; then
    prepare=$2
    shift 2
  fi
  if ! command -v dpkg-query >/dev/null 2>&1; then
    echo "$tag: not a Debian system; install the equivalents of: $*" >&2
    return 0
  fi
  local missing=() p
  local -A seen=()
  for p in "$@"; do
    [ -n "${seen[$p]:-}" ] && continue
    seen[$p]=1
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -eq 0 ] && [ -z "$prepare" ]; then
    return 0
  fi
  local install="apt-get update && apt-get install -y --no-install-recommends ${missing[*]}"
  [ ${#missing[@]} -eq 0 ] && install="apt-get update"
  [ -n "$prepare" ] && install="$prepare && $install"
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
      [ ${#missing[@]} -gt 0 ] && echo "$tag: these Debian packages are missing: ${missing[*]}" >&2
      echo "$tag: sudo is not available; run this command as root, then run this script again:" >&2
      echo "    $install" >&2
      exit 1
    fi
    sudo=(sudo)
  fi
  [ ${#missing[@]} -gt 0 ] && echo "$tag: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  [ -n "$prepare" ] && "${sudo[@]}" sh -c "$prepare"
  "${sudo[@]}" apt-get update -q
  if [ ${#missing[@]} -gt 0 ]; then
    "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
  fi
}
