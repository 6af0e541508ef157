#!/usr/bin/env bash
# Plays the real program by keyboard alone under a window manager (openbox), as a player who
# never touches the mouse: the puzzle window has the focus from the start, an arrow slides a
# piece, Tab and Enter reach Exit, and Space on the farewell window ends the program with
# status 0. Window managers that hold the focus back from windows kept off the task bar must
# still give it to ours.
#   keyboard.sh <kestrovani-puzzle>
set -u
program=$1

source "$(dirname "$0")/../support/xsession.sh"
command -v openbox >/dev/null || { echo "SKIP: openbox is not installed (scripts/test installs it)"; exit 77; }
kp_under_xvfb "$0" "$@"

kp_scratch
fail() { echo "FAIL: $*"; [ -s "$work/out.txt" ] && { echo "--- program output:"; cat "$work/out.txt"; }; exit 1; }
pass() { echo "ok: $*"; }

openbox >/dev/null 2>&1 &
wm=$!
kp_wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
kp_poll 10 kp_wm_ready || fail "openbox did not take the screen"

"$program" >"$work/out.txt" 2>&1 &
pid=$!
puzzle=$(wait_for_window "  Kestrovani Puzzle ®") || fail "no puzzle window"
kp_focused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }
kp_poll 10 kp_focused "$puzzle" || fail "the puzzle window did not get the focus"
pass "the puzzle window has the focus"

read -r x y _ _ < <(client_area "$puzzle")
# The blank starts on the last cell; Right slides the piece left of it, on cell 7, into it.
xdotool key Right
wait_for_pixel $((x + 97)) $((y + 161)) is_red >/dev/null || fail "Right did not slide cell 7's piece into the blank"
wait_for_pixel $((x + 161)) $((y + 161)) "not is_red" >/dev/null || fail "the last cell is still the blank"
pass "Right slid the piece left of the blank"

# Restart comes first in the tab order, then Exit; Enter presses the focused button.
xdotool key Tab Return
farewell=$(wait_for_window " Kestrovani Puzzle ®") || fail "Tab and Enter did not reach Exit"
kp_poll 10 kp_focused "$farewell" || fail "the farewell window did not get the focus"
pass "Tab and Enter pressed Exit; the farewell window has the focus"

xdotool key space
wait_for_exit "$pid"
[ "$exit_status" = 0 ] || fail "Space on the farewell window's Exit did not end the program (${exit_status:-still running})"
pid=
kill "$wm" 2>/dev/null
[ -s "$work/out.txt" ] && fail "the program printed something"
pass "Space ended the program with status 0"
