# SPDX-FileCopyrightText: 2026 Qelvaro developers
# SPDX-License-Identifier: MIT
# stage_windows_installer: the Windows zip and installer, packed as
# scripts/windows.sh packs them (scripts/windows_build.bash) from the
# qelvaro.exe of build/windows-test, then installed, started and uninstalled
# silently under Wine by tests/windows/installer_test.bash in a prefix of its
# own (removed afterwards).
#
# Sourced by scripts/test.sh, which calls stage_windows_installer in a
# subshell with root, jobs and release_dir (built with the tests: its
# bake_glyphs and x11_probe) set. It configures build/windows-test as
# stage_windows does and builds only qelvaro.exe there, so after that stage
# it builds nothing; the two must not run at the same time. The packages are
# QELVARO_WINDOWS_PACKAGES and QELVARO_WINDOWS_TEST_PACKAGES (scripts/deps.sh).
# By hand, after a release build:
#   (root=$PWD jobs=2 release_dir=$PWD/build/test; source scripts/stage_windows_installer.bash; stage_windows_installer)
stage_windows_installer() {
  set -euo pipefail
  local build="$root/build/windows-test" tool
  for tool in x86_64-w64-mingw32-g++-posix makensis zip wine; do
    if ! command -v "$tool" >/dev/null; then
      echo "stage_windows_installer: no $tool (apt-get install the QELVARO_WINDOWS_PACKAGES and QELVARO_WINDOWS_TEST_PACKAGES of scripts/deps.sh)" >&2
      return 1
    fi
  done
  source "$root/scripts/windows_build.bash"
  echo "== Windows installer: qelvaro.exe in ${build#"$root"/} =="
  qelvaro_build_windows "$root" "$build" "$release_dir/bake_glyphs" -DQELVARO_TESTS=ON
  rm -rf "$build/package"
  qelvaro_pack_windows "$root" "$build" "$build/package"
  local setup zip
  setup="$(ls "$build"/package/qelvaro-*-win64-setup.exe)"
  zip="$(ls "$build"/package/qelvaro-*-win64.zip)"
  echo "== Windows installer: silent install, start and uninstall under Wine =="
  bash "$root/tests/windows/installer_test.bash" "$setup" "$zip" "$build/installer-test" \
       "$release_dir/tests/window/x11_probe"
}
