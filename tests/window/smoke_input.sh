#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Qelvaro developers
# SPDX-License-Identifier: MIT
# Real mouse and keyboard input reaches the queue as the game's messages:
# buttons and wheel at drawing-area coordinates, keys with virtual-key
# codes, typed characters, and the held state of a key.
source "$(dirname "$0")/helpers.bash"
need_display
command -v xdotool >/dev/null || fail "xdotool is missing"
start_smoke
win="$(xdotool search --name '^smoke_window$' | head -n1)"
[ -n "$win" ] || fail "xdotool does not find the window"

xdotool mousemove --window "$win" 123 45
expect_line '^msg 512 123 45 '
xdotool click 1
expect_line '^msg 513 123 45 0 0 0$'
expect_line '^msg 514 123 45 0 0 0$'
xdotool click 3
expect_line '^msg 516 123 45 '
expect_line '^msg 517 123 45 '
xdotool click 4
expect_line '^msg 522 123 45 0 0 120$'
xdotool click 5
expect_line '^msg 522 123 45 0 0 -120$'
grep -Eq '^msg (515|518|521) ' "$work/out" && fail "double-click messages"

xdotool windowfocus --sync "$win"
xdotool key Escape
expect_line '^msg 256 [0-9-]+ [0-9-]+ 27 0 0$'
expect_line '^msg 257 [0-9-]+ [0-9-]+ 27 0 0$'
xdotool key a
expect_line '^msg 256 [0-9-]+ [0-9-]+ 65 0 0$'
expect_line '^msg 258 [0-9-]+ [0-9-]+ 0 97 0$'
xdotool key space
expect_line '^msg 256 [0-9-]+ [0-9-]+ 32 0 0$'
xdotool keydown Left
expect_line '^held 37 1$'
expect_line '^msg 256 [0-9-]+ [0-9-]+ 37 0 0$'
xdotool keyup Left
expect_line '^held 37 0$'
expect_line '^msg 257 [0-9-]+ [0-9-]+ 37 0 0$'

"$X11_PROBE" close smoke_window
wait_smoke_exit 1000
[ "$smoke_status" = 0 ] || fail "exit status after close: $smoke_status"
