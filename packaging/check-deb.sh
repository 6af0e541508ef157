#!/usr/bin/env bash
# Builds the .deb with CPack and checks it: its dependencies (the package of every library the
# program links, Qt's among them, as dpkg-shlibdeps finds them, the sound server client and WAV
# libraries it loads, the font, and no media framework), its maintainer
# and recommendations, its files, the program's hardening, and that it would install on this
# system.
# Usage: check-deb.sh <cpack> <build folder> <scratch folder>; the layout comes in KP_*.
set -uo pipefail
cpack=$1 build=$2 scratch=$3
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

if ! command -v dpkg >/dev/null || ! command -v dpkg-deb >/dev/null; then
  echo "SKIP: dpkg is missing: no Debian package can be built or checked here"
  exit 77
fi
command -v dpkg-shlibdeps >/dev/null || { echo "FAIL: dpkg-shlibdeps is missing (dpkg-dev; scripts/test installs it)"; exit 1; }

rm -rf "$scratch"
mkdir -p "$scratch"
if ! (cd "$build" && "$cpack" -G DEB -B "$scratch") >"$scratch/cpack.log" 2>&1; then
  cat "$scratch/cpack.log"; echo "FAIL: cpack"; exit 1
fi
debs=("$scratch"/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "FAIL: cpack made ${#debs[@]} packages"; exit 1; }
deb=${debs[0]}
echo "package: $deb"
dpkg-deb -f "$deb"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = "$KP_PROGRAM" ] || fail "package name $(field Package)"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "architecture $(field Architecture)"
[ "$(field Section)" = games ] || fail "section $(field Section)"
[ "$(field Maintainer)" = "$KP_MAINTAINER" ] || fail "maintainer $(field Maintainer), not $KP_MAINTAINER"
recommends=$(field Recommends)
for rec in xdg-utils "$KP_WAYLAND_PLUGIN_PACKAGE"; do
  grep -Eq "(^|, )$rec( |,|$)" <<<"$recommends" || fail "Recommends lacks $rec: $recommends"
done
[ "$(field Description | head -1)" = "$KP_DESCRIPTION" ] || fail "description $(field Description | head -1)"
depends=$(field Depends)
# The package names alone, one a line: no versions, alternatives apart, no architecture.
depends_names=$(tr ',|' '\n\n' <<<"$depends" | sed -E 's/\(.*\)//; s/[[:space:]]//g; s/:.*//')
dpkg-deb -x "$deb" "$scratch/unpacked"
program=$scratch/unpacked/usr/$KP_PROGRAM_DIR/$KP_PROGRAM
# The installed package that has a library of this architecture, by soname. Package names
# follow the distribution, not the soname (Debian 13's libqt6core6t64 has libQt6Core.so.6).
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null)
owner_of() {
  dpkg -S "*/$multiarch/$1" 2>/dev/null | awk -F': ' '$2 ~ /^\// { sub(/:.*/, "", $1); print $1; exit }'
}
# The libraries the program links, and those it loads by soname: each comes from a package
# that Depends names.
command -v objdump >/dev/null || { echo "FAIL: objdump is missing (binutils; dpkg-shlibdeps needs it too)"; exit 1; }
linked=$(objdump -p "$program" | awk '$1 == "NEEDED" { print $2 }')
grep -q '^libQt6Core\.so\.' <<<"$linked" || fail "the packaged program does not link Qt: $(echo $linked)"
library_packages=()
for soname in $linked $KP_SOUND_LIBRARIES; do
  owner=$(owner_of "$soname")
  [ -n "$owner" ] && library_packages+=("$owner") && echo "$soname: $owner" || fail "no installed package has $soname"
done
for dep in fonts-liberation2 "${library_packages[@]}"; do
  grep -Fxq -- "$dep" <<<"$depends_names" || fail "Depends lacks $dep: $depends"
done
# The sound goes straight to the sound server: no media framework comes along.
for dep in libqt6multimedia6 libavcodec libavformat libgstreamer; do
  grep -Eq "(^|, )$dep" <<<"$depends" && fail "Depends names $dep: $depends"
done

# The files, as the install rules lay them out under /usr.
listing=$(dpkg-deb -c "$deb" | awk '{ $1=$2=$3=$4=$5=""; sub(/^ +/, ""); print }')
need=("./usr/$KP_PROGRAM_DIR/$KP_PROGRAM"
      "./usr/$KP_LINK_DIR/$KP_PROGRAM -> ../$KP_PROGRAM_DIR/$KP_PROGRAM"
      "./usr/$KP_DATADIR/applications/$KP_APP_ID.desktop"
      "./usr/$KP_DATADIR/metainfo/$KP_APP_ID.metainfo.xml"
      "./usr/$KP_MANDIR/man6/$KP_PROGRAM.6.gz"
      "./usr/$KP_DOC_DIR/changelog.gz" "./usr/$KP_DOC_DIR/copyright")
for s in $KP_SOUNDS; do need+=("./usr/$KP_PROGRAM_DIR/$s"); done
for n in $KP_ICON_SIZES; do need+=("./usr/$KP_DATADIR/icons/hicolor/${n}x${n}/apps/$KP_APP_ID.png"); done
for f in "${need[@]}"; do
  grep -Fxq -- "$f" <<<"$listing" || fail "the package lacks $f"
done

# The program as packaged: hardened like Debian's own (every symbol bound at start-up, the
# relocations then read-only) and stripped, the compilers' notes in .comment included.
if command -v readelf >/dev/null; then
  readelf -d "$program" | grep -Eq '\(FLAGS\).*BIND_NOW' || fail "the program is not linked with -z now"
  readelf -lW "$program" | grep -q GNU_RELRO || fail "the program is not linked with -z relro"
  sections=$(readelf -SW "$program")
  grep -q '\.symtab' <<<"$sections" && fail "the program is not stripped"
  grep -q '\.comment' <<<"$sections" && fail "the program keeps its .comment section"
else
  echo "note: no readelf (binutils), so the program's hardening is not checked"
fi

# Would it install here? apt resolves its dependencies against this system's packages and
# simulates the install without changing anything.
if command -v apt-get >/dev/null; then
  apt-get install -s -q "$deb" >"$scratch/simulate.log" 2>&1 \
    && grep -q "^Conf $KP_PROGRAM " "$scratch/simulate.log" \
    || { cat "$scratch/simulate.log"; fail "apt-get cannot install the package"; }
else
  echo "note: no apt-get, so the simulated install is left out"
fi

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "package checks passed"
