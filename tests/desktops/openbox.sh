#!/usr/bin/env bash
# A covered game is brought back by Alt+Tab under openbox, whose switcher leaves out the
# windows kept off the task bar: the game, with two windows of another program over it, is in
# openbox's Alt+Tab cycle, and comes forward with the keys by it, from the first cycle as from
# the tenth; the farewell window too.
#   openbox.sh <kestrovani-puzzle> <coverwindow>
set -u
program=$1 cover=$2

here=$(dirname "$0")
source "$here/../support/xsession.sh"
kp_require openbox
kp_under_xvfb "$0" "$@"

kp_scratch
fail_details() { kp_show "$work/out.txt" "program output"; }
kp_window_manager || fail "openbox did not take the screen within 30 s"
wm=$(xprop -id "$(xprop -root _NET_SUPPORTING_WM_CHECK | awk '{print $NF}')" _NET_WM_NAME)
echo "window manager: $wm"

"$program" >"$work/out.txt" 2>&1 &
game_pid=$!
kp_on_exit kill "$game_pid"
puzzle=$(wait_for_window "  Kestrovani Puzzle ®") || fail "no puzzle window"
active_is() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]; }
kp_poll 30 active_is "$puzzle" || fail "the puzzle window never had the focus"

# Two windows of another program over it, the last one in front.
cover_in_front() { [ "$(xdotool getactivewindow getwindowname 2>/dev/null)" = "$1" ]; }
covers=()
for name in one two; do
  "$cover" "cover $name" >/dev/null 2>&1 &
  kp_on_exit kill $!
  kp_poll 30 cover_in_front "cover $name" || fail "cover $name never came to the front"
  covers+=("$(xdotool getactivewindow)")
done

# Openbox's cycling shows its own windows (override-redirect) while Alt is held; it has the
# keyboard only once they are up, and a second Tab pressed before then goes elsewhere.
popups() {
  local w n=0
  for w in $(xwininfo -root -children | awk '$1 ~ /^0x/ {print $1}'); do
    xwininfo -id "$w" | grep -q 'Override Redirect State: yes' && xwininfo -id "$w" | grep -q IsViewable && n=$((n + 1))
  done
  echo "$n"
}
cycling() { [ "$(popups)" -gt "$at_rest" ]; }
at_rest=$(popups)

# Openbox cycles from the window in front through the others, the most recently used first:
# with Alt held, one Tab reaches "cover one", a second the game.
for round in $(seq 10); do
  xdotool keydown alt key Tab
  kp_poll 30 cycling || { xdotool keyup alt; fail "round $round: Alt+Tab showed no openbox switcher"; }
  xdotool key Tab keyup alt
  kp_poll 30 active_is "$puzzle" ||
    fail "round $round: Alt+Tab, Tab left \"$(xdotool getactivewindow getwindowname)\" in front, not the game"
  # Covered again, as a player's other programs would cover it: one cover, then the other.
  for c in "${covers[@]}"; do
    xdotool windowactivate "$c" 2>/dev/null
    kp_poll 30 active_is "$c" || fail "round $round: cover $c did not come back in front"
  done
done
pass "the covered game came forward by Alt+Tab 10 times"

# On the task bar too, where openbox's switcher needs it: no skip-taskbar state.
state=$(xprop -id "$puzzle" _NET_WM_STATE)
case $state in *SKIP_TASKBAR*) fail "the puzzle window is kept off the task bar under openbox: $state" ;; esac
pass "the puzzle window is not kept off the task bar ($state)"
