#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Qelvaro developers
# SPDX-License-Identifier: MIT
# The browser version: installs what building it needs (the game's packages,
# for the glyph table baked from the desktop's fonts, and emscripten), builds
# the static site into build/web/site and serves it on http://127.0.0.1:8000
# until Ctrl-C. QELVARO_WEB_SERVE=0 builds without serving; QELVARO_WEB_PORT
# picks another port.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/scripts/deps.sh"
qelvaro_install_deps "${QELVARO_GAME_PACKAGES[@]}" "${QELVARO_WEB_PACKAGES[@]}"
source "$root/scripts/web_build.bash"
qelvaro_build_web "$root"

site="$root/build/web/site"
if [ "${QELVARO_WEB_SERVE:-1}" = 0 ]; then
  echo "== the site is in $site =="
  exit 0
fi
port="${QELVARO_WEB_PORT:-8000}"
echo "== serving $site on http://127.0.0.1:$port/ (Ctrl-C stops) =="
cd "$site"
exec python3 -m http.server "$port" --bind 127.0.0.1
