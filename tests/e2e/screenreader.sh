#!/usr/bin/env bash
# Plays two whole games of the real program by keys alone, listening through Orca as a blind
# player does, under a window manager (openbox): the window tells its goal and keys once, as it
# first opens, the whole board is read aloud by one key, every move is spoken with the piece,
# its new place and the count, a refused key and Restart are answered, the win message is read,
# and once it is closed the keys play on at once, with no goal read again. A link used by Enter
# says the page is being opened (a stand-in xdg-open takes the address, in place of a browser).
# The farewell window then reads its credit, and its Exit ends the program. Orca's words are read from its debug
# log, in the same form whichever Orca (43 or 48) and Qt spoke them (kp_phrases, orca.sh), and
# compared exactly.
#   screenreader.sh <kestrovani-puzzle>
set -u
program=$1

here=$(dirname "$0")
source "$here/../support/xsession.sh"
source "$here/../support/orca.sh"
kp_under_xvfb "$0" "$@"
kp_orca_session "$0" "$@"
kp_scratch
fail_details() {
  echo "--- what Orca said last:"
  kp_spoken | tail -20
  kp_show "$work/out.txt" "program output"
}

kp_window_manager || fail "openbox did not take the screen"
kp_start_orca

goal="Put pieces 1 to 8 in order, the blank last. Keys 1 to 9 move the piece on that cell, the arrows slide a piece into the blank, B reads the board"
# KP_AUTHOR in CMakeLists.txt.
credit="Written By Nikos Petrou"

# Presses a key, as a person does (to the focused window), and waits for Orca to say the
# phrase; $mark is where the log stood before the key.  press <key> <phrase> <what failed>
press() {
  mark=$(kp_spoken_mark)
  xdotool key "$1"
  kp_wait_said "$mark" "$2" 20 || fail "$3"
}

# The board as Orca read it after the B key, cell 0 first: piece numbers 1-8 and 0 for the
# blank, in board[]; the blank's cell in blank.
places=("top left" "top centre" "top right" "middle left" "centre" "middle right"
        "bottom left" "bottom centre" "bottom right")
