#!/usr/bin/env bash
# Builds the game (Release) and starts it.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/scripts/deps.sh"
qelvaro_install_deps
cmake -S "$root" -B "$root/build/release" -DCMAKE_BUILD_TYPE=Release \
      -DQELVARO_TESTS=OFF -DQELVARO_BENCH=OFF >/dev/null
cmake --build "$root/build/release" --target qelvaro -j"$(nproc)"
exec "$root/build/release/qelvaro"
