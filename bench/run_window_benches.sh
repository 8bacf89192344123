#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Qelvaro developers
# SPDX-License-Identifier: MIT
# The window figures, each next to its reference, under an Xvfb this script
# starts and stops:
#   1. present cost      qelvaro_bench_present: FlushBatchDraw of a changed
#                        frame through the SDL backend vs a memcpy of the surface
#   2. pace              qelvaro_pace: RunGameLoop on level 3 for 600 frames
#                        with the right arrow held (xdotool), vs 16 ms
#   3. idle menu CPU     utime+stime of qelvaro on the main menu over 10 s,
#                        pointer still, vs qelvaro_minimal_sdl measured alike
#   4. first frame       launch to the first menu frame on screen (x11_probe shown),
#                        and the CPU time the process had taken by then
#                        (/proc schedstat, all its threads: steadier than the
#                        wall clock on a busy machine)
#      peak memory       VmHWM after playing level 3, vs the minimal program
#   5. magnified window  utime+stime of qelvaro over 10 s at 3x (a 3840 x 2160
#                        screen, window 2400 x 1800) vs 1x (1024 x 768): on
#                        the idle main menu, and playing level 1 with the drone
#                        flown left and right (xdotool keydown/keyup)
#   6. resting screens   utime+stime over IDLE_SECONDS (default 60) each, at
#                        1x and 3x: the main menu, level selection, the guide,
#                        the victory screen (screen_driver), play with the
#                        drone at rest and the wave ready, play with the drone
#                        flown by arrow strokes; vs qelvaro_minimal_sdl wait
#   7. reaction          a pointer move onto the start button to the frame
#                        showing it lit (x11_probe react), median of 21; with
#                        REACTION_BEFORE=PROGRAM the same for that build too
#   8. full screen       utime+stime over IDLE_SECONDS each of qelvaro in full
#                        screen (F11) on a 1920 x 1080 screen with a window
#                        manager (the picture 1440 x 1080, 1.8x): the main
#                        menu at rest, and play with the drone flown by arrow
#                        strokes; with FULL_BEFORE=PROGRAM the same for a
#                        build that shows the frame 1x there (whole-number)
#
#   bash bench/run_window_benches.sh [BUILD_DIR]   (default build/window-bench)
#   ONLY="3 4" bash bench/run_window_benches.sh ...  runs only those measurements
#
# Builds the programs it needs there (Release) if they are missing.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build/window-bench}"
runs="${RUNS:-5}"
chosen=" ${ONLY:-1 2 3 4 5 6 7 8} "
measure() { [[ "$chosen" == *" $1 "* ]]; }

