# SPDX-FileCopyrightText: 2026 Qelvaro developers
# SPDX-License-Identifier: MIT
# The arm64 root the 64-bit ARM package is built against and run in: Debian
# 12's arm64 packages of SDL2 with everything it needs at run time, and
# SDL2's headers, unpacked with dpkg -x into a folder under build/. apt runs
# with a configuration of its own (arm64 only, its own lists, cache and an
# empty package database), so nothing is installed into this machine and
# its architectures stay as they are. Sourced by scripts/release.sh and
# scripts/stage_aarch64.bash.
#
# The root also gets a small package database (var/lib/dpkg: status, and
# the packages' file lists, shlibs and symbols files) for dpkg-shlibdeps,
# which computes the package's Depends from it (scripts/make_deb.sh).

# The packages unpacked into the root: the program's run-time libraries
# (apt adds what they depend on) and the SDL2 headers to build against.
qelvaro_arm64_root_packages=(libc6 libsdl2-2.0-0)
qelvaro_arm64_root_headers=(libsdl2-dev)

# qelvaro_arm64_root DIR: makes the root DIR/root unless it is there and was
# made from the same package lists; the downloaded packages stay in
# DIR/apt/archives, so a root made again downloads nothing.
# qelvaro_machine_archives: "URI SUITE COMPONENT" of each archive whose
# package lists this machine's apt reads (its lists, so after an update).
qelvaro_machine_archives() {
  apt-get indextargets --format '$(REPO_URI) $(RELEASE) $(COMPONENT)' 'Identifier: Packages' | sort -u
}

qelvaro_arm64_root() {
  local dir="$1" root="$1/root" apt="$1/apt" want
  want="$(printf '%s\n' "${qelvaro_arm64_root_packages[@]}" "${qelvaro_arm64_root_headers[@]}")"
  if [ -f "$root/.made-from" ] && [ "$(cat "$root/.made-from")" = "$want" ]; then
    return 0
  fi
  echo "== the arm64 root in ${root} =="
  mkdir -p "$apt/lists/partial" "$apt/archives/partial" "$apt/parts" "$apt/preferences"
  : >"$apt/status"
  # The archives this machine's own apt takes its packages from, for arm64.
  local archives
  if [ -z "$(qelvaro_machine_archives)" ]; then
    if [ "$(id -u)" -ne 0 ]; then sudo apt-get -q update >/dev/null; else apt-get -q update >/dev/null; fi
  fi
  archives="$(qelvaro_machine_archives)"
  [ -n "$archives" ] || { echo "arm64 root: this machine's apt names no archive to take packages from" >&2; return 1; }
  printf '%s\n' "$archives" |
    sed 's|^|deb [arch=arm64 signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] |' >"$apt/sources.list"
  # Read first (APT_CONFIG), this file keeps the machine's own apt
  # configuration (Dir::Etc::Parts, its sources and preferences) out.
  cat >"$apt/apt.conf" <<CONF
Dir::Etc::Main "$apt/apt.conf";
Dir::Etc::Parts "$apt/parts";
Dir::Etc::SourceList "$apt/sources.list";
Dir::Etc::SourceParts "$apt/parts";
Dir::Etc::Preferences "$apt/preferences/none";
Dir::Etc::PreferencesParts "$apt/preferences";
Dir::State "$apt";
Dir::State::Lists "$apt/lists";
Dir::State::status "$apt/status";
Dir::Cache "$apt";
Dir::Cache::Archives "$apt/archives";
Dir::Cache::pkgcache "";
Dir::Cache::srcpkgcache "";
APT::Architecture "arm64";
APT::Architectures { "arm64"; };
APT::Install-Recommends "false";
APT::Get::Download-Only "true";
Acquire::Languages "none";
Debug::NoLocking "true";
CONF
  local -a aptc=(env APT_CONFIG="$apt/apt.conf")
  "${aptc[@]}" apt-get -q update >/dev/null
  "${aptc[@]}" apt-get -q -y install "${qelvaro_arm64_root_packages[@]}" >/dev/null
  (cd "$apt/archives" && "${aptc[@]}" apt-get -q -o APT::Sandbox::User=root download "${qelvaro_arm64_root_headers[@]}" >/dev/null)
  # Every package of the closure (what installing them into an empty
  # system would unpack), then the headers' package alone (not its own
  # closure: the -dev packages of all of SDL2's libraries).
  local debs=() pkg deb
  mapfile -t debs < <("${aptc[@]}" apt-get -q -s install "${qelvaro_arm64_root_packages[@]}" |
                      sed -n 's/^Inst \([^ ]*\) .*/\1/p')
  debs+=("${qelvaro_arm64_root_headers[@]}")
  [ ${#debs[@]} -gt 1 ] || { echo "arm64 root: apt named no packages" >&2; return 1; }
  rm -rf "$root"
  mkdir -p "$root/var/lib/dpkg/info"
  : >"$root/var/lib/dpkg/status"
  # The database's layout: file lists named by architecture-qualified names.
  echo 1 >"$root/var/lib/dpkg/info/format"
  local name
  for name in "${debs[@]}"; do
    deb="$(ls "$apt/archives/${name}"_*.deb 2>/dev/null | tail -1)"
    [ -f "$deb" ] || { echo "arm64 root: $name was not downloaded" >&2; return 1; }
    dpkg-deb -x "$deb" "$root"
    pkg="$(dpkg-deb -f "$deb" Package)"
    # dpkg's name for the package in its database: qualified by the
    # architecture only when several architectures of it may be installed.
    if [ "$(dpkg-deb -f "$deb" Multi-Arch)" = same ]; then pkg="$pkg:arm64"; fi
    # What dpkg-shlibdeps reads: the package's entry, the files it owns
    # (by their place in the root, which is where the search finds them)
    # and its shlibs and symbols files.
    { dpkg-deb -f "$deb"; echo "Status: install ok installed"; echo; } >>"$root/var/lib/dpkg/status"
    dpkg-deb -c "$deb" | awk '{ print $6 }' | sed -e 's|^\./|/|' -e 's|/$||' -e '/^$/d' |
      sed "s|^|$root|" >"$root/var/lib/dpkg/info/$pkg.list"
    local tmp
    tmp="$(mktemp -d)"
    dpkg-deb -e "$deb" "$tmp"
    for f in shlibs symbols; do
      [ -f "$tmp/$f" ] && cp "$tmp/$f" "$root/var/lib/dpkg/info/$pkg.$f"
    done
    rm -rf "$tmp"
  done
  printf '%s\n' "$want" >"$root/.made-from"
  echo "arm64 root: ${#debs[@]} packages, $(du -sh "$root" | cut -f1)"
}
