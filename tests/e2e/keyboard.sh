#!/usr/bin/env bash
# Plays the real program by keyboard alone under a window manager (openbox), as a player who
# never touches the mouse: the puzzle window has the focus from the start, an arrow slides a
# piece, two whole games are played to the end by the number keys, each win message belongs to the puzzle window and is
# closed by Enter, after which the window has the focus back and the next key plays at once;
# then Tab and Enter reach Exit, and Space on the farewell window ends the program with status
# 0. The window stays on the task bar here, where openbox's Alt+Tab finds it, and has the
# focus all the same. Keys go to whichever window has the focus, as a person's do; the board
# is read from screenshots.
#   keyboard.sh <kestrovani-puzzle>
set -u
program=$1

here=$(dirname "$0")
source "$here/../support/xsession.sh"
# Skipped before a display is started for nothing.
kp_require openbox
kp_under_xvfb "$0" "$@"

kp_scratch
fail_details() { kp_show "$work/out.txt" "program output"; }
# Seconds each wait allows, however busy the machine.
limit=30

# --- Reading the board from the screen ---
# Cell k (0-8, reading order) is a 67-pixel bordered cell at (64 * (k % 3), 64 * (k / 3)) of
# the client area, showing its picture unscaled from its inner corner (1, 1); its right and
# bottom neighbours lie over its last three pixels. The top-left 56 x 56 of the picture is
# never covered, and that patch of each picture file tells them apart.
assets=$here/../../assets
patch=56
signature() { convert "$@" -alpha off -depth 8 -format '%#\n' info:; }
# The piece (1-9, as the keys count) or 0 for the blank, by the signature of its patch.
declare -A piece_of
for k in 0 1 2 3 4 5 6 7 8; do
  sig=$(signature "$assets/tile$k.bmp" -crop "${patch}x$patch+0+0" +repage) || fail "cannot read tile$k.bmp"
  piece_of[$sig]=$((k + 1))
