# qelvaro_build_web ROOT: bakes the glyph table with the desktop build's
# bake_glyphs (build/web-glyphs) and builds the browser version with
# emscripten into build/web; the site is build/web/site. Sourced by web.sh
# and test.sh.
qelvaro_build_web() {
  local root="$1" jobs
  jobs="$(nproc)"
  # Debian's node does not look in Debian's module folder by itself, and
  # emscripten's optimiser needs the modules there (acorn).
  export NODE_PATH=/usr/share/nodejs
  echo "== baking the glyph table in build/web-glyphs =="
  cmake -S "$root" -B "$root/build/web-glyphs" -DCMAKE_BUILD_TYPE=Release \
        -DQELVARO_TESTS=OFF -DQELVARO_BENCH=OFF >/dev/null
  cmake --build "$root/build/web-glyphs" --target bake_glyphs -j"$jobs"
  "$root/build/web-glyphs/bake_glyphs" "$root/build/web-glyphs/glyph_table.inc"
  echo "== building the browser version in build/web =="
  emcmake cmake -S "$root" -B "$root/build/web" -DCMAKE_BUILD_TYPE=Release \
        -DQELVARO_TESTS=OFF -DQELVARO_BENCH=OFF \
        -DQELVARO_GLYPH_TABLE="$root/build/web-glyphs/glyph_table.inc" >/dev/null
  cmake --build "$root/build/web" --target qelvaro_web -j"$jobs"
}
