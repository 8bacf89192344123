#!/usr/bin/env bash
# Installs whatever the build, the game and the tests need and is missing.
# Debian 12, run as root (or with sudo available). Sourced by play.sh and test.sh.
set -euo pipefail

QELVARO_PACKAGES=(
  build-essential cmake pkg-config
  libsdl2-dev libfreetype-dev libfontconfig-dev
  fonts-liberation2 fonts-wqy-microhei
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xdotool x11-utils imagemagick desktop-file-utils valgrind
)

qelvaro_install_deps() {
  local missing=()
  for p in "${QELVARO_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  if [ ${#missing[@]} -eq 0 ]; then
    return 0
  fi
  echo "Installing: ${missing[*]}"
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}
