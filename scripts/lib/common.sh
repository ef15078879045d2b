# Shared by scripts/run and scripts/test: Debian packages, configure and build.
# shellcheck shell=bash

TAVREL_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

# Packages every build and its tests need; the callers add their own. lrzsz and U-Boot on QEMU are the far
# sides of the transfer tests; ser2net, socat and python3-serial those of the network-port tests (Debian's
# ser2net also enables a service on localhost:2000-2003).
TAVREL_BUILD_PACKAGES=(build-essential cmake ninja-build qt6-base-dev qt6-charts-dev libgl-dev
  libgtest-dev googletest fonts-noto-cjk libicu-dev libfontconfig-dev libudev-dev pkgconf python3
  lrzsz qemu-system-arm u-boot-qemu ser2net socat python3-serial)
# lld links the test programs much faster than the default linker.
TAVREL_BUILD_PACKAGES+=(lld)
# The install test validates the launcher entry.
TAVREL_BUILD_PACKAGES+=(desktop-file-utils)
# Scripts (工具 → 脚本) run in Qt's JavaScript engine; a pymodbus RTU slave is the far side of the Modbus
# example's test.
TAVREL_BUILD_PACKAGES+=(qt6-declarative-dev python3-pymodbus)
# The terminal view's VT screen is libvterm's; vttest is a far side of its tests.
TAVREL_BUILD_PACKAGES+=(libvterm-dev vttest)
# The English interface: lupdate and lrelease, and their CMake functions.
TAVREL_BUILD_PACKAGES+=(qt6-l10n-tools qt6-tools-dev)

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

# build_tree dir [cmake args...] [-- targets...]: configure once, then build the targets (everything when
# none are named).
build_tree() {
  local dir=$1 configure=() targets=()
  shift
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do configure+=("$1"); shift; done
  [ $# -gt 0 ] && shift
  targets=("$@")
  # ccache, where installed, makes rebuilds of several checkouts of the tree cheap.
  local launcher=()
  if command -v ccache >/dev/null 2>&1; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$TAVREL_ROOT}"
    # The window tests' precompiled header is cached only with these.
    export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_ctime}"
  fi
  cmake -S "$TAVREL_ROOT" -B "$dir" -G Ninja "${launcher[@]}" "${configure[@]}" >/dev/null
  if [ ${#targets[@]} -gt 0 ]; then
    cmake --build "$dir" -j"$(nproc)" --target "${targets[@]}"
  else
    cmake --build "$dir" -j"$(nproc)"
  fi
}
