# SPDX-FileCopyrightText: 2026 Qelvaro developers
# SPDX-License-Identifier: MIT
# qelvaro_build_web ROOT [BAKE_GLYPHS [CMAKE_OPTION...]]: bakes the glyph table with a desktop
# build's bake_glyphs (the one given, else its own in build/web-glyphs) and
# builds the browser version with emscripten into build/web, and its module
# for browsers without WebAssembly SIMD into build/web-plain; the site, with
# both modules, the icons, the manifest and the service worker written last
# (app/web/site.cmake) and LICENSE.txt (scripts/notices.bash), is
# build/web/site. The options go to both modules' configuration. Sourced by
# web.sh, release.sh and test.sh (which gives the release build's
# bake_glyphs).
qelvaro_build_web() {
  local root="$1" bake="${2:-}" jobs
  shift 2 || shift $#
  jobs="$(nproc)"
  # Debian's node does not look in Debian's module folder by itself, and
  # emscripten's optimiser needs the modules there (acorn).
  export NODE_PATH=/usr/share/nodejs
  echo "== baking the glyph table in build/web-glyphs =="
  if [ -z "$bake" ]; then
    cmake -S "$root" -B "$root/build/web-glyphs" -DCMAKE_BUILD_TYPE=Release \
          -DQELVARO_TESTS=OFF -DQELVARO_BENCH=OFF >/dev/null
    cmake --build "$root/build/web-glyphs" --target bake_glyphs -j"$jobs"
    bake="$root/build/web-glyphs/bake_glyphs"
  fi
  mkdir -p "$root/build/web-glyphs"
  # Replaced only when its bytes change, so that a second build relinks nothing.
  local table="$root/build/web-glyphs/glyph_table.inc"
  "$bake" "$table.new"
  if cmp -s "$table.new" "$table"; then rm "$table.new"; else mv "$table.new" "$table"; fi
  echo "== building the browser version in build/web =="
  emcmake cmake -S "$root" -B "$root/build/web" -DCMAKE_BUILD_TYPE=Release \
        -DQELVARO_TESTS=OFF -DQELVARO_BENCH=OFF \
        -DQELVARO_GLYPH_TABLE="$root/build/web-glyphs/glyph_table.inc" "$@" >/dev/null
  cmake --build "$root/build/web" --target qelvaro_web -j"$jobs"
  echo "== building the module without SIMD in build/web-plain =="
  emcmake cmake -S "$root" -B "$root/build/web-plain" -DCMAKE_BUILD_TYPE=Release \
        -DQELVARO_TESTS=OFF -DQELVARO_BENCH=OFF -DQELVARO_WEB_SIMD=OFF \
        -DQELVARO_SITE_DIR="$root/build/web/site" \
        -DQELVARO_GLYPH_TABLE="$root/build/web-glyphs/glyph_table.inc" "$@" >/dev/null
  cmake --build "$root/build/web-plain" --target qelvaro_web -j"$jobs"
  echo "== the site's icons, manifest and service worker in build/web/site =="
  cmake --build "$root/build/web" --target qelvaro_site
  # The site's licence file: the game's licence and what the modules carry.
  source "$root/scripts/notices.bash"
  qelvaro_write_notices "$root" web "$root/build/web/site/LICENSE.txt"
}
