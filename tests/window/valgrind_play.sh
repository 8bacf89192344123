#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Qelvaro developers
# SPDX-License-Identifier: MIT
# The real game under valgrind's memcheck, in a real window: the main menu,
# level selection (level 2), a few seconds of play with arrows and Space
# held, Escape, the guide, and the exit button, so that main returns and the
# leak check sees the whole run. Passes when memcheck reports no error and no
# definite leak; tests/window/valgrind.supp holds the only suppressions, all
# for system libraries (see docs/reliability.md).
#
# Runs in the optimised build only: a sanitizer build cannot run under
# valgrind, and its own leak check covers it.
source "$(dirname "${BASH_SOURCE[0]}")/game_lib.bash"
SUPP="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/valgrind.supp"
need_tools valgrind
if ldd "$QELVARO_EXE" | grep -q 'libasan'; then echo "skipped: sanitizer build"; exit 77; fi

held=""
trap 'if [ -n "$held" ]; then xdotool keyup $held 2>/dev/null || true; fi; cleanup' EXIT
fail() {
  echo "FAIL: $*" >&2
  [ -f "$work/vg.log" ] && tail -n 60 "$work/vg.log" >&2
  exit 1
}

# Under valgrind a menu pass takes many times its 10 ms: waits are long,
# and a press holds the button long enough to be the last event of a pass.
POLLS=300
POLL_PAUSE=0.1
WINDOW_WAIT_MS=60000
PRESS_SETTLE=0.4
PRESS_HOLD=0.4
slow_press() {
  press "$1" "$2"
  sleep 0.2
  xdotool mousemove 1020 760
}

start_s=$SECONDS
start_game valgrind --tool=memcheck --leak-check=full --show-leak-kinds=definite \
  --errors-for-leak-kinds=definite --error-exitcode=99 --child-silent-after-fork=yes --vgdb=no \
  --num-callers=40 -s --suppressions="$SUPP" --log-file="$work/vg.log"

slow_press 400 305                                  # level selection
wait_pixel 308 205 "$BODY" "level selection"
slow_press 400 265                                  # level 2
wait_pixel 288 445 "$BODY" "main menu after choosing a level"
slow_press 400 235                                  # start
wait_not_pixel 5 595 "$SKY" "play"
xdotool windowfocus --sync "$wid" 2>/dev/null || true
held="Right Down space"
xdotool keydown Right keydown Down keydown space
sleep 3
xdotool keyup Right keyup Down keyup space
held=""
xdotool key --window "$wid" Escape
wait_pixel 5 595 "$SKY" "main menu after Escape"
slow_press 400 375                                  # guide
wait_not_pixel 288 235 "$BODY" "guide"
slow_press 100 100                                  # any click leaves it
wait_pixel 288 445 "$BODY" "main menu after the guide"
slow_press 400 445                                  # exit

await_exit 60000 "exit button" "the press"
[ "$exit_status" -eq 99 ] && fail "memcheck found errors or definite leaks"
[ "$exit_status" -eq 0 ] || fail "exit status $exit_status"
grep -Eq 'ERROR SUMMARY: 0 errors' "$work/vg.log" || fail "no clean error summary"
grep -Eq 'definitely lost: 0 bytes|no leaks are possible' "$work/vg.log" || fail "definite leaks reported"

echo "valgrind run: $((SECONDS - start_s)) s"
grep -E 'total heap usage|definitely lost|indirectly lost|possibly lost|still reachable|suppressed:|ERROR SUMMARY' \
  "$work/vg.log" | sed -E 's/^(==|--)[0-9]*(==|--) *//' | awk '!seen[$0]++'
echo "ok"
