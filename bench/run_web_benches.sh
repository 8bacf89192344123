#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Qelvaro developers
# SPDX-License-Identifier: MIT
# The browser figures, each next to its desktop reference:
#   1. frame drawing   median time of the busy level-3 frame and of the main
#                      menu frame drawn in headless Chromium (bench/web_frames.cpp)
#                      vs the same frames natively (qelvaro_bench, Release)
#   2. transfer size   every file the page loads, raw and gzip -9
#   3. first frame     navigation to the first menu frame on the canvas
#   4. idle CPU        CPU time of each browser process over IDLE_SECONDS
#                      (default 60) on the main menu, level selection, the
#                      guide, play at rest and the victory screen, pointer
#                      still, vs a page that does nothing and one that wakes
#                      up every 10 ms
#   5. phones          the level-3 frame with the CPU throttled 4x and 6x, as
#                      a share of the 16 ms frame; frames from a touchstart
#                      on the d-pad to the first frame showing the drone
#                      moved; the no-SIMD page's transfer size
#   6. installed app   the first visit's transfer with the service worker's
#                      precache, a return visit's bytes from the network,
#                      and navigation to the menu offline with the CPU
#                      throttled 4x (bench/web_app_bench.js)
#
#   bash bench/run_web_benches.sh      (builds build/web and build/bench-native)
#
# Figures and what they are compared with: bench/README.md.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
batches="${BATCHES:-40}"
runs="${RUNS:-5}"
source "$root/scripts/web_build.bash"
qelvaro_build_web "$root" >/dev/null
cmake -S "$root" -B "$root/build/web" -DQELVARO_WEB_BENCH=ON >/dev/null
cmake --build "$root/build/web" --target qelvaro_web_bench -j2 >/dev/null
native="$root/build/bench-native"
cmake -S "$root" -B "$native" -DCMAKE_BUILD_TYPE=Release -DQELVARO_TESTS=OFF -DQELVARO_BENCH=ON >/dev/null
cmake --build "$native" --target qelvaro_bench -j2 >/dev/null

echo "machine: $(nproc) CPUs, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), load $(cut -d' ' -f1-3 /proc/loadavg)"
echo "browser: $(chromium --version 2>/dev/null | head -1)"

# Native medians (ms per frame) of the same two frames.
"$native/bench/qelvaro_bench" --benchmark_filter='BM_GameFrameLevel3/deferred:1|BM_MainMenuFrame/deferred:1' \
  --benchmark_repetitions="$runs" --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null |
  awk -F, '/_median/ {gsub(/"/, "", $1); print $1, $3 / 1e6}' >"$root/build/web/native.txt"
native_level3="$(awk '/GameFrameLevel3/ {print $2}' "$root/build/web/native.txt")"
native_menu="$(awk '/MainMenuFrame/ {print $2}' "$root/build/web/native.txt")"

port="${QELVARO_WEB_PORT:-8127}"
(cd "$root/build/web" && exec python3 -m http.server "$port" --bind 127.0.0.1 >/dev/null 2>&1) &
server=$!
trap 'kill "$server" 2>/dev/null || true' EXIT
for _ in $(seq 1 100); do
  python3 -c "import socket; socket.create_connection(('127.0.0.1', $port), 1)" 2>/dev/null && break
  sleep 0.1
done
out="$(node "$root/bench/web_bench.js" "http://127.0.0.1:$port" "$batches")"
echo "$out" | grep -E '^(file|plain_file|[a-z_]+_cpu_percent|page_errors)' || true
get() { echo "$out" | awk -v k="$1" '$1 == k {print $2}'; }
echo
printf '%-22s %12s %12s %8s\n' figure browser native ratio
for pair in "level-3 frame (ms):web_level3_ms:$native_level3" "menu frame (ms):web_menu_ms:$native_menu"; do
  IFS=: read -r name key ref <<<"$pair"
  value="$(get "$key")"
  printf '%-22s %12.4f %12.4f %8.2f\n' "$name" "$value" "$ref" "$(awk -v a="$value" -v b="$ref" 'BEGIN {print a / b}')"
done
printf '%-22s %12s\n' "transfer, raw (B)" "$(get web_bytes)"
printf '%-22s %12s\n' "transfer, gzip (B)" "$(get web_bytes_gzip)"
printf '%-22s %12s\n' "no-SIMD page, gzip (B)" "$(get web_plain_bytes_gzip)"
for rate in 4 6; do
  value="$(get "web_level3_throttled_${rate}x_ms")"
  printf '%-22s %12.4f %11.1f%% of 16 ms\n' "level-3 frame, CPU ${rate}x" "$value" "$(awk -v a="$value" 'BEGIN {print 100 * a / 16}')"
done
printf '%-22s %12s (max %s, %s touches)\n' "touch to effect (frames)" "$(get touch_frames_median)" "$(get touch_frames_max)" "$(get touch_frames_samples)"
printf '%-22s %12s\n' "first frame (ms)" "$(get web_first_frame_ms)"

echo
echo "== the installed app (measurement 6) =="
node "$root/bench/web_app_bench.js" "$root/build/web/site" "$runs"
