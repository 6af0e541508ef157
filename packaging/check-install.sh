#!/usr/bin/env bash
# Installs the build into a scratch folder (DESTDIR, prefix /usr) and checks what a Linux
# desktop expects there: the program folder with its sounds, the link in games/, the menu
# entry, the hicolor icons and the AppStream data, validated by the desktop's own tools, the
# entry matched to the window the installed program shows, and the manual page, changelog and
# copyright a Debian package carries.
# Usage: check-install.sh <cmake> <build folder> <scratch folder>; the layout comes in KP_*.
set -uo pipefail
cmake=$1 build=$2 scratch=$3
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

if ! command -v dpkg >/dev/null; then
  echo "SKIP: dpkg is missing: the install layout (/usr/games, /usr/lib/<package>) is Debian's"
  exit 77
fi
for tool in desktop-file-validate appstreamcli man dpkg-parsechangelog xvfb-run xdotool xprop; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/test installs it)"; exit 1; }
done

rm -rf "$scratch"
if ! DESTDIR="$scratch" "$cmake" --install "$build" --prefix /usr >"$scratch.log" 2>&1; then
  cat "$scratch.log"; echo "FAIL: cmake --install"; exit 1
fi
root=$scratch/usr
program=$root/$KP_PROGRAM_DIR/$KP_PROGRAM
link=$root/$KP_LINK_DIR/$KP_PROGRAM
desktop=$root/$KP_DATADIR/applications/$KP_APP_ID.desktop
metainfo=$root/$KP_DATADIR/metainfo/$KP_APP_ID.metainfo.xml
manpage=$root/$KP_MANDIR/man6/$KP_PROGRAM.6.gz
changelog=$root/$KP_DOC_DIR/changelog.gz
copyright=$root/$KP_DOC_DIR/copyright

# Exactly these files, nothing left out and nothing stray.
expected=("$KP_PROGRAM_DIR/$KP_PROGRAM" "$KP_LINK_DIR/$KP_PROGRAM"
          "$KP_DATADIR/applications/$KP_APP_ID.desktop" "$KP_DATADIR/metainfo/$KP_APP_ID.metainfo.xml"
          "$KP_MANDIR/man6/$KP_PROGRAM.6.gz" "$KP_DOC_DIR/changelog.gz" "$KP_DOC_DIR/copyright")
for s in $KP_SOUNDS; do expected+=("$KP_PROGRAM_DIR/$s"); done
for n in $KP_ICON_SIZES; do expected+=("$KP_DATADIR/icons/hicolor/${n}x${n}/apps/$KP_APP_ID.png"); done
want=$(printf '%s\n' "${expected[@]}" | sort)
got=$(cd "$root" && find . \( -type f -o -type l \) | sed 's|^\./||' | sort)
[ "$want" = "$got" ] || fail "installed files differ from the layout:
$(diff <(echo "$want") <(echo "$got"))"

# The program folder: the executable with both sounds beside it.
[ -x "$program" ] && [ "$(head -c4 "$program" | od -An -c | tr -d ' ')" = '177ELF' ] \
  || fail "$KP_PROGRAM_DIR/$KP_PROGRAM is no executable ELF file"
[ -n "$KP_SOUNDS" ] || fail "no sounds named"
for s in $KP_SOUNDS; do
  f=$root/$KP_PROGRAM_DIR/$s
  [ "$(head -c4 "$f" 2>/dev/null)" = RIFF ] && [ "$(tail -c+9 "$f" | head -c4)" = WAVE ] \
    || fail "$KP_PROGRAM_DIR/$s is no WAV file"
done

