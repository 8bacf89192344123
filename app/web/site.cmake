# SPDX-FileCopyrightText: 2026 Qelvaro developers
# SPDX-License-Identifier: MIT
# Finishes the browser site once both modules are in it: draws the icons
# (docs/make_icon.sh --web), copies the manifest and writes the service
# worker sw.js from app/web/sw.js with the list of the files the page can
# need and their SHA-256. Run by the target qelvaro_site (app/web/web.cmake),
# which scripts/web_build.bash builds last; tests/web/app_checks.js runs it
# again on a changed copy of the site to make a later build.
#   cmake -DSITE=DIR -DSOURCE=REPO -DVERSION=X.Y.Z -P app/web/site.cmake
foreach(var SITE SOURCE VERSION)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "site.cmake needs -D${var}=...")
  endif()
endforeach()

if(NOT DEFINED ICONS OR ICONS)
  execute_process(COMMAND bash ${SOURCE}/docs/make_icon.sh --web ${SITE} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "drawing the site's icons failed (docs/make_icon.sh needs ImageMagick's convert)")
  endif()
  file(COPY_FILE ${SOURCE}/app/web/manifest.webmanifest ${SITE}/manifest.webmanifest ONLY_IF_DIFFERENT)
endif()

set(files index.html qelvaro.js qelvaro.wasm qelvaro-plain.js qelvaro-plain.wasm
    manifest.webmanifest icon.png icon-192.png icon-512.png icon-maskable-512.png)
set(list "")
set(separator "")
foreach(name IN LISTS files)
  if(NOT EXISTS ${SITE}/${name})
    message(FATAL_ERROR "the site has no ${name}: both modules must be built before qelvaro_site")
  endif()
  file(SHA256 ${SITE}/${name} hash)
  string(APPEND list "${separator}\n  \"${name}\": \"${hash}\"")
  set(separator ",")
endforeach()
set(QELVARO_FILES "{${list}\n}")
string(SHA256 digest "${QELVARO_FILES}")
string(SUBSTRING ${digest} 0 16 digest)
set(QELVARO_BUILD "${VERSION}-${digest}")
configure_file(${SOURCE}/app/web/sw.js ${SITE}/sw.js @ONLY)
message(STATUS "site ${SITE}: build ${QELVARO_BUILD}")
