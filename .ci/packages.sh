#!/usr/bin/env bash
# Checks what the project installs and packages, leaving the machine as it
# was: `cmake --install` into a scratch prefix, `cpack -G DEB` and `-G TGZ`,
# the package's fields and file list, the packaged program run from an
# extracted copy, and `dpkg -i` / `dpkg -r` against a scratch root with a
# database of its own. Usage: .ci/packages.sh [BUILD_DIR]
#
# BUILD_DIR (build/ by default) is the release build, as
# `cmake --workflow --preset test` leaves it: what it installs and packages
# is what its tests ran, not a build of its own. It is brought up to date
# first, which costs nothing when it is.
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$PWD
build=${1:-build}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "packages: FAIL: $*" >&2; exit 1; }

[[ -f "$build/CMakeCache.txt" ]] || fail "no build in $build; run cmake --workflow --preset test first"
cache() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
[[ $(cache CMAKE_BUILD_TYPE) == Release ]] || fail "$build is a $(cache CMAKE_BUILD_TYPE) build, not Release"
[[ $(cache UNITSPLIT_SANITIZE) != ON ]] || fail "$build is built with the sanitizers"
cmake --build "$build" >/dev/null
build=$(cd "$build" && pwd)

# The files every form of installation holds, relative to its prefix.
expected=$(printf '%s\n' bin/unitsplit share/doc/unitsplit/LICENSE \
  share/doc/unitsplit/README.md share/doc/unitsplit/copyright \
  share/doc/unitsplit/changelog.gz share/man/man1/unitsplit.1.gz | sort)
files_under() { (cd "$1" && find . -type f -o -type l) | sed 's|^\./||' | sort; }

# One version for all: the program's, the manual page's and the package's.
version=$("$build/unitsplit" --version | awk '{ print $2 }')
[[ -n "$version" ]] || fail "unitsplit --version names no version"
grep -q "^\.TH UNITSPLIT 1 .* \"unitsplit $version\"" doc/unitsplit.1 ||
  fail "doc/unitsplit.1 does not name version $version in its .TH line"
[[ $(head -1 packaging/debian/changelog) == "unitsplit ($version) "* ]] ||
  fail "packaging/debian/changelog does not begin with version $version"
# One maintainer address everywhere, and none on a host of this machine.
maintainer=$(sed -n 's/^set(UNITSPLIT_MAINTAINER "\(.*\)")$/\1/p' cmake/Packaging.cmake)
[[ $maintainer == *"<"*@*.*">" && $maintainer != *localhost* ]] || fail "maintainer address '$maintainer'"
grep -qF -- "-- $maintainer  " packaging/debian/changelog || fail "the changelog names another maintainer"
grep -qF "Upstream-Contact: $maintainer" packaging/debian/copyright || fail "the copyright names another contact"

echo "== cmake --install"
prefix=$scratch/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
diff -u <(echo "$expected") <(files_under "$prefix") || fail "installed files differ"
[[ -x "$prefix/bin/unitsplit" ]] || fail "installed unitsplit is not executable"
cmp -s README.md "$prefix/share/doc/unitsplit/README.md" || fail "installed README differs"
cmp -s LICENSE "$prefix/share/doc/unitsplit/LICENSE" || fail "installed LICENSE differs"
cmp -s packaging/debian/copyright "$prefix/share/doc/unitsplit/copyright" || fail "installed copyright differs"
gzip -dc "$prefix/share/doc/unitsplit/changelog.gz" | cmp -s - packaging/debian/changelog ||
  fail "installed changelog differs from packaging/debian/changelog"
gzip -dc "$prefix/share/man/man1/unitsplit.1.gz" | cmp -s - doc/unitsplit.1 ||
  fail "installed manual page differs from doc/unitsplit.1"
if command -v groff >/dev/null; then
  warnings=$(gzip -dc "$prefix/share/man/man1/unitsplit.1.gz" | groff -man -ww -z 2>&1)
  [[ -z "$warnings" ]] || fail "groff warns on the manual page: $warnings"
fi

