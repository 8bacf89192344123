# SPDX-FileCopyrightText: 2026 Qelvaro developers
# SPDX-License-Identifier: MIT
# The licence and notice files of the Windows and browser downloads, written
# from the one place the notices are kept: docs/copyright (the game's
# licence, the glyph data; the Debian package installs it as it is),
# docs/notices/windows.txt and docs/notices/web.txt (what each build links
# in) and the licence texts in LICENSES/. Sourced by windows_build.bash
# (qelvaro_pack_windows) and web_build.bash (qelvaro_build_web).

# qelvaro_dep5_text FILE [REGEX]: the paragraphs of the DEP-5 file FILE
# (those matching the extended REGEX, all when none is given) as plain text:
# lines starting with # left out, continuation lines unindented, the lone
# "." of an empty line made empty.
qelvaro_dep5_text() {
  grep -v '^#' "$1" | awk -v re="${2:-.}" 'BEGIN { RS = ""; ORS = "\n\n" } $0 ~ re { print }' |
    sed -e 's/^ \.$//' -e 's/^ //'
}

# qelvaro_licence_text TITLE FILE: a licence text under a heading.
qelvaro_licence_text() {
  printf '%s\n%s\n\n' "$1" "$(printf '%s' "$1" | tr -c '\n' '=')"
  cat "$2"
  echo
}

# qelvaro_write_notices ROOT windows|web OUT_FILE: writes the third-party
# notices of that download to OUT_FILE: the glyph data, the runtime that
# build links in, and the licence texts they name. The web one starts with
# the game's own licence (the site has no room for a second file's name to
# be guessed), the Windows one goes next to LICENSE.txt. Line ends stay LF;
# the Windows packing turns them into CRLF.
qelvaro_write_notices() {
  local root="$1" kind="$2" out="$3"
  {
    if [ "$kind" = web ]; then
      cat "$root/LICENSE"
      printf '\n\nThird-party notices\n===================\n\n'
      echo "The browser version (qelvaro.wasm, qelvaro-plain.wasm and their scripts)"
    else
      printf 'Third-party notices\n===================\n\n'
      echo "qelvaro.exe"
    fi
    if [ "$kind" = web ]; then
      echo "carries, besides the game's own code (its MIT licence is above), the"
    else
      echo "carries, besides the game's own code (MIT licence, LICENSE.txt), the"
    fi
    echo "following, each under the notice that follows it."
    echo
    qelvaro_dep5_text "$root/docs/copyright" '^Files: \*/glyph_table\.inc'
    qelvaro_dep5_text "$root/docs/notices/$kind.txt"
    qelvaro_licence_text "SIL Open Font License 1.1" "$root/LICENSES/OFL-1.1.txt"
    qelvaro_licence_text "Apache License 2.0" "$root/LICENSES/Apache-2.0.txt"
  } >"$out"
}
