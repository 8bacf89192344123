#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Qelvaro developers
# SPDX-License-Identifier: MIT
#
# reuse lint on the source tree as a clone or the source tarball holds it:
# the tree is copied without what .gitignore leaves out (the build folders,
# editors' swap files) and without .git, and linted there. Linted in place,
# reuse reads git to skip the ignored files; without git (a bare machine, an
# unpacked tarball) it would walk the build folders too, while other tests
# write and remove files in them.
set -euo pipefail
src="${1:?usage: licence_lint.sh SOURCE_DIR}"
reuse="${REUSE:-reuse}"
copy="$(mktemp -d "${TMPDIR:-/tmp}/licence-lint.XXXXXX")"
trap 'rm -rf "$copy"' EXIT
tar -C "$src" --exclude='./build*' --exclude=./.git --exclude='*.swp' -cf - . | tar -C "$copy" -xf -
"$reuse" --root "$copy" lint
