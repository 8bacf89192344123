#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Qelvaro developers
# SPDX-License-Identifier: MIT
# The Windows installer under Wine (run by scripts/stage_windows_installer.bash):
#
#   installer_test.bash SETUP_EXE ZIP WORK_DIR X11_PROBE
#
# In a new Wine prefix in WORK_DIR (removed afterwards), on an Xvfb server of
# its own with evilwm, for the default folder and for a folder given with
# /D= (with a space in its name): a silent install (/S) exits 0 and puts
# exactly qelvaro.exe, README.txt, LICENSE.txt and THIRD-PARTY-NOTICES.txt
# (the zip's bytes; the notices name MinGW-w64, winpthreads, the GCC runtime
# exception and the fonts' licences) and the uninstaller in
# the folder, the Start-menu shortcut and the Apps & features entry (HKCU);
# the game started through the shortcut shows the main menu and a close
# request ends it; the uninstaller named by the entry, run silently, leaves
# no file that was not there before the install (Temp aside: Windows
# empties it), removes the folder and the entry. The
# installer's manifest asks for no administrator rights (Wine does not
# enforce them, so the manifest is checked). Prints one PASS/FAIL line per
# check and `N passed, N failed`; exits 1 when a check failed.
set -uo pipefail
setup="$1" zip="$2" work="$3" probe="$4"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
source "$root/scripts/xvfb.bash"

passed=0 failed=0
check() {  # check WHAT COMMAND...: runs the command, counts and prints the result.
  local what="$1"; shift
  if "$@"; then
    passed=$((passed + 1)); echo "PASS $what"
  else
    failed=$((failed + 1)); echo "FAIL $what"
  fi
}

version="$(basename "$setup" | sed -n 's/^qelvaro-\(.*\)-win64-setup\.exe$/\1/p')"
app_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Qelvaro'

