#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Qelvaro developers
# SPDX-License-Identifier: MIT
# Builds the Windows version: installs what it needs (scripts/deps.sh: the
# game's packages, for the glyph baker, and the Windows build's: MinGW-w64,
# NSIS, zip), bakes the glyph table with a desktop build in
# build/windows-glyphs, cross-builds qelvaro.exe in build/windows-build and
# writes build/windows/qelvaro-<version>-win64.zip (qelvaro.exe and
# README.txt) and build/windows/qelvaro-<version>-win64-setup.exe (the
# installer, app/windows/installer.nsi).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/scripts/deps.sh"
source "$root/scripts/windows_build.bash"
qelvaro_install_deps "${QELVARO_GAME_PACKAGES[@]}" "${QELVARO_WINDOWS_PACKAGES[@]}"
qelvaro_build_windows "$root" "$root/build/windows-build"
qelvaro_pack_windows "$root" "$root/build/windows-build" "$root/build/windows"