# The link: relative, so the tree moves with DESTDIR and the package, and leading to the
# program, whose real folder is where the sounds are found.
if [ -L "$link" ]; then
  case $(readlink "$link") in /*) fail "the link in $KP_LINK_DIR is absolute: $(readlink "$link")" ;; esac
  [ "$(realpath "$link")" = "$(realpath "$program")" ] || fail "the link leads to $(realpath -m "$link")"
else
  fail "$KP_LINK_DIR/$KP_PROGRAM is not a symlink"
fi

# The menu entry: valid, a logic game, no arguments, the installed icon.
desktop-file-validate "$desktop" || fail "desktop-file-validate"
key() { sed -n "s/^$1=//p" "$desktop"; }
for category in Game LogicGame; do
  case ";$(key Categories)" in *";$category;"*) ;; *) fail "$category is not among the categories $(key Categories)" ;; esac
done
[ "$(key Exec)" = "$KP_PROGRAM" ] || fail "Exec is \"$(key Exec)\", not the bare program name"
[ "$(key Icon)" = "$KP_APP_ID" ] || fail "Icon is \"$(key Icon)\""
[ "$(key Name)" = "$KP_NAME" ] || fail "Name is \"$(key Name)\", not \"$KP_NAME\""

# The entry names the class the installed program's window has in WM_CLASS: GNOME and KDE on
# X11 match the window to the entry by it (and on Wayland by the app_id, the entry's id). The
# program runs from its link, as the menu starts it, on a virtual display of its own; its
# sound goes to a socket nobody serves.
# xvfb-run is a POSIX shell script, which passes on no bash function: the steps go as text.
window_class='
  "$1" >"$2" 2>&1 &
  pid=$! id="" tries=0
  while [ -z "$id" ] && ((tries++ < 150)); do
    sleep 0.2
    id=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -1)
  done
  [ -n "$id" ] && xprop -id "$id" WM_CLASS | sed -n "s/^WM_CLASS(STRING) = \"[^\"]*\", \"\([^\"]*\)\"\$/\1/p"
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  exit 0'
class=$(QT_QPA_PLATFORM=xcb PULSE_SERVER="unix:$scratch/no-sound-server" \
        xvfb-run -a -s "-screen 0 640x480x24 -noreset" bash -c "$window_class" - "$link" "$scratch.program.log")
if [ -z "$class" ]; then
  fail "the installed program showed no window with a WM_CLASS within 30 s: $(cat "$scratch.program.log")"
elif [ "$(key StartupWMClass)" != "$class" ]; then
  fail "StartupWMClass is \"$(key StartupWMClass)\", but the window's class is \"$class\""
fi

# The icons: PNG images of their folder's size.
for n in $KP_ICON_SIZES; do
  f=$root/$KP_DATADIR/icons/hicolor/${n}x${n}/apps/$KP_APP_ID.png
  size=$(od -An -tu1 -j16 -N8 "$f" 2>/dev/null | awk '{print $3*256+$4 "x" $7*256+$8}')
  [ "$(head -c4 "$f" 2>/dev/null | tail -c3)" = PNG ] && [ "$size" = "${n}x${n}" ] \
    || fail "icon ${n}x${n} is ${size:-missing}"
done

# The AppStream data: valid, with a description and a screenshot, launching the menu entry.
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate"
grep -q '<description>' "$metainfo" || fail "metainfo has no description"
grep -q '<screenshot ' "$metainfo" || fail "metainfo has no screenshot"
grep -q "<launchable type=\"desktop-id\">$KP_APP_ID.desktop</launchable>" "$metainfo" \
  || fail "metainfo launches no $KP_APP_ID.desktop"

grep -q "<release version=\"$KP_VERSION\" date=\"$KP_RELEASE_DATE\"" "$metainfo" \
  || fail "metainfo has no release $KP_VERSION of $KP_RELEASE_DATE"

# The manual page and the changelog: compressed without name or time stamp (gzip -n), so the
# same sources give the same package.
for f in "$manpage" "$changelog"; do
  # The gzip header: magic 1f 8b, method 8, flags (no file name), then a zero time stamp.
  [ "$(od -An -tx1 -N8 "$f" 2>/dev/null | tr -d ' \n')" = 1f8b080000000000 ] \
    || fail "${f#"$root"/} is not compressed with gzip -n"
done
# The manual page renders, with no warning from groff, the way lintian and man read it.
warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$manpage" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "the manual page has warnings: $warnings"
page=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$manpage" 2>/dev/null | col -b)
for words in "KESTROVANI-PUZZLE(6)" "$KP_RELEASE_DATE" "$KP_NAME $KP_VERSION" "$KP_PROGRAM - $KP_DESCRIPTION" \
             "/usr/$KP_PROGRAM_DIR/$KP_PROGRAM" $(printf "/usr/$KP_PROGRAM_DIR/%s " $KP_SOUNDS) \
             "EXIT STATUS" "Arrow keys"; do
  grep -Fq -- "$words" <<<"$page" || fail "the manual page does not show \"$words\""
done
# The changelog: a Debian entry for this version, dated the release day.
entry() { zcat "$changelog" | dpkg-parsechangelog -l - -S "$1" 2>&1; }
[ "$(entry Version)" = "$KP_VERSION" ] || fail "the changelog's version is $(entry Version)"
[ "$(entry Date)" = "$(LC_ALL=C date -u -d "$KP_RELEASE_DATE 12:00" '+%a, %d %b %Y %H:%M:%S +0000')" ] \
  || fail "the changelog is dated $(entry Date), not $KP_RELEASE_DATE"
[ "$(entry Maintainer)" = "$KP_MAINTAINER" ] || fail "the changelog is signed by $(entry Maintainer)"
# The copyright: in the machine-readable format (lintian reads the rest of it).
[ "$(head -1 "$copyright" 2>/dev/null)" = "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ] \
  || fail "the copyright file is not in the machine-readable format"

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed; the installed tree is in $scratch"
  exit 1
fi
echo "installed layout under $scratch: ${#expected[@]} files, all checks passed"
