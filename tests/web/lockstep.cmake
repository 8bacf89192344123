# SPDX-FileCopyrightText: 2026 Qelvaro developers
# SPDX-License-Identifier: MIT
# The browser tests' lockstep module (tests/web/lockstep_main.cpp), included
# by the top CMakeLists.txt under emcmake with QELVARO_WEB_TESTS=ON, which
# also compiles everything with -fexceptions: the headless backend ends runs
# by throwing. scripts/test.sh builds it in build/web-test, apart from the
# player's build (build/web), which stays without exceptions. Output:
# ${PROJECT_BINARY_DIR}/lockstep/{lockstep.html,lockstep.js,lockstep.wasm}.
set(QELVARO_LOCKSTEP_DIR ${PROJECT_BINARY_DIR}/lockstep)

add_executable(qelvaro_lockstep tests/web/lockstep_main.cpp)
target_include_directories(qelvaro_lockstep PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(qelvaro_lockstep PRIVATE game headless_backend)
set_target_properties(qelvaro_lockstep PROPERTIES
  OUTPUT_NAME lockstep
  SUFFIX .js
  RUNTIME_OUTPUT_DIRECTORY ${QELVARO_LOCKSTEP_DIR})
target_link_options(qelvaro_lockstep PRIVATE
  -sALLOW_MEMORY_GROWTH=1
  -sENVIRONMENT=web
  "-sEXPORTED_RUNTIME_METHODS=['ccall']"
  -sEXIT_RUNTIME=0)
configure_file(${PROJECT_SOURCE_DIR}/tests/web/lockstep.html ${QELVARO_LOCKSTEP_DIR}/lockstep.html COPYONLY)
