#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Qelvaro developers
# SPDX-License-Identifier: MIT
# Installs what the game needs (scripts/deps.sh), builds it (Release, the
# game alone: no tests, no benchmarks) in build/release and starts it.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/scripts/deps.sh"
qelvaro_install_deps "${QELVARO_GAME_PACKAGES[@]}"
echo "== building the game in build/release =="
cmake -S "$root" -B "$root/build/release" -DCMAKE_BUILD_TYPE=Release \
      -DQELVARO_TESTS=OFF -DQELVARO_BENCH=OFF >/dev/null
cmake --build "$root/build/release" --target qelvaro -j"$(nproc)"
exec "$root/build/release/qelvaro"
