# SPDX-FileCopyrightText: 2026 Qelvaro developers
# SPDX-License-Identifier: MIT
# Shared by the smoke_*.sh scripts (sourced; not a test itself), on top of
# common.bash. Paths come from the environment CMake sets: SMOKE_WINDOW,
# X11_PROBE.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.bash"

: "${SMOKE_WINDOW:?SMOKE_WINDOW must name the smoke_window program}"
: "${X11_PROBE:?X11_PROBE must name the x11_probe tool}"
fail_shows=("$work/out" "$work/err")

# Starts smoke_window in the background (extra environment as arguments),
# its stdout in $work/out, stderr in $work/err, and waits for its window.
start_smoke() {
  env -u SDL_VIDEODRIVER "$@" "$SMOKE_WINDOW" >"$work/out" 2>"$work/err" &
  pid=$!
  "$X11_PROBE" wait smoke_window 10000 || fail "no window titled smoke_window appeared within 10000 ms"
  for _ in $(seq 1 200); do grep -q '^ready$' "$work/out" && return 0; sleep 0.05; done
  fail "smoke_window did not print ready (its first frame presented) within 10 s"
}

# Waits up to $1 ms for the smoke window's process to end; leaves its exit
# status in smoke_status.
smoke_status=""
wait_smoke_exit() {
  local limit_ms="$1" waited=0
  while kill -0 "$pid" 2>/dev/null && [ "$(ps -o stat= -p "$pid" | cut -c1)" != Z ]; do
    [ "$waited" -ge "$limit_ms" ] && fail "smoke_window still running after ${limit_ms} ms"
    sleep 0.02
    waited=$((waited + 20))
  done
  smoke_status=0
  wait "$pid" || smoke_status=$?
  pid=""
}

# Waits up to 2 s for a line matching the extended regex $1 in the output.
expect_line() {
  for _ in $(seq 1 100); do grep -Eq "$1" "$work/out" && return 0; sleep 0.02; done
  echo "--- smoke_window output:" >&2; cat "$work/out" >&2
  fail "no output line matching: $1"
}
