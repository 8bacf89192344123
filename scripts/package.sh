#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Qelvaro developers
# SPDX-License-Identifier: MIT
# Builds the Debian package: installs what building the game and packing it
# needs (scripts/deps.sh), builds the game (Release, no tests) in
# build/package-build, packs build/package/qelvaro_<version>_<arch>.deb with
# scripts/make_deb.sh and shows what lintian says of it. Install the result
# with `apt install ./build/package/qelvaro_*.deb`.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/scripts/deps.sh"
qelvaro_install_deps "${QELVARO_GAME_PACKAGES[@]}" "${QELVARO_PACKAGE_PACKAGES[@]}"
source "$root/scripts/package_build.bash"
echo "== building the game in build/package-build =="
qelvaro_build_package_game "$root" "$root/build/package-build"
echo "== packing =="
deb="$(bash "$root/scripts/make_deb.sh" "$root/build/package-build" "$root/build/package")"
echo "== lintian ${deb#"$root"/} =="
# lintian ends with 1 on an error; its warnings are shown but let it pass.
lintian --info "$deb" || { echo "lintian found errors" >&2; exit 1; }
echo "${deb#"$root"/}"
