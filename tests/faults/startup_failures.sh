#!/usr/bin/env bash
# A program that can't open a window lets Qt and the display libraries say what they say, then
# adds one line of its own on why and exits with status 1: the platform, the cause and, for a
# missing Wayland plugin, the Debian package that brings it. "No display" only when none is
# named. Nothing is held back: a warning made fatal still shows before Qt's abort.
#   startup_failures.sh <kestrovani-puzzle>
set -u
program=$1

source "$(dirname "$0")/../support/testlib.sh"
kp_scratch
fail_details() { kp_show "$work/out" "program output"; }

# An X display number that no server answers on.
free_display=":$((900 + RANDOM % 90))"
while [ -e "/tmp/.X11-unix/X${free_display#:}" ] || [ -e "/tmp/.X${free_display#:}-lock" ]; do
  free_display=":$((900 + RANDOM % 90))"
done
# A private runtime folder holding no Wayland socket, and a socket name nobody serves there;
# and a file in the place of a socket, where nobody answers.
mkdir -m 700 "$work/run"
no_socket=kp-no-such-socket-$$
dead_socket=kp-dead-socket-$$
touch "$work/run/$dead_socket"

# A copy of the program whose Qt finds no plugins at all: qt.conf beside a program sets where
# Qt looks (QT_PLUGIN_PATH only adds folders to the one Qt was built with).
mkdir "$work/bin" "$work/no-plugins"
cp "$program" "$work/bin/"
printf '[Paths]\nPlugins = %s\n' "$work/no-plugins" >"$work/bin/qt.conf"
without_plugins=$work/bin/$(basename "$program")

# Runs <program> [VAR=value...] in an environment with no display but the one named; its
# output goes to $work/out and its status to $status.
run() {
  local binary=$1; shift
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_RUNTIME_DIR -u XDG_SESSION_TYPE \
      -u QT_LOGGING_RULES -u QT_DEBUG_PLUGINS -u WAYLAND_DEBUG -u QT_PLUGIN_PATH -u QT_FATAL_WARNINGS \
      -u QT_QPA_PLATFORM_PLUGIN_PATH -u QT_STYLE_OVERRIDE "$@" timeout 20 "$binary" "${arguments[@]}" >"$work/out" 2>&1
  status=$?
}

# check <case> <what the last line must say (extended regex)> <program> [VAR=value...]
# Qt's own fatal message shows, and after it the program's one line of cause.
arguments=()
check() {
  local expected=$2 binary=$3
  kp_case=$1
  shift 3
  run "$binary" "$@"
  local last
  last=$(tail -n 1 "$work/out")
  [ "$status" -eq 1 ] || fail "exit status $status, expected 1"
  grep -Eq "^kestrovani-puzzle: .*$expected" <<<"$last" || fail "the last line does not say /$expected/"
  [ "$(grep -c '^kestrovani-puzzle: ' "$work/out")" -eq 1 ] || fail "more than one line of cause"
  grep -q 'no Qt platform plugin could be initialized' "$work/out" || fail "Qt's own message is missing"
  [ "$expected" = "no display" ] || ! grep -q "no display" <<<"$last" || fail "says there is no display, though one is named"
  pass "$kp_case: status $status, \"$last\""
}

check "no display named" "no display" "$program"
check "X display nobody serves" \
  "platform xcb: cannot connect to X display \"$free_display\"" "$program" DISPLAY="$free_display"
check "X platform asked for, nobody serves" \
  "platform xcb: cannot connect to X display \"$free_display\"" "$program" DISPLAY="$free_display" QT_QPA_PLATFORM=xcb
check "Wayland platform asked for, nobody serves" \
  "platform wayland: cannot connect to Wayland display \"$no_socket\" \(no socket $work/run/$no_socket\)$" \
  "$program" WAYLAND_DISPLAY="$no_socket" XDG_RUNTIME_DIR="$work/run" QT_QPA_PLATFORM=wayland
check "Wayland display named alone, nobody serves" \
  "cannot open a window: platform wayland: cannot connect to Wayland display \"$no_socket\" \(no socket [^)]*\)$" \
  "$program" WAYLAND_DISPLAY="$no_socket" XDG_RUNTIME_DIR="$work/run"
check "Wayland display named by its path, nobody answers there" \
  "platform wayland: cannot connect to Wayland display \"$work/run/$dead_socket\" \(nobody answers at $work/run/$dead_socket\)$" \
  "$program" WAYLAND_DISPLAY="$work/run/$dead_socket"
check "Wayland and X displays named, nobody serves either" \
  "platform wayland: cannot connect to Wayland display \"$dead_socket\" \(nobody answers at [^)]*\); platform xcb: cannot connect to X display \"$free_display\"" \
  "$program" WAYLAND_DISPLAY="$dead_socket" XDG_RUNTIME_DIR="$work/run" DISPLAY="$free_display"
check "Wayland display nobody serves, no runtime folder" \
  "platform wayland: cannot connect to Wayland display \"$no_socket\" \(XDG_RUNTIME_DIR is not set\)" \
  "$program" WAYLAND_DISPLAY="$no_socket" QT_QPA_PLATFORM=wayland
check "a Wayland session with no display named" \
  "platform wayland: cannot connect to Wayland display \"wayland-0\" \(no socket $work/run/wayland-0\)$" \
  "$program" XDG_SESSION_TYPE=wayland XDG_RUNTIME_DIR="$work/run"
check "a platform that does not exist" \
  "platform nosuch: no plugin of that name is installed \(installed: .*xcb" \
  "$program" QT_QPA_PLATFORM=nosuch DISPLAY="$free_display"
arguments=(-platform nosuch)
check "a platform that does not exist, asked for by -platform" \
  "platform nosuch: no plugin of that name is installed \(installed: .*xcb" \
  "$program" DISPLAY="$free_display"
arguments=()
check "X plugin missing" \
  "platform xcb: no plugin of that name is installed \(installed: none\)" \
  "$without_plugins" DISPLAY="$free_display"
check "Wayland plugin missing, Wayland display named alone" \
  "platform wayland: its plugin is not installed \(Debian package qt6-wayland\)" \
  "$without_plugins" WAYLAND_DISPLAY="$no_socket" XDG_RUNTIME_DIR="$work/run"
check "Wayland plugin missing, Wayland platform asked for" \
  "platform wayland: its plugin is not installed \(Debian package qt6-wayland\)$" \
  "$without_plugins" WAYLAND_DISPLAY="$no_socket" XDG_RUNTIME_DIR="$work/run" QT_QPA_PLATFORM=wayland

# A warning made fatal ends the program with Qt's abort, not the line of cause, and the
# warning shows. The warning is QApplication's about a style that does not exist: Qt gives it
# once the platform (offscreen) has started, so a start with no window is not what ended the
# program. A runtime folder of its own keeps Qt from warning about that first.
kp_case="a warning made fatal"
run "$program" QT_FATAL_WARNINGS=1 QT_QPA_PLATFORM=offscreen QT_STYLE_OVERRIDE=kp-no-such-style XDG_RUNTIME_DIR="$work/run"
[ "$status" -eq 134 ] || fail "exit status $status, expected Qt's abort (134)"
grep -q "invalid style override 'kp-no-such-style'" "$work/out" || fail "Qt's warning about the style does not show"
! grep -q '^kestrovani-puzzle: ' "$work/out" || fail "a line of cause, though a platform started"
pass "$kp_case: status $status, \"$(head -n 1 "$work/out")\""
