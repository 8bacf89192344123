#!/usr/bin/env bash
# The real game under valgrind's memcheck, in a real window: the main menu,
# level selection (level 2), a few seconds of play with arrows and Space
# held, Escape, the guide, and the exit button, so that main returns and the
# leak check sees the whole run. Passes when memcheck reports no error and no
# definite leak; tests/window/valgrind.supp holds the only suppressions, all
# for system libraries (see docs/reliability.md).
#
# Runs in the optimised build only: a sanitizer build cannot run under
# valgrind, and its own leak check covers it.
set -u
QELVARO_EXE="${1:?usage: valgrind_play.sh QELVARO_EXE BUILD_DIR}"
PROBE="${X11_PROBE:?X11_PROBE must name the x11_probe tool}"
SUPP="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/valgrind.supp"
TITLE="$(basename "$QELVARO_EXE")"
TITLE="${TITLE%.*}"

if [ -z "${DISPLAY:-}" ]; then echo "skipped: no DISPLAY"; exit 77; fi
for tool in xdotool valgrind; do
  command -v "$tool" >/dev/null || { echo "skipped: no $tool"; exit 77; }
done
if ldd "$QELVARO_EXE" | grep -q 'libasan'; then echo "skipped: sanitizer build"; exit 77; fi

SKY=87CEEB
BODY=285078
HOVER=FFB43C

tmp="$(mktemp -d)"
game_pid=""
held=""
cleanup() {
  if [ -n "$held" ]; then xdotool keyup $held 2>/dev/null || true; fi
  if [ -n "$game_pid" ]; then kill -KILL "$game_pid" 2>/dev/null; wait "$game_pid" 2>/dev/null; fi
  rm -rf "$tmp"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  [ -f "$tmp/vg.log" ] && tail -n 60 "$tmp/vg.log" >&2
  exit 1
}

pixel() { "$PROBE" pixel "$TITLE" "$1" "$2"; }
# Under valgrind a menu pass takes many times its 10 ms: waits are long,
# and a press holds the button long enough to be the last event of a pass.
wait_pixel() {
  local got=""
  for _ in $(seq 1 300); do
    got="$(pixel "$1" "$2")"
    [ "$got" = "$3" ] && return 0
    sleep 0.1
  done
  fail "$4: pixel ($1,$2) is $got, expected $3"
}
wait_not_pixel() {
  local got=""
  for _ in $(seq 1 300); do
    got="$(pixel "$1" "$2")"
    [ "$got" != "$3" ] && return 0
    sleep 0.1
  done
  fail "$4: pixel ($1,$2) stays $3"
}
press() {
  xdotool mousemove --window "$wid" "$1" "$2"
  sleep 0.4
  xdotool mousedown 1
  sleep 0.4
  xdotool mouseup 1
  sleep 0.2
  xdotool mousemove 1020 760
}

start_s=$SECONDS
env -u SDL_VIDEODRIVER valgrind --tool=memcheck --leak-check=full --show-leak-kinds=definite \
  --errors-for-leak-kinds=definite --error-exitcode=99 --child-silent-after-fork=yes \
  --num-callers=40 -s --suppressions="$SUPP" --log-file="$tmp/vg.log" "$QELVARO_EXE" &
game_pid=$!
"$PROBE" wait "$TITLE" 60000 || fail "no window titled $TITLE"
wid="$(xdotool search --name "^${TITLE}\$" | head -1)"
[ -n "$wid" ] || fail "xdotool cannot find the window"
xdotool mousemove 1020 760
wait_pixel 288 235 "$BODY" "main menu"

press 400 305                                  # level selection
wait_pixel 308 205 "$BODY" "level selection"
press 400 265                                  # level 2
wait_pixel 288 445 "$BODY" "main menu after choosing a level"
press 400 235                                  # start
wait_not_pixel 5 595 "$SKY" "play"
xdotool windowfocus --sync "$wid" 2>/dev/null || true
held="Right Down space"
xdotool keydown Right keydown Down keydown space
sleep 3
xdotool keyup Right keyup Down keyup space
held=""
xdotool key --window "$wid" Escape
wait_pixel 5 595 "$SKY" "main menu after Escape"
press 400 375                                  # guide
wait_not_pixel 288 235 "$BODY" "guide"
press 100 100                                  # any click leaves it
wait_pixel 288 445 "$BODY" "main menu after the guide"
press 400 445                                  # exit

for _ in $(seq 1 600); do
  kill -0 "$game_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$game_pid" 2>/dev/null && fail "still running 60 s after the exit button"
status=0
wait "$game_pid" || status=$?
game_pid=""
[ "$status" -eq 99 ] && fail "memcheck found errors or definite leaks"
[ "$status" -eq 0 ] || fail "exit status $status"
grep -Eq 'ERROR SUMMARY: 0 errors' "$tmp/vg.log" || fail "no clean error summary"
grep -Eq 'definitely lost: 0 bytes|no leaks are possible' "$tmp/vg.log" || fail "definite leaks reported"

echo "valgrind run: $((SECONDS - start_s)) s"
grep -E 'total heap usage|definitely lost|indirectly lost|possibly lost|still reachable|suppressed:|ERROR SUMMARY' \
  "$tmp/vg.log" | sed -E 's/^(==|--)[0-9]*(==|--) *//' | awk '!seen[$0]++'
echo "ok"
