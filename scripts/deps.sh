#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Qelvaro developers
# SPDX-License-Identifier: MIT
# The Debian 12 packages the project needs, in lists, and the function
# that installs whichever of them are missing. Sourced by play.sh (the game's
# list), test.sh (the game's and the tests', which hold the package's and
# the browser build's), package.sh (the game's and the package's) and web.sh
# (the game's and the browser build's), windows.sh (the game's, for the glyph
# baker, and the Windows build's). Runs apt-get as root, or through sudo.
set -euo pipefail

# Building and running the game. FreeType, fontconfig and the two fonts
# (Liberation Sans for Latin, Droid Sans Fallback for Chinese) are for
# building only: bake_glyphs renders the game's glyphs from them into the
# table the game draws from; the game itself loads none of them.
QELVARO_GAME_PACKAGES=(
  build-essential cmake pkg-config
  libsdl2-dev libfreetype-dev libfontconfig-dev
  fonts-liberation2 fonts-droid-fallback
)

# What building the Debian package adds (scripts/package.sh): dpkg-shlibdeps
# (dpkg-dev), lintian, and appstreamcli (appstream) and man (man-db) for the
# package test.
QELVARO_PACKAGE_PACKAGES=(
  dpkg-dev lintian appstream man-db
)

# What building the browser version adds (scripts/web.sh): the compiler to
# WebAssembly, and ImageMagick, which draws the site's icons. Nothing of it
# reaches the player, whose browser needs nothing.
QELVARO_WEB_PACKAGES=(
  emscripten imagemagick
)

# What building the Windows version adds (scripts/windows.sh): the MinGW-w64
# cross compiler for x86-64 with its headers, libraries, windres, strip and
# objdump (the -posix compiler GoogleTest needs comes with it; the
# mingw-w64 metapackage would add the 32-bit compilers too), NSIS for the
# installer and zip.
QELVARO_WINDOWS_PACKAGES=(
  g++-mingw-w64-x86-64 nsis zip
)

# What the release (scripts/release.sh) adds to the lists above: git, for
# the commit's time and the source archive; and for `release.sh --verify`,
# diffoscope (its small variant), which shows how two files differ.
QELVARO_RELEASE_PACKAGES=(
  git
)
QELVARO_VERIFY_PACKAGES=(
  diffoscope-minimal
)

# What testing the Windows version adds: Wine, which runs the tests, the
# game and the installer (Debian runs 64-bit programs with `wine`), and
# unzip for the installer test.
QELVARO_WINDOWS_TEST_PACKAGES=(
  wine wine64 unzip
)

# What the test command's second architecture adds (scripts/stage_aarch64.bash):
# the 64-bit ARM cross compiler and qemu-user to run its tests. Never arm64
# packages by multiarch: they would upgrade this machine's own libc.
QELVARO_CROSS_PACKAGES=(
  g++-aarch64-linux-gnu qemu-user-static
)

# What the test command adds: GoogleTest (its CMake package wants GMock's
# files too) and Google Benchmark; the X server and tools the real-window
# tests drive it with: Xvfb, xdotool, xdpyinfo, xev and xprop (x11-utils),
# the X11 headers of x11_probe, ImageMagick's convert and identify,
# desktop-file-validate, valgrind, ps (procps), evilwm (a small window
# manager that carries out full screen for the magnified-window test);
# another Chinese face (fonts-wqy-microhei), which the text tests prove the
# glyph baker does not take in place of Droid Sans Fallback;
# Chromium, Node and Python for the browser tests (headless browser, the
# runner, the web server); reuse, which checks that every file names its
# licence; the package tools, for the package test; the
# Windows build, Wine and the aarch64 cross build with qemu-user, for their
# stages.
QELVARO_TEST_PACKAGES=(
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xdotool x11-utils libx11-dev imagemagick desktop-file-utils valgrind procps evilwm
  fonts-wqy-microhei
  chromium nodejs python3 reuse
  "${QELVARO_PACKAGE_PACKAGES[@]}"
  "${QELVARO_WINDOWS_PACKAGES[@]}" "${QELVARO_WINDOWS_TEST_PACKAGES[@]}" "${QELVARO_CROSS_PACKAGES[@]}"
)

# qelvaro_install_deps PACKAGE...: installs those not installed yet, with
# apt's own progress on the terminal.
qelvaro_install_deps() {
  local missing=() p
  for p in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  if [ ${#missing[@]} -eq 0 ]; then
    return 0
  fi
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then sudo=(sudo); fi
  echo "== installing ${#missing[@]} missing packages: ${missing[*]} =="
  "${sudo[@]}" apt-get update
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
}
