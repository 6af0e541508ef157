#!/usr/bin/env bash
# The real program under Xvfb with its sound out of order. It must show its window, move a
# piece on every click at once, and end through Exit and Exit with status 0, printing nothing.
#   program_faults.sh <kestrovani-puzzle>                 broken sound files, no sound server:
#       for each fault, a copy of the program in a folder of its own with the fault in place
#       of its WAV files
#   program_faults.sh <kestrovani-puzzle> frozen-server   a private sound server: the welcome
#       is heard at the start; then the server stops answering in mid-game: the board goes
#       on answering, and once the server answers again the next click is heard
set -u
program=$1
mode=${2:-faults}

here=$(dirname "$0")
source "$here/../support/xsession.sh"
source "$here/../support/soundserver.sh"
if [ "$mode" = frozen-server ]; then
  kp_sound_tools
  kp_require ss
fi
kp_under_xvfb "$0" "$@"

kp_scratch
kp_case=$mode
fail_details() { kp_show "$work/out.txt" "program output"; }

# Whether cell $1 of the board (0 to 8) shows the red blank, from a fresh screenshot.
cell_is_red() {
  import -window root "$work/board.png"
  is_red "$(pixel "$work/board.png" $((x + 33 + $1 % 3 * 64)) $((y + 33 + $1 / 3 * 64)))"
}

# Waits up to $2 seconds for the blank to stand on cell $1; fails with $3 if it doesn't.
wait_for_blank() { kp_poll "$2" cell_is_red "$1" || fail "$3"; }

click_cell() { xdotool mousemove $((x + 33 + $1 % 3 * 64)) $((y + 33 + $1 / 3 * 64)) click 1; }

# Starts the program in $1 and waits for its board, the blank on cell 8.
start_program() {
  "$1" >"$work/out.txt" 2>&1 &
  pid=$!
  puzzle=$(wait_for_window "  Kestrovani Puzzle ®")
  [ -n "$puzzle" ] || fail "no puzzle window"
  read -r x y _ _ < <(client_area "$puzzle")
  wait_for_blank 8 30 "the board does not show the blank on cell 8"
}

# Exit, then the farewell window's Exit: the program ends with status 0 and has printed nothing.
end_program() {
  xdotool mousemove $((x + 256)) $((y + 172)) click 1
  farewell=$(wait_for_window " Kestrovani Puzzle ®")
  [ -n "$farewell" ] || fail "Exit did not show the farewell window"
  read -r fx fy _ _ < <(client_area "$farewell")
  xdotool mousemove $((fx + 100)) $((fy + 220)) click 1
  wait_for_exit "$pid"; status=$exit_status
  [ -n "$status" ] || fail "the program did not end"
  pid=
  [ "$status" = 0 ] || fail "exit status $status"
  [ -s "$work/out.txt" ] && fail "the program printed: $(cat "$work/out.txt")"
}

# What the program has sent to the sound server that the server has not read yet: the receive
# queues (bytes) of the server's ends of the program's connections, added up.
unread_by_server() {
  local mine
  mine=$(find "/proc/$pid/fd" -lname 'socket:*' -printf '%l\n' 2>/dev/null | tr -dc '0-9\n')
  # ss -x: kind, state, receive queue, send queue, local address and inode, peer's address and inode.
  ss -xn | awk -v mine="$mine" 'BEGIN { n = split(mine, m, "\n"); for (i = 1; i <= n; i++) own[m[i]] = 1 }
    own[$8] { sum += $3 } END { print sum + 0 }'
}

# Whether the program has sent the frozen server nothing more for three seconds, keeping in
# $unread what the server has left unread and in $last_sent when that last grew.
quiet_for_3s() {
  local sent
  sent=$(unread_by_server)
  [ "$sent" -gt "$unread" ] && { unread=$sent; last_sent=$(kp_now); }
  [ -n "$last_sent" ] && [ $(($(kp_now) - last_sent)) -ge 3000000 ]
}

