#!/usr/bin/env bash
# Plays the real program under Xvfb: the window appears with its caption and size, the board
# and buttons show, a click moves a piece and counts it, and Exit then Exit ends the program
# with status 0 and no window left. Screenshots are checked pixel by pixel.
#   play.sh <kestrovani-puzzle> <labelreference>
set -u

program=$1
reference=$2

source "$(dirname "$0")/../support/xsession.sh"
kp_under_xvfb "$0" "$@"

kp_scratch
fail() {
  echo "FAIL: $*"
  # What the program printed (a sanitizer report, say) tells why.
  [ -s "$work/out.txt" ] && { echo "--- program output:"; cat "$work/out.txt"; }
  exit 1
}
pass() { echo "ok: $*"; }

# How many pixels of the label area of a screenshot differ from the reference drawing of $2.
label_difference() {
  local shot=$1 text=$2 rx ry rw rh
  read -r rx ry rw rh < <("$reference" "$text" "$work/ref.png") || fail "labelreference"
  convert "$shot" -crop "${rw}x${rh}+$((x + rx))+$((y + ry))" +repage "$work/label.png"
  compare -metric AE -fuzz 10% "$work/label.png" "$work/ref.png" null: 2>&1 | cut -d' ' -f1
}

"$program" >"$work/out.txt" 2>&1 &
pid=$!

puzzle=$(wait_for_window "  Kestrovani Puzzle ®")
[ -n "$puzzle" ] || fail "the puzzle window did not appear with its caption"
pass "caption"
read -r x y w h < <(client_area "$puzzle")
[ "$w" = 319 ] && [ "$h" = 195 ] || fail "client area ${w}x${h}, not 319x195"
pass "client area 319x195"
xprop -id "$puzzle" _NET_WM_STATE | grep -q _NET_WM_STATE_SKIP_TASKBAR || fail "no skip-taskbar state"
pass "kept off the task bar"

sleep 0.5
import -window root "$work/start.png"
is_red "$(pixel "$work/start.png" $((x + 161)) $((y + 161)))" || fail "cell 8 is not the red blank"
[ "$(pixel "$work/start.png" $((x + 220)) $((y + 131)))" = "224,224,224" ] || fail "Restart is not light grey"
[ "$(pixel "$work/start.png" $((x + 228)) $((y + 163)))" = "224,224,224" ] || fail "Exit is not light grey"
[ "$(label_difference "$work/start.png" "Moves 0")" -le 5 ] || fail "the label does not read Moves 0"
pass "start: red blank at cell 8, grey buttons, Moves 0"

xdotool mousemove $((x + 97)) $((y + 161)) click 1
sleep 0.7
import -window root "$work/moved.png"
is_red "$(pixel "$work/moved.png" $((x + 97)) $((y + 161)))" || fail "cell 7 did not turn red"
is_red "$(pixel "$work/moved.png" $((x + 161)) $((y + 161)))" && fail "cell 8 is still red"
ones=$(label_difference "$work/moved.png" "Moves 1")
zeros=$(label_difference "$work/moved.png" "Moves 0")
[ "$ones" -le 5 ] && [ "$zeros" -gt 5 ] || fail "the label does not read Moves 1 (differs by $ones from it, $zeros from Moves 0)"
pass "click on cell 7: the blank moved there and the label reads Moves 1"

xdotool mousemove $((x + 256)) $((y + 172)) click 1
farewell=$(wait_for_window " Kestrovani Puzzle ®")
[ -n "$farewell" ] || fail "Exit did not show the farewell window"
[ -z "$(window_named "  Kestrovani Puzzle ®")" ] || fail "the puzzle window is still shown"
read -r fx fy fw fh < <(client_area "$farewell")
[ "$fw" = 199 ] && [ "$fh" = 242 ] || fail "farewell client area ${fw}x${fh}, not 199x242"
pass "Exit: the puzzle window hidden, the farewell window shown"

xdotool mousemove $((fx + 100)) $((fy + 220)) click 1
wait_for_exit "$pid"; status=$exit_status
[ -n "$status" ] || fail "the program did not end"
pid=
[ "$status" = 0 ] || fail "exit status $status"
[ -z "$(xdotool search --name Kestrovani 2>/dev/null)" ] || fail "a window stayed behind"
[ -s "$work/out.txt" ] && fail "the program printed: $(cat "$work/out.txt")"
pass "farewell Exit: status 0, no window left, nothing printed"