rm -rf "$work"
mkdir -p "$work/zip"
unzip -q "$zip" -d "$work/zip"
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
cleanup() {
  wineserver -k 2>/dev/null
  stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT
start_xvfb 1024x768x24 2>/dev/null
check "evilwm manages the screen" start_wm

echo "== a new Wine prefix in $work/prefix =="
wine wineboot --init >/dev/null 2>&1
wineserver -w
# win_path VAR: the Unix path of the prefix's folder %VAR%.
win_path() { winepath -u "$(wine cmd /c echo "%$1%" | tr -d '\r')"; }
local_app_data="$(win_path LOCALAPPDATA)"
shortcut="$(win_path APPDATA)/Microsoft/Windows/Start Menu/Programs/Qelvaro.lnk"
drive_c="$WINEPREFIX/drive_c"
# Every file of the prefix's drive but the temporary folders.
files() { (cd "$drive_c" && find . ! -type d ! -ipath '*/temp/*' | LC_ALL=C sort); }

check "the installer is a 64-bit Windows program" \
  sh -c 'x86_64-w64-mingw32-objdump -f "$1" | grep -q "file format pei-x86-64"' _ "$setup"
check "the installer's manifest asks for the invoker's rights, not an administrator's" \
  grep -aq 'level="asInvoker"' "$setup"

# The Apps & features entry as `reg query` lists it (empty when none), and
# value NAME of such a listing (reg prints its errors on stdout: the status
# tells). One query per look: each start of Wine's
# reg costs about a second.
entry() {
  local listing
  listing="$(wine reg query "$app_key" 2>/dev/null)" && tr -d '\r' <<<"$listing"
}
value() { sed -n "s/^ *$1 *REG_[A-Z_]* *//p" <<<"$2"; }

# installed_exactly DIR: the folder holds the zip's files, each with the
# zip's bytes, and the uninstaller.
installed_exactly() {
  local f
  [ "$(cd "$1" && ls -A | LC_ALL=C sort | tr '\n' ' ')" = \
    "LICENSE.txt README.txt THIRD-PARTY-NOTICES.txt qelvaro.exe uninstall.exe " ] || return 1
  for f in LICENSE.txt README.txt THIRD-PARTY-NOTICES.txt qelvaro.exe; do
    cmp -s "$1/$f" "$work/zip/$f" || return 1
  done
}

# zip_notices: the zip names the game's licence and what qelvaro.exe carries.
zip_notices() {
  local want
  grep -q '^MIT License' "$work/zip/LICENSE.txt" || return 1
  for want in MinGW-w64 winpthreads 'GCC RUNTIME LIBRARY EXCEPTION' 'Liberation Sans' \
              'Droid Sans Fallback' 'SIL OPEN FONT LICENSE Version 1.1' 'Apache License'; do
    grep -q "$want" "$work/zip/THIRD-PARTY-NOTICES.txt" || { echo "no '$want' in the notices"; return 1; }
  done
}
check "the zip holds the licence and the third-party notices" zip_notices

# entry_names DIR_WIN: the Apps & features entry names the game, its
# version, the folder and the uninstaller in it.
entry_names() {
  local e
  e="$(entry)"
  [ "$(value DisplayName "$e")" = Qelvaro ] && [ "$(value DisplayVersion "$e")" = "$version" ] &&
    [ "$(value InstallLocation "$e")" = "$1" ] &&
    [ "$(value UninstallString "$e")" = "\"$1\\uninstall.exe\"" ] &&
    [ "$(value QuietUninstallString "$e")" = "\"$1\\uninstall.exe\" /S" ]
}

# starts_from_shortcut: the shortcut starts the game, which shows the main
# menu (the sky, the start button's body) and ends at a close request. Its
# exit status is not seen here: Wine's `start` returns 0 for a shortcut.
starts_from_shortcut() {
  local pid status=0 shown=no
  eval "$("$probe" palette | grep -E '^(SKY|BODY)=')"
  timeout 60 wine start /wait /unix "$shortcut" &
  pid=$!
  # Polled: at its first start in a prefix Wine may map a window and replace
  # it while the probe reads it.
  for _ in $(seq 1 15); do
    if "$probe" shown qelvaro 5 595 "$SKY" 2000 >/dev/null 2>&1 &&
       "$probe" shown qelvaro 288 235 "$BODY" 2000 >/dev/null 2>&1; then
      shown=yes; break
    fi
    sleep 0.2
  done
  if [ "$shown" = no ]; then
    echo "  no main menu in the window qelvaro" >&2
    wineserver -k; wait "$pid"
    return 1
  fi
  "$probe" close qelvaro
  "$probe" gone qelvaro 5000 || echo "  the window stays after the close request" >&2
  wait "$pid" || status=$?
  [ "$status" -eq 0 ] || echo "  start ended with status $status" >&2
  [ "$status" -eq 0 ] && ! "$probe" title qelvaro >/dev/null 2>&1
}

# The cases: a name, the installer's arguments, the folder it installs to.
cases=(
  "default folder|/S|${local_app_data}/Programs/Qelvaro"
  "folder given with /D=|/S /D=C:\\Games\\Qelvaro test|${drive_c}/Games/Qelvaro test"
)
for c in "${cases[@]}"; do
  IFS='|' read -r name args dir <<<"$c"
  echo "== $name =="
  before="$(files)"
  status=0
  # Split at the spaces on purpose: Wine joins the words with single spaces
  # into the command line, and /D= takes the rest of it, unquoted, as the
  # folder (one word with a space would reach it quoted, which NSIS refuses).
  # shellcheck disable=SC2086
  wine "$setup" $args || status=$?
  wineserver -w
  check "$name: the silent install exits 0" test "$status" -eq 0
  check "$name: the folder holds the zip's four files as zipped, and the uninstaller" installed_exactly "$dir"
  check "$name: the Start-menu shortcut is in place" test -s "$shortcut"
  dir_win="$(winepath -w "$dir" | tr -d '\r')"
  check "$name: the Apps & features entry names the game, its version and its uninstaller" entry_names "$dir_win"
  check "$name: the shortcut starts the game, which shows the main menu and ends at a close request" starts_from_shortcut
  wineserver -w

  uninstaller="$(value QuietUninstallString "$(entry)")"
  status=0
  # The uninstaller copies itself to Temp and returns at once; that copy
  # removes the files: wineserver -w waits for it.
  wine "$(winepath -u "$(echo "$uninstaller" | sed 's/^"\([^"]*\)".*/\1/')")" /S || status=$?
  wineserver -w
  check "$name: the silent uninstall exits 0" test "$status" -eq 0
  leftover="$(comm -13 <(echo "$before") <(files))"
  [ -z "$leftover" ] || printf '  left: %s\n' "$leftover" >&2
  check "$name: the uninstall leaves none of its files" test -z "$leftover"
  check "$name: the uninstall removes the folder" test ! -e "$dir"
  check "$name: the uninstall removes the Apps & features entry" test -z "$(entry)"
done

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
