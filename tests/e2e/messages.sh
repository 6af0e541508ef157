#!/usr/bin/env bash
# The program prints nothing in normal play, even where Qt has something to say (no sound
# server, a scaled screen), yet Qt's own notices still show (one that Qt 6.4 and 6.8 both give:
# a style asked for that does not exist) and QT_LOGGING_RULES still lets a quietened category
# speak. Normal play: a move, the logo's tool tip, Exit, and the farewell window's Exit.
#   messages.sh <kestrovani-puzzle>
set -u
program=$1

source "$(dirname "$0")/../support/xsession.sh"
kp_under_xvfb "$0" "$@"

kp_scratch
fail_details() { [ ! -s "$work/out.txt" ] || { echo "--- program output:"; head -20 "$work/out.txt"; }; }

# Plays once with these extra variables; the program's output is left in $work/out.txt.
play() {
  # A session as on a desktop, with its runtime folder, but no sound server.
  mkdir -p -m 700 "$work/runtime"
  env -u QT_LOGGING_RULES -u QT_STYLE_OVERRIDE XDG_RUNTIME_DIR="$work/runtime" PULSE_SERVER="unix:$work/no-pulse/native" \
    PULSE_RUNTIME_PATH="$work/no-pulse" "$@" "$program" >"$work/out.txt" 2>&1 &
  pid=$!
  local puzzle x y w h scale farewell fx fy fw fh
  puzzle=$(wait_for_window "  Kestrovani Puzzle ®")
  [ -n "$puzzle" ] || fail "$*: the puzzle window did not appear"
  read -r x y w h < <(client_area "$puzzle")
  scale=$((w / 319))  # 2 with QT_SCALE_FACTOR=2
  xdotool mousemove $((x + 97 * scale)) $((y + 161 * scale)) click 1
  # Resting on the logo opens its tool tip, a second window of the program.
  xdotool mousemove $((x + 257 * scale)) $((y + 49 * scale))
  kp_poll 30 two_windows_shown || fail "$*: no tool tip over the logo"
  xdotool mousemove $((x + 256 * scale)) $((y + 172 * scale)) click 1
  farewell=$(wait_for_window " Kestrovani Puzzle ®")
  [ -n "$farewell" ] || fail "$*: Exit did not show the farewell window"
  read -r fx fy fw fh < <(client_area "$farewell")
  xdotool mousemove $((fx + 100 * scale)) $((fy + 220 * scale)) click 1
  wait_for_exit "$pid"
  [ "$exit_status" = 0 ] || fail "$*: the program did not end with status 0 (${exit_status:-still running})"
  pid=
}

two_windows_shown() { [ "$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | wc -l)" -ge 2 ]; }

# <case> <what the output must hold: an extended regex, or nothing for no output> [VAR=value...]
check() {
  local name=$1 expected=$2; shift 2
  play "$@"
  if [ -z "$expected" ]; then
    [ -s "$work/out.txt" ] && fail "$name: printed something in normal play"
  else
    grep -Eq "$expected" "$work/out.txt" || fail "$name: nothing matching /$expected/ printed"
  fi
  pass "$name"
}

check "normal play prints nothing" ""
check "normal play on a screen scaled twice prints nothing" "" QT_SCALE_FACTOR=2
check "a style that does not exist is told so" \
  "^QApplication: invalid style override 'kp-no-such-style'" QT_STYLE_OVERRIDE=kp-no-such-style
check "QT_LOGGING_RULES lets the window system's categories speak" \
  "^qt\.qpa\.[a-z.]+: " QT_LOGGING_RULES="qt.qpa.*=true"
