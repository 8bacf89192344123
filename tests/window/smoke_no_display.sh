#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Qelvaro developers
# SPDX-License-Identifier: MIT
# Without a usable display the program refuses to start: status 1 and one
# line on stderr naming the program and the cause. SDL's stand-in drivers
# that show nothing do not count as a display.
source "$(dirname "$0")/helpers.bash"

check() {
  local what="$1"; shift
  local status=0
  env "$@" "$SMOKE_WINDOW" >"$work/out" 2>"$work/err" </dev/null || status=$?
  [ "$status" = 1 ] || fail "$what: status $status"
  [ "$(wc -l <"$work/err")" = 1 ] || fail "$what: stderr is not one line: $(cat "$work/err")"
  grep -Eq '^smoke_window: cannot open a window' "$work/err" || fail "$what: stderr: $(cat "$work/err")"
  [ ! -s "$work/out" ] || fail "$what: stdout: $(cat "$work/out")"
}

check "no DISPLAY" -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER
check "empty SDL_VIDEODRIVER" -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=
absent="$(absent_display)"
check "unreachable display" -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY="$absent"
grep -q 'no display (is DISPLAY set?)' "$work/err" && fail "unreachable display reported as unset"
true
