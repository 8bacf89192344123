# SPDX-FileCopyrightText: 2026 Qelvaro developers
# SPDX-License-Identifier: MIT
# The Windows version's build and packing, sourced by scripts/windows.sh and
# scripts/stage_windows_installer.bash.
#
# qelvaro_build_windows ROOT BUILD_DIR [BAKE_GLYPHS [CMAKE_OPTION...]]: bakes
# the glyph table with a desktop build's bake_glyphs (the one given, else
# its own in build/windows-glyphs) and cross-builds qelvaro.exe with
# MinGW-w64 (cmake/mingw-w64-x86_64.cmake, Release, no tests unless the
# options say otherwise) in BUILD_DIR.
qelvaro_build_windows() {
  local root="$1" dir="$2" bake="${3:-}" jobs
  shift 3 || shift $#
  jobs="$(nproc)"
  echo "== baking the glyph table =="
  if [ -z "$bake" ]; then
    cmake -S "$root" -B "$root/build/windows-glyphs" -DCMAKE_BUILD_TYPE=Release \
          -DQELVARO_TESTS=OFF -DQELVARO_BENCH=OFF >/dev/null
    cmake --build "$root/build/windows-glyphs" --target bake_glyphs -j"$jobs"
    bake="$root/build/windows-glyphs/bake_glyphs"
  fi
  mkdir -p "$dir"
  # Replaced only when its bytes change, so that a second build rebuilds nothing.
  "$bake" "$dir/glyph_table.inc.new"
  if cmp -s "$dir/glyph_table.inc.new" "$dir/glyph_table.inc"; then
    rm "$dir/glyph_table.inc.new"
  else
    mv "$dir/glyph_table.inc.new" "$dir/glyph_table.inc"
  fi
  echo "== cross-building qelvaro.exe in ${dir#"$root"/} =="
  cmake -S "$root" -B "$dir" --toolchain "$root/cmake/mingw-w64-x86_64.cmake" \
        -DCMAKE_BUILD_TYPE=Release -DQELVARO_WINDOW_BACKEND=win32 \
        -DQELVARO_TESTS=OFF -DQELVARO_BENCH=OFF \
        -DQELVARO_GLYPH_TABLE="$dir/glyph_table.inc" "$@" >/dev/null
  cmake --build "$dir" --target qelvaro -j"$jobs"
}

# Windows' KnownDLLs (HKLM\System\CurrentControlSet\Control\Session
# Manager\KnownDLLs on 64-bit Windows 10 and 11): the loader maps these from
# the system's own section and never from a file beside the program, so a
# DLL of the same name left in a Downloads folder cannot replace one.
# qelvaro.exe may import nothing else; whatever more it uses (winmm, XInput)
# it loads at run time from the system folder.
qelvaro_windows_known_dlls=(
  advapi32.dll clbcatq.dll combase.dll comdlg32.dll coml2.dll difxapi.dll gdi32.dll gdiplus.dll
  imagehlp.dll imm32.dll kernel32.dll msctf.dll msvcrt.dll normaliz.dll nsi.dll ole32.dll
  oleaut32.dll psapi.dll rpcrt4.dll sechost.dll setupapi.dll shcore.dll shell32.dll shlwapi.dll
  user32.dll wldap32.dll ws2_32.dll
)

# qelvaro_check_windows_exe EXE: fails, saying why, when EXE imports a DLL
# that is not a KnownDLL, or when its PE header lacks ASLR with high entropy
# (DYNAMIC_BASE, HIGH_ENTROPY_VA) or DEP (NX_COMPAT).
qelvaro_check_windows_exe() {
  local exe="$1" dump dll flag ok=0
  dump="$(x86_64-w64-mingw32-objdump -p "$exe")" || return 1
  while read -r dll; do
    if ! printf '%s\n' "${qelvaro_windows_known_dlls[@]}" | grep -qixF "$dll"; then
      echo "$(basename "$exe") imports $dll, which is not one of Windows' KnownDLLs" >&2
      ok=1
    fi
  done < <(sed -n 's/^\s*DLL Name: //p' <<<"$dump")
  for flag in HIGH_ENTROPY_VA DYNAMIC_BASE NX_COMPAT; do
    if ! sed -n '/^DllCharacteristics/,/^SizeOfStackReserve/p' <<<"$dump" | grep -qw "$flag"; then
      echo "$(basename "$exe"): DllCharacteristics lack $flag" >&2
      ok=1
    fi
  done
  return "$ok"
}

# qelvaro_pack_windows ROOT BUILD_DIR OUT_DIR: packs BUILD_DIR's qelvaro.exe,
# stripped, with app/windows/README.txt, the game's LICENSE.txt and
# THIRD-PARTY-NOTICES.txt (scripts/notices.bash) into
# OUT_DIR/qelvaro-<version>-win64.zip, and builds the installer
# OUT_DIR/qelvaro-<version>-win64-setup.exe (app/windows/installer.nsi).
# Fails when qelvaro_check_windows_exe does. Both files
# carry the last commit's time, so the same sources give the same zip.
qelvaro_pack_windows() {
  local root="$1" build_dir="$2" out="$3" version stage when
  version="$(sed -n 's/^#define QELVARO_VERSION "\(.*\)"$/\1/p' "$build_dir/generated/app/version.h")"
  [ -n "$version" ] || { echo "no version in $build_dir; is it configured?" >&2; return 1; }
  echo "== packing qelvaro $version for Windows in ${out#"$root"/} =="
  stage="$out/qelvaro-$version-win64"
  rm -rf "$stage"
  mkdir -p "$stage"
  x86_64-w64-mingw32-strip -o "$stage/qelvaro.exe" "$build_dir/qelvaro.exe"
  qelvaro_check_windows_exe "$stage/qelvaro.exe" || return 1
  # Notepad before Windows 10 1809 shows a file with bare LF line ends on one line.
  sed -e "s/@VERSION@/$version/g" -e 's/$/\r/' "$root/app/windows/README.txt" >"$stage/README.txt"
  sed -e 's/$/\r/' "$root/LICENSE" >"$stage/LICENSE.txt"
  source "$root/scripts/notices.bash"
  qelvaro_write_notices "$root" windows "$stage/notices.lf"
  sed -e 's/$/\r/' "$stage/notices.lf" >"$stage/THIRD-PARTY-NOTICES.txt"
  rm "$stage/notices.lf"
  local files=(qelvaro.exe README.txt LICENSE.txt THIRD-PARTY-NOTICES.txt)
  when="$(git -C "$root" log -1 --format=%cI 2>/dev/null || date -u +%FT%TZ)"
  (cd "$stage" && touch -d "$when" "${files[@]}" && chmod 644 "${files[@]}")
  rm -f "$out/qelvaro-$version-win64.zip"
  (cd "$stage" && TZ=UTC zip -q -X -9 "$out/qelvaro-$version-win64.zip" "${files[@]}")
  makensis -V2 -INPUTCHARSET UTF8 \
           -DVERSION="$version" -DEXE="$stage/qelvaro.exe" -DREADME="$stage/README.txt" \
           -DLICENSE="$stage/LICENSE.txt" -DNOTICES="$stage/THIRD-PARTY-NOTICES.txt" \
           -DOUTFILE="$out/qelvaro-$version-win64-setup.exe" "$root/app/windows/installer.nsi"
  rm -rf "$stage"
  ls -l "$out/qelvaro-$version-win64.zip" "$out/qelvaro-$version-win64-setup.exe"
}
