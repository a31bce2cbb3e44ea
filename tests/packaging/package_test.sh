#!/usr/bin/env bash
# Makes the Debian package from a build as `make package` does, unpacks it into a scratch root
# with dpkg -x, and checks what a Debian user gets: the files, the control fields, lintian's
# verdict, and the programs, manual page and completion working from where they were put.
#
#   package_test.sh <build folder> <scratch folder>
set -uo pipefail
build=$1
work=$2

fail() {
  echo "FAIL: $*"
  exit 1
}

rm -rf "$work"
mkdir -p "$work"
cpack --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 ||
  fail "cpack: $(cat "$work/cpack.log")"
debs=("$work"/geoplait_*.deb)
[ "${#debs[@]}" -eq 1 ] && [ -f "${debs[0]}" ] || fail "no single package in $work: ${debs[*]}"
deb=${debs[0]}

root=$work/root
dpkg -x "$deb" "$root" || fail "dpkg -x $deb"
expected="./usr/bin/geoplait
./usr/bin/geoplait-merge
./usr/share/applications/org.geoplait.Geoplait.desktop
./usr/share/bash-completion/completions/geoplait-merge
./usr/share/doc/geoplait/changelog.gz
./usr/share/doc/geoplait/copyright
./usr/share/icons/hicolor/16x16/apps/geoplait.png
./usr/share/icons/hicolor/32x32/apps/geoplait.png
./usr/share/icons/hicolor/scalable/apps/geoplait.svg
./usr/share/man/man1/geoplait-merge.1.gz
./usr/share/man/man1/geoplait.1.gz
./usr/share/metainfo/org.geoplait.Geoplait.metainfo.xml"
actual=$(cd "$root" && find . ! -type d | LC_ALL=C sort)
[ "$actual" = "$expected" ] ||
  fail "the package holds other files:$(diff <(echo "$expected") <(echo "$actual"))"

# The dependencies are computed from the programs, not written by hand.
depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libstdc++6 libqt6widgets6; do
  [[ ", $depends," == *", $library "* || ", $depends," == *", $library,"* ]] ||
    fail "Depends lacks $library: $depends"
done
for field in Maintainer Description Section; do
  [ -n "$(dpkg-deb -f "$deb" "$field")" ] || fail "no $field field"
done
grep -q "^License: Expat$" "$root/usr/share/doc/geoplait/copyright" ||
  fail "the copyright file names no licence"
# The changelog and the AppStream releases are written by hand: they must name this version.
version=$(dpkg-deb -f "$deb" Version)
[ "$(zcat "$root/usr/share/doc/geoplait/changelog.gz" | head -n 1)" = \
  "geoplait ($version) unstable; urgency=medium" ] ||
  fail "the changelog does not begin with version $version"
grep -q "<release version=\"$version\"" \
  "$root/usr/share/metainfo/org.geoplait.Geoplait.metainfo.xml" ||
  fail "the AppStream metadata has no release $version"

# Errors fail; warnings and informational tags are shown.
lintian --fail-on error --display-info "$deb" || fail "lintian reports errors"

# Stripping keeps the version data in the program.
said=$("$root/usr/bin/geoplait-merge" --version | head -n 1)
[ "$said" = "geoplait-merge (Geoplait) $version" ] || fail "--version says: $said"
# man and bash-completion find their files where the package puts them.
page=$(MANPATH="$root/usr/share/man" man -w geoplait-merge)
[ "$page" = "$root/usr/share/man/man1/geoplait-merge.1.gz" ] || fail "man -w finds: $page"
registered=$(XDG_DATA_DIRS="$root/usr/share" bash -c '
  source /usr/share/bash-completion/bash_completion
  _completion_loader geoplait-merge
  complete -p geoplait-merge' 2>&1)
[ "$registered" = "complete -F _geoplait_merge geoplait-merge" ] ||
  fail "bash-completion does not load the completion: $registered"

echo "package: $(basename "$deb") checked"
