#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Qelvaro developers
# SPDX-License-Identifier: MIT
# Closing the window (WM_DELETE_WINDOW, as a window manager's close box sends
# it) and the termination signals end the process at once with status 0; a
# program that closes the window itself and returns ends cleanly too (in the
# sanitizer build: no leak reports from the window system's libraries).
source "$(dirname "$0")/helpers.bash"
need_display

start_smoke
"$X11_PROBE" close smoke_window
wait_smoke_exit 1000
[ "$smoke_status" = 0 ] || fail "close: status $smoke_status"
[ ! -s "$work/err" ] || fail "close: stderr: $(cat "$work/err")"
"$X11_PROBE" gone smoke_window 2000 || fail "the window is still there"

for sig in TERM INT; do
  start_smoke
  kill -"$sig" "$pid"
  wait_smoke_exit 1000
  [ "$smoke_status" = 0 ] || fail "SIG$sig: status $smoke_status"
done

start_smoke SMOKE_RETURN=1
wait_smoke_exit 5000
[ "$smoke_status" = 0 ] || fail "return from main: status $smoke_status, stderr: $(cat "$work/err")"
[ ! -s "$work/err" ] || fail "return from main: stderr: $(cat "$work/err")"
