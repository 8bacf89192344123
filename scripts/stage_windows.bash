# SPDX-FileCopyrightText: 2026 Qelvaro developers
# SPDX-License-Identifier: MIT
# The Windows stage of the test command (sourced by scripts/test.sh, which
# calls stage_windows in a subshell with root, jobs and release_dir set): the
# game, its world and game tests and its controller test cross-built with
# MinGW-w64 into build/windows-test, with the text of the glyph table the
# release build's bake_glyphs writes; the tests run under Wine (ctest); then the real
# qelvaro.exe under Wine on an X server of its own with a window manager,
# held to the release build's headless frames (tests/windows/). Wine gets a
# fresh prefix in the build folder, made once per run.

# stage_windows_run NAME COMMAND...: runs one check, counts it.
stage_windows_run() {
  local name="$1"
  shift
  echo "-- $name"
  if "$@"; then
    stage_windows_passed=$((stage_windows_passed + 1))
  else
    stage_windows_failed=$((stage_windows_failed + 1))
    echo "FAILED: $name"
  fi
}

stage_windows() {
  local build="$root/build/windows-test" t0=$SECONDS
  stage_windows_passed=0
  stage_windows_failed=0
  echo "== Windows: the release build's bake_glyphs, reference_frames, x11_probe and smoke_window in ${release_dir#"$root"/} =="
  if declare -p release_options >/dev/null 2>&1; then
    cmake -S "$root" -B "$release_dir" "${release_options[@]}" >/dev/null || return 1
  fi
  cmake --build "$release_dir" --target bake_glyphs reference_frames x11_probe smoke_window -j"$jobs" || return 1
  echo "== Windows: cross-building the game and its tests in build/windows-test ($((SECONDS - t0)) s so far) =="
  mkdir -p "$build"
  # The table is rewritten only when its bytes change, so an unchanged table
  # costs no rebuild.
  "$release_dir/bake_glyphs" "$build/glyph_table.new" || return 1
  if cmp -s "$build/glyph_table.new" "$build/glyph_table.inc"; then
    rm "$build/glyph_table.new"
  else
    mv "$build/glyph_table.new" "$build/glyph_table.inc"
  fi
  cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
        -DCMAKE_BUILD_TYPE=Release -DQELVARO_TESTS=ON -DQELVARO_GLYPH_TABLE="$build/glyph_table.inc" \
        >/dev/null || return 1
  cmake --build "$build" --target qelvaro world_tests game_tests win32_gamepad_test -j"$jobs" || return 1

  echo "== Windows: a fresh Wine prefix in build/windows-test/wineprefix ($((SECONDS - t0)) s so far) =="
  export WINEPREFIX="$build/wineprefix" WINEDEBUG=-all
  # No .NET or browser engine for Wine to offer to download: the game uses neither.
  export WINEDLLOVERRIDES="mscoree,mshtml="
  wineserver -k 2>/dev/null || true
  rm -rf "$WINEPREFIX"
  # Wine wants an X server for its first start too: the one the window
  # checks below get, started now.
  source "$root/scripts/xvfb.bash"
  start_xvfb 1024x768x24 2>/dev/null
  start_wm || { echo "evilwm did not take the screen within 5 s"; return 1; }
  trap 'wineserver -k 2>/dev/null || true; stop_xvfb' EXIT
  wineboot -i >/dev/null 2>&1 || { echo "wineboot could not make the prefix"; return 1; }

  echo "== Windows: the world and game tests under Wine ($((SECONDS - t0)) s so far) =="
  local ctest_out="$build/ctest.log"
  ctest --test-dir "$build" -j"$jobs" -LE soak --output-on-failure 2>&1 | tee "$ctest_out"
  local total failed
  total="$(sed -n 's/.* tests failed out of \([0-9]*\).*/\1/p' "$ctest_out" | tail -1)"
  failed="$(sed -n 's/.*tests passed, \([0-9]*\) tests failed out of.*/\1/p' "$ctest_out" | tail -1)"
  if [ -z "$total" ]; then
    stage_windows_failed=$((stage_windows_failed + 1))
  else
    stage_windows_passed=$((stage_windows_passed + total - failed))
    stage_windows_failed=$((stage_windows_failed + failed))
  fi

  echo "== Windows: qelvaro.exe under Wine, held to the release build's frames ($((SECONDS - t0)) s so far) =="
  local reference="$build/reference"
  mkdir -p "$reference"
  "$release_dir/tests/reference_frames" "$reference" >/dev/null || return 1
  export X11_PROBE="$release_dir/tests/window/x11_probe" SMOKE_WINDOW="$release_dir/tests/window/smoke_window"
  local exe="$build/qelvaro.exe"
  source "$root/scripts/windows_build.bash"
  stage_windows_run "qelvaro.exe imports only KnownDLLs and keeps ASLR and DEP" qelvaro_check_windows_exe "$exe"
  stage_windows_run "the game in a 1024x768 screen" bash "$root/tests/windows/wine_game.sh" "$exe" "$reference"
  stage_windows_run "the game on a 3840x2160 screen" \
    bash "$root/tests/windows/wine_window_scale.sh" "$exe" "$reference"

  echo "== Windows: done in $((SECONDS - t0)) s =="
  echo "$stage_windows_passed passed, $stage_windows_failed failed"
  [ "$stage_windows_failed" -eq 0 ]
}
