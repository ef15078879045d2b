# Shared by scripts/run and scripts/test: Debian packages, configure and build.
# shellcheck shell=bash

TAVREL_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

# Packages every build needs; the callers add their own.
TAVREL_BUILD_PACKAGES=(build-essential cmake ninja-build qt6-base-dev qt6-serialport-dev qt6-charts-dev libgl-dev
  libgtest-dev googletest fonts-noto-cjk libicu-dev libfontconfig-dev libudev-dev pkgconf python3)
# The board console tests run U-Boot on QEMU.
TAVREL_BUILD_PACKAGES+=(u-boot-qemu qemu-system-arm)

# ensure_packages pkg...: install what is missing (as root), or print the exact command and stop.
ensure_packages() {
  local missing=() pkg
  for pkg in "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get install -y -q "${missing[@]}" || { apt-get update -q && apt-get install -y -q "${missing[@]}"; }
  else
    echo "Tavrel needs these Debian packages: ${missing[*]}" >&2
    echo "Install them with:" >&2
    echo "  sudo apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
}

# build_tree dir [cmake args...]: configure once, then build everything.
build_tree() {
  local dir=$1
  shift
  # ccache, where installed, makes rebuilds of several checkouts of the tree cheap.
  local launcher=()
  if command -v ccache >/dev/null 2>&1; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$TAVREL_ROOT}"
  fi
  cmake -S "$TAVREL_ROOT" -B "$dir" -G Ninja "${launcher[@]}" "$@" >/dev/null
  cmake --build "$dir" -j"$(nproc)"
}
