#!/usr/bin/env bash
# Plays the real program under Xvfb: the window appears with its caption and size, the board
# and buttons show, a click moves a piece and counts it, and Exit then Exit ends the program
# with status 0 and no window left. Screenshots are checked pixel by pixel, taken again and
# again until the expected screen shows or its deadline passes. The program's sound goes to
# a private socket that no server serves.
#   play.sh <kestrovani-puzzle> <labelreference>
set -u

program=$1
reference=$2

source "$(dirname "$0")/../support/xsession.sh"
kp_under_xvfb "$0" "$@"

kp_scratch
# What the program printed (a sanitizer report, say) tells why.
fail_details() { kp_show "$work/out.txt" "program output"; }

# The move label as the window draws "Moves 0" and "Moves 1", each with its rectangle in the
# client area ("x y width height"), drawn once up front.
"$reference" "Moves 0" "$work/moves0.png" >"$work/moves0.rect" || fail "labelreference Moves 0"
"$reference" "Moves 1" "$work/moves1.png" >"$work/moves1.rect" || fail "labelreference Moves 1"

# How many pixels of the label area of a screenshot differ from the reference drawing named.
#   label_difference <screenshot> moves0|moves1
label_difference() {
  local rx ry rw rh
  read -r rx ry rw rh <"$work/$2.rect"
  convert "$1" -crop "${rw}x${rh}+$((x + rx))+$((y + ry))" +repage "$work/label.png"
  compare -metric AE -fuzz 10% "$work/label.png" "$work/$2.png" null: 2>&1 | cut -d' ' -f1
}

# Checks of a screenshot for wait_for_screen: each prints what is wrong, or nothing.
start_shown() {
  is_red "$(pixel "$1" $((x + 161)) $((y + 161)))" || { echo "cell 8 is not the red blank"; return; }
  [ "$(pixel "$1" $((x + 220)) $((y + 131)))" = "224,224,224" ] || { echo "Restart is not light grey"; return; }
  [ "$(pixel "$1" $((x + 228)) $((y + 163)))" = "224,224,224" ] || { echo "Exit is not light grey"; return; }
  [ "$(label_difference "$1" moves0)" -le 5 ] || echo "the label does not read Moves 0"
}
moved_shown() {
  is_red "$(pixel "$1" $((x + 97)) $((y + 161)))" || { echo "cell 7 did not turn red"; return; }
  is_red "$(pixel "$1" $((x + 161)) $((y + 161)))" && { echo "cell 8 is still red"; return; }
  local ones zeros
  ones=$(label_difference "$1" moves1)
  zeros=$(label_difference "$1" moves0)
  [ "$ones" -le 5 ] && [ "$zeros" -gt 5 ] \
    || echo "the label does not read Moves 1 (differs by $ones from it, $zeros from Moves 0)"
}
skip_taskbar_set() { xprop -id "$1" _NET_WM_STATE | grep -q _NET_WM_STATE_SKIP_TASKBAR; }

"$program" >"$work/out.txt" 2>&1 &
pid=$!

puzzle=$(wait_for_window "  Kestrovani Puzzle ®" 20) || fail "the puzzle window did not appear with its caption"
pass "caption"
# Its cues go to the session's private socket, never to the desktop's sound server.
tr '\0' '\n' <"/proc/$pid/environ" | grep -Fqx "PULSE_SERVER=unix:$kp_session_dir/no-server" \
  || fail "the program's sound is not pointed at the private socket"
pass "sound pointed at a private socket"
read -r x y w h < <(client_area "$puzzle")
[ "$w" = 319 ] && [ "$h" = 195 ] || fail "client area ${w}x${h}, not 319x195"
pass "client area 319x195"
kp_poll 5 skip_taskbar_set "$puzzle" || fail "no skip-taskbar state"
pass "kept off the task bar"

problem=$(wait_for_screen 10 start_shown) || fail "$problem"
pass "start: red blank at cell 8, grey buttons, Moves 0"

xdotool mousemove $((x + 97)) $((y + 161)) click 1
problem=$(wait_for_screen 10 moved_shown) || fail "$problem"
pass "click on cell 7: the blank moved there and the label reads Moves 1"

xdotool mousemove $((x + 256)) $((y + 172)) click 1
farewell=$(wait_for_window " Kestrovani Puzzle ®") || fail "Exit did not show the farewell window"
wait_for_no_window "  Kestrovani Puzzle ®" || fail "the puzzle window is still shown"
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