read_board() {
  local line
  mark=$(kp_spoken_mark)
  xdotool key b
  kp_wait_said_like "$mark" '^Top row: .* moves?$' 20 || fail "B did not read the board"
  line=$(kp_phrases "$mark" | grep -E '^Top row: ' | tail -1)
  read -r -a board <<<"$(sed -E 's/(Top|Middle|Bottom) row: //g; s/[.,]//g; s/ [0-9]+ moves?$//; s/blank/0/' <<<"$line")"
  [ ${#board[@]} = 9 ] || fail "the board read aloud is not nine cells: $line"
  for blank in "${!board[@]}"; do [ "${board[$blank]}" = 0 ] && break; done
}

# Solves the board by the number keys, checking each move as Orca speaks it. The first move
# is also where anything the last window change made Orca say has been said: from <since> on,
# the goal must not have been read again.  play_to_the_end <since>
play_to_the_end() {
  local keys key cell piece moves=0 cells count
  cells=$(sed 's/\b0\b/blank/' <<<"${board[*]}")
  keys=$(/usr/bin/python3 "$here/../support/solve.py" $cells) || fail "no solution for ${board[*]}"
  for key in $keys; do
    cell=$((key - 1))
    piece=${board[$cell]}
    moves=$((moves + 1))
    count="$moves moves"
    [ "$moves" = 1 ] && count="1 move"
    press "$key" "Piece $piece to ${places[$blank]}, $count" \
      "key $key: Orca did not say \"Piece $piece to ${places[$blank]}, $count\""
    [ "$moves" = 1 ] && kp_said "$1" "$goal" && fail "the goal and keys were read again after the window came back"
    board[$blank]=$piece
    board[$cell]=0
    blank=$cell
  done
  last_moves=$moves
}

# How many times Orca has said exactly this phrase since it started.
times_said() { kp_phrases | grep -Fxc -- "$1"; }

# What opens web pages here: it notes the address and opens nothing.
mkdir "$work/bin"
printf '#!/bin/sh\necho "$@" >>"%s/opened"\n' "$work" >"$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"
opened() { [ -s "$work/opened" ] && [ "$(wc -l <"$work/opened")" -ge "$1" ]; }

PATH=$work/bin:$PATH QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$program" >"$work/out.txt" 2>&1 &
pid=$!
kp_wait_said 1 "$goal" 30 || fail "the puzzle window's goal and keys were not read as it opened"
kp_wait_said 1 "Restart button" 10 || fail "the focus did not start on Restart"
pass "as the window opens Orca reads the goal and the keys, and the focus is on Restart"

# The blank starts on the last cell: key 9 is the blank itself, and Left has no piece to slide.
press 9 "That is the blank" "key 9 on the blank was not answered"
press Left "No piece on that side" "Left with nothing right of the blank was not answered"
read_board
[ "$blank" = 8 ] || fail "the blank is not on the last cell at the start: ${board[*]}"
press 1 "Piece ${board[0]} is not beside the blank" "key 1: a piece away from the blank was not answered"
pass "refused keys are answered: the blank, no piece on that side, a piece away from the blank"

press Return "New game dealt" "Restart (Enter on the focused button) did not say a new game was dealt"
pass "Restart says a new game was dealt"

since=$mark
for game in 1 2; do
  read_board
  play_to_the_end "$since"
  # The message opens on the last move: its title carries the count, and its text follows.
  kp_wait_said_like "$mark" "(^| )Σε $last_moves κινησεις !( |$)" 20 \
    || fail "game $game: the win message's title (with $last_moves moves) was not read"
  kp_wait_said "$mark" "Εισαι ενας πραγματικος φιλαθλος του Κεστροβανη" 20 \
    || fail "game $game: the win message's text was not read"
  press Return "New game dealt" "game $game: closing the message by Enter did not lead to a new deal"
  since=$mark
  pass "game $game: solved in $last_moves moves, each spoken; the message read and closed by Enter"
done
# The keys went on working after the first message: the second game was played by them. After
# the second, one more key must still play, and the window that came back says no goal again.
read_board
press 1 "Piece ${board[0]} is not beside the blank" "after the second message, key 1 was not answered"
kp_said "$since" "$goal" && fail "the goal and keys were read again after the second message"
pass "after the second message the keys still play"

press Tab "Exit button" "Tab did not reach Exit"
press Tab "Official web site of Kestrovani link" "Tab did not reach the logo"
press Return "Opening the web page" "Enter on the logo did not say the page is being opened"
kp_poll 20 opened 1 || fail "Enter on the logo handed no address to xdg-open"
grep -q '^https\?://' "$work/opened" || fail "the logo handed xdg-open no web address: $(cat "$work/opened")"
pass "Enter on the logo says the page is being opened, and hands its address to xdg-open"
press Tab "Restart button" "Tab did not come back to Restart"
press Tab "Exit button" "Tab did not reach Exit again"
pass "Tab walks Restart, Exit and the logo"

press Return "$credit" "the farewell window did not read its credit as it opened"
kp_said "$mark" " Kestrovani Puzzle ® frame" || fail "the farewell window was not announced by its title"
press Tab "$credit link" "Tab did not reach the credit link"
press Tab "Exit button" "Tab did not come back to Exit"
pass "the farewell window reads its credit; Tab walks Exit and the credit"

said=$(times_said "$goal")
[ "$said" = 1 ] || fail "the goal and keys were read $said times, not once"
said=$(times_said "$credit")
[ "$said" = 1 ] || fail "the credit was read $said times, not once"
pass "the goal and the credit were each read once"

xdotool key space
wait_for_exit "$pid"
[ "$exit_status" = 0 ] || fail "Space on the farewell window's Exit did not end the program (${exit_status:-still running})"
pid=
pass "Space on Exit ended the program with status 0"
