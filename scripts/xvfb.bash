# SPDX-FileCopyrightText: 2026 Qelvaro developers
# SPDX-License-Identifier: MIT
# Starts and stops the Xvfb server of the real-window tests and benchmarks
# (sourced by scripts/test.sh and bench/run_window_benches.sh). The server
# picks a free display number itself and writes it once it takes clients
# (-displayfd), so nothing guesses at free numbers; its messages go to
# stderr as they come. It never resets (-noreset): by default an X server
# resets whenever its last client leaves, and a program connecting in that
# moment is refused, which made a window test fail now and then.

xvfb_pid=""
xvfb_made_socket_dir=""

# start_xvfb [SCREEN]: starts the server with a screen of SCREEN (WxHxDEPTH,
# 1024x768x24 unless given), exports DISPLAY; exits the calling script with
# one line and status 1 when the server does not come up in 10 s.
start_xvfb() {
  local number_file
  number_file="$(mktemp)"
  # The server makes the sockets' folder when the machine has none (a fresh
  # one); stop_xvfb removes it again then, once no server uses it.
  [ -d /tmp/.X11-unix ] || xvfb_made_socket_dir=1
  Xvfb -displayfd 3 -noreset -screen 0 "${1:-1024x768x24}" -nolisten tcp 3>"$number_file" &
  xvfb_pid=$!
  local number=""
  for _ in $(seq 1 100); do
    number="$(tr -dc 0-9 <"$number_file")"
    [ -n "$number" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  rm -f "$number_file"
  if [ -z "$number" ]; then
    stop_xvfb
    echo "Xvfb did not start (its messages are above); the real-window tests need it: apt-get install xvfb" >&2
    exit 1
  fi
  export DISPLAY=":$number"
}

# start_wm: starts evilwm on the display (the small window manager that
# carries out full screen and minimum sizes as a desktop does) and returns
# once it manages the screen, since a window mapped before that would be
# taken over (reparented) while a test reads it; status 1 when it does not
# within 5 s. stop_xvfb stops it.
wm_pid=""
start_wm() {
  # -fn cursor: a font every X server has (evilwm gives up without one).
  evilwm -fn cursor >/dev/null 2>&1 &
  wm_pid=$!
  for _ in $(seq 1 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    sleep 0.05
  done
  return 1
}

stop_xvfb() {
  if [ -n "$wm_pid" ]; then
    kill "$wm_pid" 2>/dev/null || true
    wait "$wm_pid" 2>/dev/null || true
    wm_pid=""
  fi
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
  fi
  if [ -n "$xvfb_made_socket_dir" ]; then
    rmdir /tmp/.X11-unix 2>/dev/null || true
    xvfb_made_socket_dir=""
  fi
}
