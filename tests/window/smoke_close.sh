#!/usr/bin/env bash
# Closing the window (WM_DELETE_WINDOW, as a window manager's close box sends
# it) and the termination signals end the process at once with status 0.
source "$(dirname "$0")/helpers.bash"
need_display

start_smoke
"$X11_PROBE" close smoke_window
wait_smoke_exit 1000
[ "$smoke_status" = 0 ] || fail "close: status $smoke_status"
[ ! -s "$work/err" ] || fail "close: stderr: $(cat "$work/err")"
if "$X11_PROBE" wait smoke_window 0; then fail "the window is still there"; fi

for sig in TERM INT; do
  start_smoke
  kill -"$sig" "$smoke_pid"
  wait_smoke_exit 1000
  [ "$smoke_status" = 0 ] || fail "SIG$sig: status $smoke_status"
done