echo "== cpack -G DEB, cpack -G TGZ"
(cd "$build" && rm -f ./*.deb ./*.tar.gz && cpack -G DEB >/dev/null && cpack -G TGZ >/dev/null)
debs=("$build"/unitsplit_"$version"_*.deb)
[[ -f "${debs[0]}" && ${#debs[@]} -eq 1 ]] || fail "no single unitsplit_${version}_*.deb"
deb=${debs[0]}
tgz=$build/unitsplit-$version-Linux.tar.gz
[[ -f "$tgz" ]] || fail "no $tgz"

field() { dpkg-deb -f "$deb" "$1"; }
[[ $(field Package) == unitsplit ]] || fail "Package is $(field Package)"
[[ $(field Version) == "$version" ]] || fail "Version is $(field Version), not $version"
[[ $(field Section) == devel ]] || fail "Section is $(field Section)"
[[ $(field Maintainer) == "$maintainer" ]] || fail "Maintainer is '$(field Maintainer)'"
[[ $(field Description | wc -l) -ge 2 ]] || fail "Description has no long part"
if command -v dpkg-shlibdeps >/dev/null; then
  [[ $(field Depends) == *libc6* ]] || fail "Depends is '$(field Depends)'"
  # Every dependency is met by this Debian's own packages.
  IFS=',' read -ra deps <<<"$(field Depends)"
  for dep in "${deps[@]}"; do
    read -r name relation wanted <<<"$(tr -d '()' <<<"$dep")"
    have=$(dpkg-query -W -f '${Version}' "$name" 2>/dev/null) || fail "$name is not installed here"
    if [[ -n "${relation:-}" ]]; then
      dpkg --compare-versions "$have" "$relation" "$wanted" || fail "$name $have does not meet $dep"
    fi
  done
fi

# Contents: the same files under /usr, owned by root.
listing=$(dpkg-deb -c "$deb")
diff -u <(sed 's|^|usr/|' <<<"$expected") \
  <(awk '$1 !~ /^d/ { sub(/^\.\//, "", $6); print $6 }' <<<"$listing" | sort) ||
  fail "the package holds other files"
awk '$2 != "root/root" { exit 1 }' <<<"$listing" || fail "the package holds files not owned by root"
mkdir "$scratch/tgz"
tar -xzf "$tgz" -C "$scratch/tgz"
diff -u <(echo "$expected") <(files_under "$scratch/tgz/unitsplit-$version-Linux") ||
  fail "the archive holds other files"

echo "== the packaged program"
root=$scratch/extracted
dpkg-deb -x "$deb" "$root"
[[ $("$root/usr/bin/unitsplit" --version) == "unitsplit $version" ]] || fail "packaged --version"
mkdir "$scratch/split"
cp examples/SURVEY.FOR "$scratch/split/"
(cd "$scratch/split" && "$root/usr/bin/unitsplit" SURVEY.FOR </dev/null >console.txt 2>hints.txt) ||
  fail "the packaged program did not split examples/SURVEY.FOR"
[[ -s "$scratch/split/LIB.CMD" ]] || fail "the packaged program wrote no LIB.CMD"

echo "== dpkg -i, dpkg -r (scratch root and database)"
dpkg_root=$scratch/dpkg-root
mkdir -p "$dpkg_root/var/lib/dpkg/info" "$dpkg_root/var/lib/dpkg/updates"
: >"$dpkg_root/var/lib/dpkg/status"
# The scratch database knows none of the libraries, hence --force-depends.
dpkg --root="$dpkg_root" --force-depends -i "$deb" >/dev/null 2>"$scratch/dpkg.err" ||
  { cat "$scratch/dpkg.err" >&2; fail "dpkg -i"; }
diff -u <(sed 's|^|usr/|' <<<"$expected") \
  <(cd "$dpkg_root" && find usr -type f | sort) || fail "dpkg -i installed other files"
dpkg --root="$dpkg_root" -s unitsplit | grep -qx 'Status: install ok installed' ||
  fail "dpkg does not see unitsplit installed"
dpkg --root="$dpkg_root" -r unitsplit >/dev/null || fail "dpkg -r"
[[ ! -e "$dpkg_root/usr" ]] || fail "dpkg -r left: $(cd "$dpkg_root" && find usr)"

# lintian (installed by .ci/run) must find no error and no warning; the
# notes it also gives are shown.
if command -v lintian >/dev/null; then
  echo "== lintian"
  lintian --tag-display-limit 0 --fail-on error,warning "$deb" || fail "lintian finds errors or warnings"
elif [[ -n "${CI:-}" ]]; then
  fail "lintian is not installed"
fi

echo "packages: OK: $(basename "$deb"), $(basename "$tgz"), version $version"
