#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Qelvaro developers
# SPDX-License-Identifier: MIT
# The Windows build's figures under Wine, each beside the native build's,
# under an Xvfb with a window manager (evilwm) this script starts and stops:
#   1. level-3 frame   qelvaro_frame_time: the frame of BM_GameFrameLevel3,
#                      the Windows build under Wine vs the native build
#   2. pace            qelvaro_pace: RunGameLoop on level 3 for 600 frames in
#                      the Win32 window with the right arrow held (xdotool),
#                      vs 16 ms
#   3. first frame     launch to the first menu frame on screen (x11_probe
#                      shown): `wine qelvaro.exe` vs the native qelvaro
#
#   bash bench/run_wine_benches.sh [WINDOWS_BUILD [NATIVE_BUILD]]
#     (defaults build/wine-bench and build/window-bench; RUNS=5 launches)
#
# Builds what it needs there (Release) if it is missing; the Windows build
# takes its glyph table from the native build's bake_glyphs. Wine runs with a
# prefix of its own in the Windows build folder, made at the first run.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
win="${1:-$root/build/wine-bench}"
native="${2:-$root/build/window-bench}"
runs="${RUNS:-5}"

for tool in Xvfb xdotool evilwm wine; do
  command -v "$tool" >/dev/null || { echo "run_wine_benches: $tool is missing (scripts/deps.sh lists it)" >&2; exit 1; }
done
if [ ! -x "$native/qelvaro" ] || [ ! -x "$native/bench/qelvaro_frame_time" ] || [ ! -x "$native/bake_glyphs" ] ||
   [ ! -x "$native/tests/window/x11_probe" ]; then
  cmake -S "$root" -B "$native" -DCMAKE_BUILD_TYPE=Release -DQELVARO_TESTS=ON -DQELVARO_BENCH=ON >/dev/null
  cmake --build "$native" --target qelvaro qelvaro_frame_time bake_glyphs x11_probe -j2 >/dev/null
fi
if [ ! -f "$win/qelvaro.exe" ] || [ ! -f "$win/qelvaro_pace.exe" ] || [ ! -f "$win/qelvaro_frame_time.exe" ]; then
  mkdir -p "$win"
  "$native/bake_glyphs" "$win/glyph_table.inc"
  cmake -S "$root" -B "$win" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" -DCMAKE_BUILD_TYPE=Release \
        -DQELVARO_TESTS=OFF -DQELVARO_BENCH=ON -DQELVARO_GLYPH_TABLE="$win/glyph_table.inc" >/dev/null
  cmake --build "$win" --target qelvaro qelvaro_pace qelvaro_frame_time -j2 >/dev/null
fi
probe="$native/tests/window/x11_probe"
eval "$("$probe" palette)"
export WINEPREFIX="$win/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

source "$root/scripts/xvfb.bash"
work="$(mktemp -d)"
pid=""
wm=""
cleanup() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi
  wineserver -k 2>/dev/null || true
  if [ -n "$wm" ]; then kill "$wm" 2>/dev/null || true; fi
  stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT
wineserver -k 2>/dev/null || true
start_xvfb
evilwm -fn cursor >/dev/null 2>&1 &
wm=$!
unset SDL_VIDEODRIVER
[ -d "$WINEPREFIX" ] || wineboot -i >/dev/null 2>&1
echo "machine: $(nproc) CPUs, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), load $(cut -d' ' -f1-3 /proc/loadavg)"
echo "wine: $(wine --version)"

median() { sort -n | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }
stop() {
  if [ -n "$pid" ]; then
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    pid=""
  fi
}

echo
echo "== 1. level-3 frame (7 rounds of 2000 frames) =="
echo "native:       $("$native/bench/qelvaro_frame_time" | tail -1)"
echo "Wine:         $(wine "$win/qelvaro_frame_time.exe" | tail -1)"

echo
echo "== 2. pace under Wine: RunGameLoop, level 3, 600 frames, right arrow held =="
wine "$win/qelvaro_pace.exe" 3 600 >"$work/pace.out" &
pid=$!
"$probe" wait qelvaro_pace 20000
# Wine makes and drops windows of its own while the program starts, and a
# search that meets one going away fails: search again.
wid=""
for _ in $(seq 1 20); do
  wid="$(xdotool search --name '^qelvaro_pace$' 2>/dev/null | head -1 || true)"
  [ -n "$wid" ] && break
  sleep 0.1
done
xdotool windowfocus --sync "$wid"
xdotool keydown Right
wait "$pid" || true
pid=""
xdotool keyup Right
grep '^pace:' "$work/pace.out"

echo
echo "== 3. first frame (median of $runs launches) =="
first_frame() {  # first_frame COMMAND... -> ms from launch to the sky-blue menu on screen
  local t0 t1
  t0="$EPOCHREALTIME"
  "$@" >/dev/null 2>&1 &
  pid=$!
  t1="$("$probe" shown qelvaro 5 5 "$SKY" 20000 || echo 0)"
  stop
  wineserver -w 2>/dev/null || true  # the next launch starts Wine's server again, as a player's first does
  t0="${t0/./}"
  awk -v a="$t0" -v b="$t1" 'BEGIN {printf "%.1f\n", (b - a) / 1000}'
}
warm_first_frame() {  # as first_frame, Wine's server already running
  local t0 t1
  t0="$EPOCHREALTIME"
  "$@" >/dev/null 2>&1 &
  pid=$!
  t1="$("$probe" shown qelvaro 5 5 "$SKY" 20000 || echo 0)"
  stop
  t0="${t0/./}"
  awk -v a="$t0" -v b="$t1" 'BEGIN {printf "%.1f\n", (b - a) / 1000}'
}
for _ in $(seq 1 "$runs"); do first_frame "$native/qelvaro"; done >"$work/ff_native"
for _ in $(seq 1 "$runs"); do first_frame wine "$win/qelvaro.exe"; done >"$work/ff_cold"
wine "$win/qelvaro_frame_time.exe" 1 1 >/dev/null  # Wine's server up
wineserver -p 60 2>/dev/null || true
for _ in $(seq 1 "$runs"); do warm_first_frame wine "$win/qelvaro.exe"; done >"$work/ff_warm"
echo "native qelvaro                      $(median <"$work/ff_native") ms   (runs: $(tr '\n' ' ' <"$work/ff_native"))"
echo "wine qelvaro.exe, server started    $(median <"$work/ff_cold") ms   (runs: $(tr '\n' ' ' <"$work/ff_cold"))"
echo "wine qelvaro.exe, server running    $(median <"$work/ff_warm") ms   (runs: $(tr '\n' ' ' <"$work/ff_warm"))"