if [ "$mode" = frozen-server ]; then
  kp_sound_setup
  # No shared memory between the program and the server: what the program asks of the server
  # then goes through its socket, where ss sees it wait while the server is frozen.
  echo "enable-shm = no" >>"$PULSE_CLIENTCONFIG"
  kp_sound_server_start
  kp_record_start
  mark=$(kp_heard_mark)
  start_program "$program"
  # The sound libraries load only once the window is up; the welcome still plays.
  kp_wait_heard "$mark" 1 30 || fail "the welcome was not heard"
  pass "the welcome is heard once the window is up"
  # The server knows the program by the desktop file's id, for its icon and its settings.
  client=$(pactl list clients | awk -v pid="$pid" '/^Client #/ { if (mine) exit; block = "" }
    { block = block $0 "\n" } index($0, "application.process.id = \"" pid "\"") { mine = 1 }
    END { if (mine) printf "%s", block }')
  for property in application.id application.icon_name; do
    grep -qF "$property = \"${KP_APP_ID:?not set}\"" <<<"$client" ||
      fail "the program's $property on the sound server is not \"$KP_APP_ID\": $(grep -F "$property" <<<"$client")"
  done
  pass "the sound server knows the program as $KP_APP_ID"
  click_cell 7
  wait_for_blank 7 30 "the first click moved nothing"

  kp_sound_server_freeze
  unread_before=$(unread_by_server)
  # Each click's sound now waits on a server that doesn't answer; the board must not. A board
  # that waited on the server would move only when libpulse gives up on it, after 30 s, or
  # never: 10 s is well short of that, and long for a move on a busy machine.
  click_cell 8
  wait_for_blank 8 10 "the board stopped answering while the sound server was frozen"
  click_cell 7
  wait_for_blank 7 10 "the board stopped answering while the sound server was frozen"
  pass "two moves made while the sound server was frozen"
  # Frozen until the program has given up the clicks' sounds: it closes a stream the server
  # hasn't set up two seconds after asking for it, so the freeze lasts three seconds past the
  # last request that reached the server, however late the program sent it.
  unread=$unread_before last_sent=
  kp_poll 30 quiet_for_3s || [ -n "$last_sent" ] ||
    fail "the program sent the frozen server nothing for the clicks' sounds in 30 s ($unread bytes unread, as before the clicks)"
  kp_poll 60 quiet_for_3s || fail "the program still sends the frozen server more after a minute"
  pass "the program asked the frozen server for the clicks' sounds ($((unread - unread_before)) bytes unread)"
  kp_sound_server_thaw

  mark=$(kp_heard_mark)
  click_cell 8
  wait_for_blank 8 30 "the click after the freeze moved nothing"
  kp_wait_heard "$mark" 1 30 || fail "the click after the freeze was not heard"
  pass "the sound server answers again and the next click is heard"
  end_program
  pass "ended with status 0, nothing printed"
  exit 0
fi

# No sound server anywhere, whatever this machine has.
export PULSE_SERVER=unix:$work/no-such-server PULSE_RUNTIME_PATH=$work PULSE_CLIENTCONFIG=/dev/null

for fault in "no sound files" "text in place of the WAVs" "folders in place of the WAVs" "good WAVs, no sound server"; do
  kp_case=$fault
  dir=$work/$(echo "$fault" | tr -c 'a-zA-Z0-9\n' '-')
  mkdir -p "$dir"
  cp "$program" "$dir/"
  for wav in pelk.wav klak.wav; do
    case $fault in
      "no sound files") ;;
      "text in place of the WAVs") echo "not a sound" >"$dir/$wav" ;;
      "folders in place of the WAVs") mkdir "$dir/$wav" ;;
      "good WAVs, no sound server") cp "$(dirname "$program")/$wav" "$dir/$wav" || fail "no $wav beside the program" ;;
    esac
  done

  start_program "$dir/$(basename "$program")"
  # Cell 7, cell 8, cell 7: three moves, each with its click sound; the blank ends on cell 7.
  click_cell 7; wait_for_blank 7 30 "the first click moved nothing"
  click_cell 8; wait_for_blank 8 30 "the second click moved nothing"
  click_cell 7; wait_for_blank 7 30 "the third click moved nothing"
  cell_is_red 8 && fail "cell 8 is still the blank"
  end_program
  pass "$fault: window shown, three moves made, ended with status 0, nothing printed"
done