done
sig=$(signature "$assets/blank.bmp" -crop "${patch}x$patch+0+0" +repage) || fail "cannot read blank.bmp"
piece_of[$sig]=0
[ ${#piece_of[@]} = 10 ] || fail "two of the ten pictures share the patch the board is read by"

# The nine cells of a screenshot in reading order, each a piece number, 0 for the blank or ?
# for a cell that shows none of the pictures.  cells_in <screenshot>
cells_in() {
  local crops=() k sigs cells=()
  for k in 0 1 2 3 4 5 6 7 8; do
    crops+=("(" -clone 0 -crop "${patch}x$patch+$((x + 64 * (k % 3) + 1))+$((y + 64 * (k / 3) + 1))" +repage ")")
  done
  mapfile -t sigs < <(signature "$1" "${crops[@]}" -delete 0)
  for k in 0 1 2 3 4 5 6 7 8; do cells+=("${piece_of[${sigs[$k]:-none}]:-?}"); done
  echo "${cells[*]}"
}

# Checks of a screenshot for wait_for_screen: each prints what is wrong, or nothing.
# Every cell shows a picture: the cell that does not is named.
unreadable() {  # <cells> <screenshot>
  local k=1 c
  for c in $1; do
    [ "$c" = "?" ] && { echo "cell $k matches none of the pictures (the board reads $1)"; return; }
    k=$((k + 1))
  done
}
# A new deal: pieces 1 to 8 in any order, and the blank last.
deal_shown() {  # <screenshot>
  local cells problem
  cells=$(cells_in "$1")
  problem=$(unreadable "$cells") && [ -n "$problem" ] && { echo "$problem"; return; }
  [ "${cells: -1}" = 0 ] && [ "$(tr ' ' '\n' <<<"$cells" | sort | tr '\n' ' ')" = "0 1 2 3 4 5 6 7 8 " ] \
    || echo "the board shows $cells, not a deal of pieces 1 to 8 with the blank (0) last"
}
# Exactly the board given.
board_shown() {  # <cells> <screenshot>
  local cells problem
  cells=$(cells_in "$2")
  problem=$(unreadable "$cells") && [ -n "$problem" ] && { echo "$problem"; return; }
  [ "$cells" = "$1" ] || echo "the board shows $cells, not $1"
}

# --- Playing ---
kp_focused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }
focus_name() { xdotool getwindowname "$(xdotool getwindowfocus 2>/dev/null)" 2>/dev/null || echo "no window"; }
# Whether the window is kept off the task bar: never under openbox, whose Alt+Tab would lose it.
on_task_bar() { ! xprop -id "$1" _NET_WM_STATE | grep -q _NET_WM_STATE_SKIP_TASKBAR; }

# Waits for a new deal on the screen and reads it into board[] (0 the blank) and blank.
read_deal() {
  local problem
  problem=$(wait_for_screen "$limit" deal_shown) || fail "$1: $problem"
  read -r -a board <<<"$(cells_in "$kp_shot")"
  for blank in "${!board[@]}"; do [ "${board[$blank]}" = 0 ] && break; done
}

# The whole emblem, piece 9 in the blank's place, as the winning move shows it; the message
# comes two seconds later and may cover the board by the time the screen is seen.
won_shown() {  # <title of the message> <screenshot>
  [ -n "$(box_named "$1")" ] || board_shown "1 2 3 4 5 6 7 8 9" "$2"
}

# Presses a key that slides the piece on this cell into the blank and waits to see it there,
# or, on the winning move, the whole emblem. Counts the move in moves.
#   press <key> <cell 0-8> <what>
press() {
  local cell=$2 problem
  moves=$((moves + 1))
  xdotool key "$1"
  board[$blank]=${board[$cell]}
  board[$cell]=0
  blank=$cell
  if [ "${board[*]}" = "1 2 3 4 5 6 7 8 0" ]; then
    problem=$(wait_for_screen "$limit" won_shown "$(box_title "$moves")") || fail "$3: $1 did not win: $problem"
  else
    problem=$(wait_for_screen "$limit" board_shown "${board[*]}") || fail "$3: $1: $problem"
  fi
}

# The keys that solve board[], from the solver; fails with it.
solution() {
  local cells
  cells=$(sed 's/\b0\b/blank/' <<<"${board[*]}")
  /usr/bin/python3 "$here/../support/solve.py" $cells
}

# The win message's title after this many moves.
box_title() { echo "Σε $1 κινησεις !"; }
# The id of the mapped window with exactly this name, among those the message may be.
box_named() {
  local id
  for id in $(xdotool search --onlyvisible --name "κινησεις" 2>/dev/null); do
    [ "$(xdotool getwindowname "$id")" = "$1" ] && { echo "$id"; return; }
  done
}
kp_box_shown() { box=$(box_named "$1"); [ -n "$box" ]; }
kp_box_gone() { [ -z "$(box_named "$1")" ]; }

# Plays the game on the board to the end by the number keys, then waits for the message,
# checks it belongs to the puzzle window, closes it by Enter and checks the keys come back to
# the puzzle window.  win <game number>
win() {
  local game="game $1" keys key title parent
  keys=$(solution) || fail "$game: the solver found no keys for ${board[*]}"
  for key in $keys; do press "$key" $((key - 1)) "$game, move $((moves + 1))"; done
  pass "$game: solved by the number keys in $moves moves, each seen on the board"

  title=$(box_title "$moves")
  kp_poll "$limit" kp_box_shown "$title" || fail "$game: no message \"$title\" after the win"
  parent=$(xprop -id "$box" WM_TRANSIENT_FOR 2>/dev/null | grep -o '0x[0-9a-f]*')
  [ -n "$parent" ] && [ "$((parent))" = "$puzzle" ] \
    || fail "$game: the message is not a transient window of the puzzle window (WM_TRANSIENT_FOR ${parent:-unset}, the puzzle window is $(printf 0x%x "$puzzle"))"
  kp_poll "$limit" kp_focused "$box" || fail "$game: the message did not get the focus (it is with $(focus_name))"
  pass "$game: the message \"$title\" is a transient of the puzzle window and has the focus"

  xdotool key Return
  kp_poll "$limit" kp_box_gone "$title" || fail "$game: Enter did not close the message"
  kp_poll "$limit" kp_focused "$puzzle" \
    || fail "$game: after the message closed the focus is with $(focus_name), not the puzzle window"
  on_task_bar "$puzzle" || fail "$game: the puzzle window is kept off the task bar, out of openbox's Alt+Tab"
  pass "$game: Enter closed the message; the puzzle window has the focus back and stays on the task bar"
}

kp_window_manager || fail "openbox did not take the screen"

"$program" >"$work/out.txt" 2>&1 &
pid=$!
puzzle=$(wait_for_window "  Kestrovani Puzzle ®") || fail "no puzzle window"
kp_poll "$limit" kp_focused "$puzzle" || fail "the puzzle window did not get the focus (it is with $(focus_name))"
pass "the puzzle window has the focus"
read -r x y _ _ < <(client_area "$puzzle")

read_deal "the first deal"
moves=0
# An arrow slides the piece on that side of the blank into it: Right the one on its left.
press Right 7 "game 1, move 1"
pass "Right slid the piece left of the blank into it"
win 1
# The first key of the second game is the first after the message: it must play at once.
read_deal "game 2: no new deal after the message"
moves=0
win 2
read_deal "no new deal after the second message"
key=$(solution) || fail "the solver found no keys for ${board[*]}"
key=${key%% *}
press "$key" $((key - 1)) "the first key after the second message"
pass "after the second message the next key plays at once"

# Restart has the focus, as from the start; Tab moves it to Exit, whose outline darkens, and
# Enter presses it.
xdotool key Tab
problem=$(wait_for_pixel $((x + 224)) $((y + 172)) "is_rgb 64,64,64") || fail "Tab did not move the focus to Exit: $problem"
xdotool key Return
farewell=$(wait_for_window " Kestrovani Puzzle ®") || fail "Enter on Exit did not show the farewell window"
kp_poll "$limit" kp_focused "$farewell" || fail "the farewell window did not get the focus (it is with $(focus_name))"
pass "Tab and Enter pressed Exit; the farewell window has the focus"

xdotool key space
wait_for_exit "$pid"
[ "$exit_status" = 0 ] || fail "Space on the farewell window's Exit did not end the program (${exit_status:-still running})"
pid=
[ -s "$work/out.txt" ] && fail "the program printed something"
pass "Space ended the program with status 0"
