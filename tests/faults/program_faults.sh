#!/usr/bin/env bash
# The real program with broken sounds and no audio device: for each fault, a copy of the
# program in a folder of its own with the fault in place of its WAV files. Under Xvfb it must
# show its window, move pieces on clicks (the click sound's moment), and end through Exit and
# Exit with status 0, printing nothing.
#   program_faults.sh <kestrovani-puzzle>
set -u
program=$1

source "$(dirname "$0")/../support/xsession.sh"
kp_under_xvfb "$0" "$@"

kp_scratch
fail() { echo "FAIL ($fault): $*"; exit 1; }

# No sound server anywhere, whatever this machine has.
export PULSE_SERVER=unix:$work/no-such-server PULSE_RUNTIME_PATH=$work PULSE_CLIENTCONFIG=/dev/null

for fault in "no sound files" "text in place of the WAVs" "folders in place of the WAVs" "good WAVs, no audio device"; do
  dir=$work/$(echo "$fault" | tr -c 'a-zA-Z0-9\n' '-')
  mkdir -p "$dir"
  cp "$program" "$dir/"
  for wav in pelk.wav klak.wav; do
    case $fault in
      "no sound files") ;;
      "text in place of the WAVs") echo "not a sound" >"$dir/$wav" ;;
      "folders in place of the WAVs") mkdir "$dir/$wav" ;;
      "good WAVs, no audio device") cp "$(dirname "$program")/$wav" "$dir/$wav" || fail "no $wav beside the program" ;;
    esac
  done

  "$dir/$(basename "$program")" >"$dir/out.txt" 2>&1 &
  pid=$!
  puzzle=$(wait_for_window "  Kestrovani Puzzle ®")
  [ -n "$puzzle" ] || fail "no puzzle window"
  read -r x y _ _ < <(client_area "$puzzle")
  sleep 0.3
  # Cell 7, cell 8, cell 7: three moves, each with its click sound; the blank ends on cell 7.
  for cx in 97 161 97; do
    xdotool mousemove $((x + cx)) $((y + 161)) click 1
    sleep 0.3
  done
  import -window root "$dir/board.png"
  is_red "$(pixel "$dir/board.png" $((x + 97)) $((y + 161)))" || fail "cell 7 is not the blank after three moves"
  is_red "$(pixel "$dir/board.png" $((x + 161)) $((y + 161)))" && fail "cell 8 is still the blank"

  xdotool mousemove $((x + 256)) $((y + 172)) click 1
  farewell=$(wait_for_window " Kestrovani Puzzle ®")
  [ -n "$farewell" ] || fail "Exit did not show the farewell window"
  read -r fx fy _ _ < <(client_area "$farewell")
  xdotool mousemove $((fx + 100)) $((fy + 220)) click 1
  wait_for_exit "$pid"; status=$exit_status
  [ -n "$status" ] || fail "the program did not end"
  pid=
  [ "$status" = 0 ] || fail "exit status $status"
  [ -s "$dir/out.txt" ] && fail "the program printed: $(cat "$dir/out.txt")"
  echo "ok: $fault: window shown, three moves made, ended with status 0, nothing printed"
done
