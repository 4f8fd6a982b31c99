#!/usr/bin/env bash
# Installs, with apt-get, whatever the build and the tests need that this
# machine lacks; with --door, only what building the door needs. Safe to run
# again: it installs nothing that is there.
set -euo pipefail

packages=(cmake ninja-build g++ pkg-config libncurses-dev)
if [ "${1:-}" != "--door" ]; then
  packages+=(libgtest-dev python3 python3-pexpect python3-pyte strace tmux faketime
             clang libclang-rt-14-dev socat inetutils-telnetd inetutils-telnet
             man-db groff-base dpkg-dev chromium)
fi

if ! command -v dpkg-query > /dev/null || ! command -v apt-get > /dev/null; then
  echo "This is not a Debian-style machine (no dpkg-query or apt-get), so nothing is"
  echo "installed. The build and the tests need these packages, or your system's own:"
  echo "  ${packages[*]}"
  exit 0
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo > /dev/null; then
    echo "Missing packages: ${missing[*]}" >&2
    echo "Install them as root (apt-get install ${missing[*]}) and run make again." >&2
    exit 1
  fi
  SUDO=sudo
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
