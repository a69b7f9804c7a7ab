#!/usr/bin/env bash
# Installs the Debian 12 build dependencies and fetches JUCE into a cache
# folder outside the work tree. Idempotent: does nothing that is already done.
set -euo pipefail

log() { printf '[deps] %s\n' "$*"; }

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
CACHE="${VARKO_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/varko-deps}"
JUCE_VERSION_WANTED="8.0.6"

APT_PACKAGES=(
  build-essential cmake ninja-build pkg-config ccache clang lld
  libclang-rt-14-dev
  libfreetype-dev libfontconfig1-dev libx11-dev libxrandr-dev libxinerama-dev
  libxcursor-dev libxext-dev libasound2-dev libgl-dev libpng-dev libjpeg-dev
  zlib1g-dev libbrotli-dev libgtest-dev libgmock-dev libbenchmark-dev
  libflac-dev libvorbis-dev libogg-dev xvfb xauth openbox x11-utils
)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

install_apt_packages() {
  local missing=()
  for p in "${APT_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  if [ ${#missing[@]} -eq 0 ]; then
    log "system packages present"
    return
  fi
  log "installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  # Another install (an unattended upgrade, a second build) may hold the
  # package manager's lock: wait for it rather than fail at once.
  local wait_for_lock=(-o DPkg::Lock::Timeout=600)
  $SUDO apt-get "${wait_for_lock[@]}" update -q
  $SUDO apt-get "${wait_for_lock[@]}" install -y -q --no-install-recommends "${missing[@]}"
}

# The Debian archive address the machine is already configured with.
debian_archive_uri() {
  local uri=""
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    uri="$(awk '/^URIs:/ {print $2; exit}' /etc/apt/sources.list.d/debian.sources)"
  fi
  if [ -z "$uri" ] && [ -f /etc/apt/sources.list ]; then
    uri="$(awk '$1=="deb" && $0 !~ /security/ {for (i=2;i<=NF;i++) if ($i ~ /^[a-z]+:\/\//) {print $i; exit}}' /etc/apt/sources.list)"
  fi
  if [ -z "$uri" ]; then
    echo "cannot find the Debian archive in the apt sources" >&2
    exit 1
  fi
  echo "$uri"
}

# Downloads packages of one suite with an apt configuration of its own, so the
# system's sources and package lists are left alone.
isolated_download() {
  local suite="$1" dest="$2"; shift 2
  local aptdir="$CACHE/apt-$suite"
  mkdir -p "$aptdir/lists/partial" "$aptdir/cache/archives/partial" "$aptdir/etc/sourceparts" "$dest"
  echo "deb [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $(debian_archive_uri) $suite main" >"$aptdir/etc/sources.list"
  local opts=(
    -o "Dir::Etc::sourcelist=$aptdir/etc/sources.list"
    -o "Dir::Etc::sourceparts=$aptdir/etc/sourceparts"
    -o "Dir::State::Lists=$aptdir/lists"
    -o "Dir::Cache=$aptdir/cache"
    -o "APT::Architecture=amd64"
    -o "Debug::NoLocking=1"
  )
  apt-get "${opts[@]}" update -q >/dev/null
  (cd "$dest" && apt-get "${opts[@]}" download "$@")
}

fetch_juce() {
  local juce="$CACHE/juce-$JUCE_VERSION_WANTED"
  if [ -f "$juce/.complete" ]; then
    log "JUCE $JUCE_VERSION_WANTED present in $juce"
    return
  fi
  log "fetching JUCE $JUCE_VERSION_WANTED modules (trixie)"
  rm -rf "$juce" "$CACHE/debs-trixie"
  isolated_download trixie "$CACHE/debs-trixie" juce-modules-source juce-modules-source-data
  mkdir -p "$juce/tree"
  for deb in "$CACHE"/debs-trixie/*.deb; do dpkg -x "$deb" "$juce/tree"; done
  if ! grep -rq "$JUCE_VERSION_WANTED" "$juce/tree/usr/share/doc/juce-modules-source" 2>/dev/null \
     && ! ls "$juce"/../debs-trixie/juce-modules-source_*"$JUCE_VERSION_WANTED"* >/dev/null 2>&1; then
    log "warning: the fetched JUCE is not $JUCE_VERSION_WANTED"
  fi

  log "fetching juceaide (bookworm)"
  rm -rf "$CACHE/debs-bookworm"
  isolated_download bookworm "$CACHE/debs-bookworm" juce-modules-source
  mkdir -p "$juce/aide-tree"
  for deb in "$CACHE"/debs-bookworm/*.deb; do dpkg -x "$deb" "$juce/aide-tree"; done
  local aide
  aide="$(find "$juce/aide-tree" -type f -name juceaide | head -n1)"
  if [ -z "$aide" ]; then echo "juceaide not found in the bookworm package" >&2; exit 1; fi
  install -m 0755 "$aide" "$juce/juceaide"
  touch "$juce/.complete"
  log "JUCE ready in $juce"
}

install_apt_packages
fetch_juce
echo "$CACHE/juce-$JUCE_VERSION_WANTED"