for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "run_window_benches: $tool is missing (apt-get install xvfb xdotool)" >&2; exit 1; }
done
targets="qelvaro qelvaro_bench_present qelvaro_pace qelvaro_minimal_sdl x11_probe screen_driver"
if [ ! -x "$build/qelvaro" ] || [ ! -x "$build/bench/qelvaro_pace" ] || [ ! -x "$build/bench/qelvaro_minimal_sdl" ] ||
   [ ! -x "$build/bench/qelvaro_bench_present" ] || [ ! -x "$build/tests/window/x11_probe" ] ||
   [ ! -x "$build/tests/window/screen_driver" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DQELVARO_TESTS=ON -DQELVARO_BENCH=ON >/dev/null
  # shellcheck disable=SC2086
  cmake --build "$build" --target $targets -j2 >/dev/null
fi
game="$build/qelvaro"
minimal="$build/bench/qelvaro_minimal_sdl"
probe="$build/tests/window/x11_probe"
eval "$("$probe" palette)"

source "$root/scripts/xvfb.bash"
work="$(mktemp -d)"
pid=""
cleanup() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi
  stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT
start_xvfb
unset SDL_VIDEODRIVER

hz="$(getconf CLK_TCK)"
echo "machine: $(nproc) CPUs, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), load $(cut -d' ' -f1-3 /proc/loadavg)"

# Waits for a window titled $1 to be mapped (20 s): with the test tool
# x11_probe when the build has it, else by polling xdotool.
wait_window() {
  if [ -x "$build/tests/window/x11_probe" ]; then
    "$build/tests/window/x11_probe" wait "$1" 20000 && return 0
  else
    for _ in $(seq 1 400); do
      xdotool search --name "^$1\$" >/dev/null 2>&1 && return 0
      sleep 0.05
    done
  fi
  echo "run_window_benches: no window titled $1" >&2; exit 1
}
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
# cpu_over SECONDS DECIMALS -> percent of one core used by $pid over the next
# SECONDS, with DECIMALS digits after the point.
cpu_over() {
  local a b
  a="$(cpu_ticks "$pid")"
  sleep "$1"
  b="$(cpu_ticks "$pid")"
  awk -v t=$((b - a)) -v hz="$hz" -v s="$1" -v d="$2" 'BEGIN {printf "%.*f", d, 100 * t / hz / s}'
}
# strokes_cpu SECONDS -> percent of one core (3 decimals) $pid uses over
# SECONDS while the drone is flown by short Left and Right strokes, which
# keep it at the field's left edge without harm (as measurement 5's).
strokes_cpu() {
  (end=$((SECONDS + $1 + 2)); while [ "$SECONDS" -lt "$end" ]; do
     xdotool keydown Left; sleep 0.12; xdotool keyup Left
     xdotool keydown Right; sleep 0.08; xdotool keyup Right
   done) &
  local flier=$!
  sleep 1
  cpu_over "$1" 3
  wait "$flier" || true
}
hwm_kb() { awk '/^VmHWM:/ {print $2}' "/proc/$1/status"; }
median() { sort -n | awk '{a[NR] = $1} END {print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}'; }
stop() { kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; pid=""; }

if measure 1; then
echo
echo "== 1. present cost (medians of $runs repetitions, wall clock) =="
"$build/bench/qelvaro_bench_present" --benchmark_repetitions="$runs" --benchmark_report_aggregates_only=true \
  --benchmark_format=csv 2>/dev/null >"$work/present.csv"
ns_of() { awk -F, -v n="\"$1_median\"" '$1 == n {print $3}' "$work/present.csv"; }
cpu_of() { awk -F, -v n="\"$1_median\"" '$1 == n {print $4}' "$work/present.csv"; }
memcpy_ns="$(ns_of BM_SurfaceMemcpy)"
for b in BM_SurfaceMemcpy BM_PresentChangedFrame/real_time BM_PresentButtonChange/real_time BM_PresentUnchangedFrame/real_time; do
  awk -v b="$b" -v t="$(ns_of "$b")" -v c="$(cpu_of "$b")" -v m="$memcpy_ns" \
    'BEGIN {printf "%-36s %9.1f us wall %9.1f us cpu   %5.2f x memcpy\n", b, t / 1000, c / 1000, t / m}'
done

fi

if measure 2; then
echo
echo "== 2. pace: RunGameLoop, level 3, 600 frames, right arrow held =="
"$build/bench/qelvaro_pace" 3 600 >"$work/pace.out" &
pid=$!
for _ in $(seq 1 200); do grep -q '^ready$' "$work/pace.out" && break; sleep 0.05; done
wait_window qelvaro_pace
wid="$(xdotool search --name '^qelvaro_pace$' | head -1)"
xdotool windowfocus --sync "$wid"
xdotool keydown Right
wait "$pid" || true
pid=""
xdotool keyup Right
grep '^pace:' "$work/pace.out"

fi

if measure 3; then
echo
echo "== 3. idle main menu: CPU over 10 s, pointer still =="
idle() {  # idle TITLE PROGRAM -> percent of one core
  "$2" >/dev/null 2>&1 &
  pid=$!
  wait_window "$1"
  # On the sky in the window's corner: no button lit (leaving the window
  # would send the game nothing, so a button under the pointer stays lit).
  xdotool mousemove --window "$(xdotool search --name "^$1\$" | head -1)" 5 5
  sleep 2
  local cpu
  cpu="$(cpu_over 10 2)"
  stop
  echo "$cpu"
}
idle_game="$(idle qelvaro "$game")"
idle_min="$(idle minimal_sdl "$minimal")"
echo "qelvaro main menu      $idle_game % of one core"
echo "minimal SDL program    $idle_min % of one core"

fi

if measure 4; then
echo
echo "== 4. first frame (median of $runs launches) and peak memory =="
# first_frame TITLE PROGRAM -> ms from launch to the sky-blue frame on
# screen; appends the CPU ms the process had used by then to $work/cpu_TITLE.
first_frame() {
  local t0 t1
  t0="$EPOCHREALTIME"
  "$2" >/dev/null 2>&1 &
  pid=$!
  t1="$("$probe" shown "$1" 5 5 "$SKY" 10000 || echo 0)"
  cat /proc/"$pid"/task/*/schedstat 2>/dev/null | awk '{ns += $1} END {printf "%.1f\n", ns / 1e6}' >>"$work/cpu_$1"
  stop
  t0="${t0/./}"
  awk -v a="$t0" -v b="$t1" 'BEGIN {printf "%.1f\n", (b - a) / 1000}'
}
# Both show sky blue at (5, 5) in their first frame that is not black: the
# game's main menu, the minimal program's only frame.
for _ in $(seq 1 "$runs"); do first_frame qelvaro "$game"; done >"$work/ff_game"
for _ in $(seq 1 "$runs"); do first_frame minimal_sdl "$minimal"; done >"$work/ff_min"
ff_game="$(median <"$work/ff_game")"
ff_min="$(median <"$work/ff_min")"
echo "qelvaro first menu frame   $ff_game ms   (runs: $(tr '\n' ' ' <"$work/ff_game"))"
echo "minimal first frame        $ff_min ms   (runs: $(tr '\n' ' ' <"$work/ff_min"))"
awk -v a="$ff_game" -v b="$ff_min" 'BEGIN {printf "ratio                      %.2f\n", a / b}'
cpu_game="$(median <"$work/cpu_qelvaro")"
cpu_min="$(median <"$work/cpu_minimal_sdl")"
echo "qelvaro CPU to first frame $cpu_game ms   (runs: $(tr '\n' ' ' <"$work/cpu_qelvaro"))"
echo "minimal CPU to first frame $cpu_min ms   (runs: $(tr '\n' ' ' <"$work/cpu_minimal_sdl"))"
awk -v a="$cpu_game" -v b="$cpu_min" 'BEGIN {printf "ratio                      %.2f\n", a / b}'

press() {
  xdotool mousemove --window "$wid" "$1" "$2"
  sleep 0.1
  xdotool mousedown 1
  sleep 0.1
  xdotool mouseup 1
  sleep 0.3
}
"$game" >/dev/null 2>&1 &
pid=$!
wait_window qelvaro
wid="$(xdotool search --name '^qelvaro$' | head -1)"
sleep 0.5
press 400 305   # level selection
press 400 325   # level 3
press 400 235   # start
xdotool windowfocus --sync "$wid"
# Fly right into the obstacles, then down, sending waves, for about 8 s.
xdotool keydown Right keydown space
sleep 4
xdotool keyup Right keydown Down
sleep 4
xdotool keyup Down keyup space
xdotool key Escape
sleep 0.5
hwm_game="$(hwm_kb "$pid")"
stop
"$minimal" >/dev/null 2>&1 &
pid=$!
wait_window minimal_sdl
sleep 2
hwm_min="$(hwm_kb "$pid")"
stop
echo "qelvaro VmHWM after level 3   $hwm_game kB"
echo "minimal VmHWM                 $hwm_min kB"
awk -v a="$hwm_game" -v b="$hwm_min" 'BEGIN {printf "ratio                         %.2f\n", a / b}'
fi

if measure 5; then
echo
echo "== 5. magnified window: CPU over 10 s, 3x against 1x =="
# magnified SCALE LEFT TOP: the idle-menu and play figures of the game in a
# window showing the frame at SCALE from (LEFT, TOP), on the server running.
magnified() {
  local s="$1" l="$2" t="$3" idle_cpu play_cpu
  "$game" >/dev/null 2>&1 &
  pid=$!
  wait_window qelvaro
  wid="$(xdotool search --name '^qelvaro$' | head -1)"
  xdotool mousemove --window "$wid" $((l + s * 5)) $((t + s * 5))   # on the sky: no button lit
  sleep 2
  idle_cpu="$(cpu_over 10 2)"
  # Start (level 1) at its place in the magnified window, held as a press.
  xdotool mousemove --window "$wid" $((l + s * 400)) $((t + s * 235))
  sleep 0.1
  xdotool mousedown 1
  sleep 0.1
  xdotool mouseup 1
  sleep 0.5
  xdotool windowfocus --sync "$wid"
  # Short strokes near the start at the field's left edge, which stops the
  # drone without harm: left to the edge, then about 40 pixels right, again
  # and again, so that the drone never reaches an obstacle and the level
  # goes on (nothing in the game is changed for the measurement).
  (for _ in $(seq 1 50); do
     xdotool keydown Left; sleep 0.12; xdotool keyup Left
     xdotool keydown Right; sleep 0.08; xdotool keyup Right
   done) &
  local flier=$!
  sleep 1
  play_cpu="$(cpu_over 10 2)"
  wait "$flier" || true
  local shown
  shown="$("$probe" pixel qelvaro $((l + s * 5)) $((t + s * 595)))"
  [ "$shown" != "$SKY" ] || echo "magnified ${s}x: the level was over before the end of the measurement" >&2
  stop
  echo "$idle_cpu $play_cpu"
}
read -r idle1 play1 <<<"$(magnified 1 0 0)"
stop_xvfb
start_xvfb 3840x2160x24
read -r idle3 play3 <<<"$(magnified 3 0 0)"
echo "1x (1024 x 768 screen, window 800 x 600)    idle menu $idle1 %   play $play1 % of one core"
echo "3x (3840 x 2160 screen, window 2400 x 1800) idle menu $idle3 %   play $play3 % of one core"
awk -v a="$play3" -v b="$play1" 'BEGIN {printf "play 3x / 1x                                %.2f\n", a / b}'
fi

if measure 6; then
echo
secs="${IDLE_SECONDS:-60}"
echo "== 6. resting screens: CPU over $secs s each (utime + stime) =="
click() {  # click X Y in frame pixels at scale $s, then the pointer back onto the sky
  xdotool mousemove --window "$wid" $((s * $1)) $((s * $2))
  sleep 0.1
  xdotool mousedown 1
  sleep 0.1
  xdotool mouseup 1
  xdotool mousemove --window "$wid" $((s * 5)) $((s * 5))
  sleep 1
}
resting() {  # resting SCALE: one line of figures at that scale
  local s="$1" menu levels guide rest strokes victory waiting
  "$game" >/dev/null 2>&1 &
  pid=$!
  wait_window qelvaro
  wid="$(xdotool search --name '^qelvaro$' | head -1)"
  xdotool mousemove --window "$wid" $((s * 5)) $((s * 5))
  sleep 2
  menu="$(cpu_over "$secs" 3)"
  click 400 305; levels="$(cpu_over "$secs" 3)"
  click 400 475; click 400 375; guide="$(cpu_over "$secs" 3)"
  click 400 300; click 400 235
  # The pointer on the sky moved nothing during play; wait out the cool-down
  # the start left (the wave is ready at once, and stays so).
  rest="$(cpu_over "$secs" 3)"
  xdotool windowfocus --sync "$wid"
  strokes="$(strokes_cpu "$secs")"
  stop
  "$build/tests/window/screen_driver" victory >/dev/null 2>&1 &
  pid=$!
  wait_window screen_driver
  xdotool mousemove --window "$(xdotool search --name '^screen_driver$' | head -1)" $((s * 5)) $((s * 5))
  sleep 2
  victory="$(cpu_over "$secs" 3)"
  stop
  "$minimal" wait >/dev/null 2>&1 &
  pid=$!
  wait_window minimal_sdl
  sleep 2
  waiting="$(cpu_over "$secs" 3)"
  stop
  printf "%sx  main menu %s  level selection %s  guide %s  victory %s  play at rest %s  arrow strokes %s  minimal waiting %s  (%% of one core)\n" \
    "$s" "$menu" "$levels" "$guide" "$victory" "$rest" "$strokes" "$waiting"
}
stop_xvfb
start_xvfb
resting 1
stop_xvfb
start_xvfb 3840x2160x24
resting 3
stop_xvfb
start_xvfb
fi

if measure 7; then
echo
echo "== 7. reaction: pointer onto the start button to the frame showing it lit =="
reaction() {  # reaction PROGRAM -> median ms of 21 moves, the samples on stderr
  "$1" >/dev/null 2>&1 &
  pid=$!
  wait_window qelvaro
  wid="$(xdotool search --name '^qelvaro$' | head -1)"
  local times=() i us
  for i in $(seq 1 21); do
    xdotool mousemove --window "$wid" 5 5
    sleep 0.5
    # The probe moves the pointer itself and times from its own move, so no
    # process start falls inside the figure.
    us="$("$probe" react qelvaro 300 235 "$HOVER" 5000 || true)"
    [ -n "$us" ] && times+=("$(awk -v u="$us" 'BEGIN {printf "%.2f", u / 1000}')")
  done
  stop
  echo "samples (ms): ${times[*]}" >&2
  printf "%s\n" "${times[@]}" | median
}
echo "this build              $(reaction "$game") ms"
if [ -n "${REACTION_BEFORE:-}" ]; then echo "REACTION_BEFORE build   $(reaction "$REACTION_BEFORE") ms"; fi
fi

if measure 8; then
echo
secs="${IDLE_SECONDS:-60}"
echo "== 8. full screen on 1920 x 1080: CPU over $secs s each (utime + stime) =="
# full_screen PROGRAM LEFT TOP NUM DEN: the figures of PROGRAM in full screen,
# whose picture starts at (LEFT, TOP) and shows frame pixel x at LEFT + x *
# NUM / DEN; prints "menu strokes".
full_screen() {
  local l="$2" t="$3" num="$4" den="$5" menu strokes size=""
  fp() { echo $((l + (2 * $1 + 1) * num / (2 * den))) $((t + (2 * $2 + 1) * num / (2 * den))); }
  "$1" >/dev/null 2>&1 &
  pid=$!
  wait_window qelvaro
  wid="$(xdotool search --name '^qelvaro$' | head -1)"
  xdotool windowfocus --sync "$wid"
  xdotool key F11
  for _ in $(seq 1 100); do size="$("$probe" size qelvaro)"; [ "$size" = 1920x1080 ] && break; sleep 0.05; done
  [ "$size" = 1920x1080 ] || echo "full screen: the window is $size" >&2
  # shellcheck disable=SC2046
  xdotool mousemove --window "$wid" $(fp 5 5)
  sleep 2
  menu="$(cpu_over "$secs" 3)"
  # shellcheck disable=SC2046
  xdotool mousemove --window "$wid" $(fp 400 235)
  sleep 0.1
  xdotool mousedown 1
  sleep 0.1
  xdotool mouseup 1
  # shellcheck disable=SC2046
  xdotool mousemove --window "$wid" $(fp 5 5)
  sleep 1
  strokes="$(strokes_cpu "$secs")"
  # shellcheck disable=SC2046
  [ "$("$probe" pixel qelvaro $(fp 5 595))" != "$SKY" ] || echo "full screen: no level in play at the end" >&2
  stop
  echo "$menu $strokes"
}
stop_xvfb
start_xvfb 1920x1080x24
start_wm || { echo "run_window_benches: evilwm did not start" >&2; exit 1; }
read -r menu strokes <<<"$(full_screen "$game" 240 0 9 5)"
echo "this build (1440 x 1080 from 240, 1.8x)   main menu $menu %   arrow strokes $strokes % of one core"
if [ -n "${FULL_BEFORE:-}" ]; then
  read -r menu strokes <<<"$(full_screen "$FULL_BEFORE" 560 240 1 1)"
  echo "FULL_BEFORE build (800 x 600 from 560, 1x) main menu $menu %   arrow strokes $strokes % of one core"
fi
stop_xvfb
start_xvfb
fi

echo
echo "load at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
