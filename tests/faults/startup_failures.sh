#!/usr/bin/env bash
# A program that can't open a window says why in one line and exits non-zero: the platform,
# the cause and, for a missing plugin, the Debian package that brings it. "No display" only
# when none is named. Nothing of Qt's or the display libraries' own complaints shows.
#   startup_failures.sh <kestrovani-puzzle>
set -u
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# An X display number that no server answers on.
free_display=":$((900 + RANDOM % 90))"
while [ -e "/tmp/.X11-unix/X${free_display#:}" ] || [ -e "/tmp/.X${free_display#:}-lock" ]; do
  free_display=":$((900 + RANDOM % 90))"
done
# A private runtime folder holding no Wayland socket, and a socket name nobody serves there.
mkdir -m 700 "$work/run"
no_socket=kp-no-such-socket-$$

# A copy of the program whose Qt finds no plugins at all: qt.conf beside a program sets where
# Qt looks (QT_PLUGIN_PATH only adds folders to the one Qt was built with).
mkdir "$work/bin" "$work/no-plugins"
cp "$program" "$work/bin/"
printf '[Paths]\nPlugins = %s\n' "$work/no-plugins" >"$work/bin/qt.conf"
without_plugins=$work/bin/$(basename "$program")

failures=0
# check <case> <what the one line must say (extended regex)> <program> [VAR=value...]
check() {
  local name=$1 expected=$2 binary=$3; shift 3
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_RUNTIME_DIR -u XDG_SESSION_TYPE \
      -u QT_LOGGING_RULES -u QT_DEBUG_PLUGINS -u WAYLAND_DEBUG -u QT_PLUGIN_PATH \
      -u QT_QPA_PLATFORM_PLUGIN_PATH "$@" timeout 20 "$binary" >"$work/out" 2>&1
  local status=$? lines
  lines=$(wc -l <"$work/out")
  if [ "$status" -eq 0 ] || [ "$status" -eq 124 ] || [ "$status" -ge 128 ]; then
    echo "FAIL ($name): exit status $status, expected a plain failure"; cat "$work/out"
    failures=$((failures + 1))
  elif [ "$lines" -ne 1 ] || ! grep -Eq "^kestrovani-puzzle: .*$expected" "$work/out"; then
    echo "FAIL ($name): expected one line saying /$expected/, got $lines:"; cat "$work/out"
    failures=$((failures + 1))
  elif [ "$expected" != "no display" ] && grep -q "no display" "$work/out"; then
    echo "FAIL ($name): says there is no display, though one is named:"; cat "$work/out"
    failures=$((failures + 1))
  else
    echo "ok: $name: status $status, \"$(cat "$work/out")\""
  fi
}

check "no display named" "no display" "$program"
check "X display nobody serves" \
  "platform xcb: cannot connect to X display \"$free_display\"" "$program" DISPLAY="$free_display"
check "X platform asked for, nobody serves" \
  "platform xcb: cannot connect to X display \"$free_display\"" "$program" DISPLAY="$free_display" QT_QPA_PLATFORM=xcb
check "Wayland platform asked for, nobody serves" \
  "platform wayland: cannot connect to Wayland display \"$no_socket\" \(No such file or directory\)$" \
  "$program" WAYLAND_DISPLAY="$no_socket" XDG_RUNTIME_DIR="$work/run" QT_QPA_PLATFORM=wayland
check "Wayland display named alone, nobody serves" \
  "platform wayland: cannot connect to Wayland display \"$no_socket\"" \
  "$program" WAYLAND_DISPLAY="$no_socket" XDG_RUNTIME_DIR="$work/run"
check "Wayland display nobody serves, no runtime folder" \
  "platform wayland: cannot connect to Wayland display \"$no_socket\" \(.*XDG_RUNTIME_DIR is not set\)" \
  "$program" WAYLAND_DISPLAY="$no_socket" QT_QPA_PLATFORM=wayland
check "a platform that does not exist" \
  "platform nosuch: Qt has no platform plugin of that name \(the installed ones: .*xcb" \
  "$program" QT_QPA_PLATFORM=nosuch DISPLAY="$free_display"
check "X plugin missing" \
  "platform xcb: its plugin is not installed \(Debian package libqt6gui6\)" \
  "$without_plugins" DISPLAY="$free_display"
check "Wayland plugin missing, Wayland display named alone" \
  "platform wayland: its plugin is not installed \(Debian package qt6-wayland\)" \
  "$without_plugins" WAYLAND_DISPLAY="$no_socket" XDG_RUNTIME_DIR="$work/run"
check "Wayland plugin missing, Wayland platform asked for" \
  "platform wayland: its plugin is not installed \(Debian package qt6-wayland\)$" \
  "$without_plugins" WAYLAND_DISPLAY="$no_socket" XDG_RUNTIME_DIR="$work/run" QT_QPA_PLATFORM=wayland

[ "$failures" -eq 0 ]
