#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Qelvaro developers
# SPDX-License-Identifier: MIT
# The game refuses to start when it cannot show itself or its texts: exactly
# one line on stderr naming the cause and what to set or install, nothing on
# stdout, exit status 1 within one second (see limit_ms), and no window ever
# created on the display. The fonts are checked before the window is opened,
# so a font failure must not flash a window either.
#
# A watcher (xev on the root window) records every top-level window created
# during the cases; a last run of the game with a sound set-up proves that the
# watcher does see the game's window.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/common.bash"
QELVARO_EXE="${1:?usage: startup_table.sh QELVARO_EXE BUILD_DIR}"
need_display
need_tools xev xdpyinfo
# One second in an optimised build (about 0.1 s is usual); a sanitizer
# build at -O0 loads fonts and checks for leaks at exit several times
# slower, so it gets four.
limit_ms=1000
if ldd "$QELVARO_EXE" | grep -q libasan; then limit_ms=4000; fi
NAME="$(basename "$QELVARO_EXE")"
NAME="${NAME%.*}"

watch_pid=""
trap 'if [ -n "$watch_pid" ]; then kill "$watch_pid" 2>/dev/null; wait "$watch_pid" 2>/dev/null; fi; cleanup' EXIT

absent="$(absent_display)"
[ -n "$absent" ] || fail "no free display number for the absent-display case"

# fontconfig set-ups: none with no font directory at all, the others with one.
fonts_conf() {
  {
    echo '<?xml version="1.0"?>'
    echo '<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">'
    echo '<fontconfig>'
    [ -n "$2" ] && echo "  <dir>$2</dir>"
    echo "  <cachedir>$work/fc-cache</cachedir>"
    echo '</fontconfig>'
  } >"$work/$1.conf"
}
fonts_conf none ""
fonts_conf cjk_only /usr/share/fonts/truetype/wqy
fonts_conf latin_only /usr/share/fonts/truetype/liberation2
for d in /usr/share/fonts/truetype/wqy /usr/share/fonts/truetype/liberation2; do
  [ -d "$d" ] || { echo "skipped: $d missing (scripts/deps.sh installs it)"; exit 77; }
done

xev -root -event substructure >"$work/watch.log" 2>&1 &
watch_pid=$!
sleep 0.5
kill -0 "$watch_pid" 2>/dev/null || fail "the window watcher did not start: $(cat "$work/watch.log")"

# Every row: a name, the stderr line expected (extended regex, after the
# program's name), then the environment of the run.
cases=(
  "no-display|cannot open a window: no display \(is DISPLAY set\?\)$|-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER"
  "empty-display|cannot open a window: no display \(is DISPLAY set\?\)$|-u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY="
  "empty-driver-no-display|cannot open a window: no display \(is DISPLAY set\?\)$|-u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER="
  "absent-display|cannot open a window on display $absent \(.*check DISPLAY\)$|-u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=$absent"
  "x11-driver-no-display|cannot open a window with SDL_VIDEODRIVER=x11 \(.*unset it or start that display\)$|-u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11"
  "no-fonts|no font found for \"Arial\"; install fonts-liberation2 \(Liberation Sans\)$|-u SDL_VIDEODRIVER FONTCONFIG_FILE=$work/none.conf"
  "no-arial|no font found for \"Arial\" \(the closest is \"WenQuanYi[^\"]*\"\); install fonts-liberation2 \(Liberation Sans\)$|-u SDL_VIDEODRIVER FONTCONFIG_FILE=$work/cjk_only.conf"
  "no-chinese|no installed font covers the game's Chinese texts \(missing [0-9]+ characters: .*\); install fonts-wqy-microhei$|-u SDL_VIDEODRIVER FONTCONFIG_FILE=$work/latin_only.conf"
)

for row in "${cases[@]}"; do
  IFS='|' read -r what pattern envs <<<"$row"
  # shellcheck disable=SC2086 # the environment column is split on purpose
  read -ra env_args <<<"$envs"
  seen_before="$(grep -c 'CreateNotify' "$work/watch.log")"
  start_ns="$(date +%s%N)"
  env "${env_args[@]}" "$QELVARO_EXE" >"$work/out" 2>"$work/err" </dev/null &
  pid=$!
  await_exit "$limit_ms" "$what" "the start"
  status=$exit_status
  took_ms=$((($(date +%s%N) - start_ns) / 1000000))
  [ "$status" -eq 1 ] || fail "$what: exit status $status; stderr: $(cat "$work/err")"
  [ "$took_ms" -le "$limit_ms" ] || fail "$what: took $took_ms ms"
  [ "$(wc -l <"$work/err")" -eq 1 ] || fail "$what: stderr is not one line: $(cat "$work/err")"
  grep -Eq "^$NAME: $pattern" "$work/err" || fail "$what: stderr: $(cat "$work/err")"
  [ ! -s "$work/out" ] || fail "$what: stdout: $(cat "$work/out")"
  sleep 0.1  # lets the watcher report a window the failed run may have made
  [ "$(grep -c 'CreateNotify' "$work/watch.log")" -eq "$seen_before" ] ||
    fail "$what: a window was created on $DISPLAY"
  echo "$what: ${took_ms} ms: $(cat "$work/err")"
done

# The watcher sees a window the game does create.
seen_before="$(grep -c 'CreateNotify' "$work/watch.log")"
env -u SDL_VIDEODRIVER "$QELVARO_EXE" >/dev/null 2>&1 &
pid=$!
for _ in $(seq 1 100); do
  [ "$(grep -c 'CreateNotify' "$work/watch.log")" -gt "$seen_before" ] && break
  sleep 0.05
done
[ "$(grep -c 'CreateNotify' "$work/watch.log")" -gt "$seen_before" ] || fail "the watcher missed the game's window"
kill -TERM "$pid"; wait "$pid" 2>/dev/null; pid=""

echo "ok: ${#cases[@]} start-up failures"
