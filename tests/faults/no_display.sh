#!/usr/bin/env bash
# Started without a display, the program says so in one line and exits non-zero, for every
# way a display can be missing: none named, one that nobody serves, one the platform can't use.
#   no_display.sh <kestrovani-puzzle>
set -u
program=$1
out=$(mktemp)
trap 'rm -f "$out"' EXIT

# An X display number that no server answers on.
free_display=":$((900 + RANDOM % 90))"
while [ -e "/tmp/.X11-unix/X${free_display#:}" ]; do free_display=":$((900 + RANDOM % 90))"; done

failures=0
check() {  # <case name> <env assignments...>
  local name=$1; shift
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@" timeout 20 "$program" >"$out" 2>&1
  local status=$? lines
  lines=$(wc -l <"$out")
  if [ "$status" -eq 0 ] || [ "$status" -eq 124 ] || [ "$status" -ge 128 ]; then
    echo "FAIL ($name): exit status $status, expected a plain failure"; failures=$((failures + 1))
  elif [ "$lines" -ne 1 ] || ! grep -q 'no display' "$out"; then
    echo "FAIL ($name): expected one line about the display, got:"; cat "$out"; failures=$((failures + 1))
  else
    echo "ok: $name: status $status, \"$(cat "$out")\""
  fi
}

check "no display named"
check "display nobody serves" DISPLAY="$free_display"
check "X platform asked for, nobody serves" DISPLAY="$free_display" QT_QPA_PLATFORM=xcb
check "Wayland display nobody serves" WAYLAND_DISPLAY=kp-no-such-socket QT_QPA_PLATFORM=wayland

[ "$failures" -eq 0 ]
