#!/usr/bin/env bash
# The cues really sound, every time. A private sound server with a null output plays the cues
# of `playcue` while its monitor is recorded and cut into separate sounds, told apart by
# loudness. Cases: the game's own sounds; a missing file; a long session; every WAV encoding;
# a replaced file; a server that starts late, one that restarts, one that freezes while the
# player clicks on and on. Each wait is for what it waits on (a sound heard and ended, the
# server answering, playcue's report), with a generous deadline.
#   sound_plays.sh <playcue> <folder holding the game's WAVs>
set -u
playcue=$1
sounds=$2

here=$(dirname "$0")
source "$here/../support/soundserver.sh"
kp_sound_tools
kp_require sox

kp_scratch
kp_sound_setup
cue_pid=
kp_on_exit stop_playcue
stop_playcue() { [ -z "$cue_pid" ] || kp_stop "$cue_pid"; }
fail_details() { kp_show "$work/playcue.out" "playcue's output"; }

# The sounds heard since a mark, as letters:  expect <case> <letters expected> <mark>
expect() {
  local heard; heard=$(kp_heard_letters "$3")
  [ "$heard" = "$2" ] || fail "$1: expected ${2:-nothing}, heard ${heard:-nothing} ($(kp_heard_described "$3"))"
  pass "$1: heard ${heard:-nothing}"
}

# playcue in the background on a folder, fed through `cue <command>`; cue_end closes its input
# and waits for it to work through its commands (up to 60 s), leaving its report in
# $work/playcue.out.
cue_start() {
  rm -f "$work/cues"; mkfifo "$work/cues"
  "$playcue" "$1" <"$work/cues" >"$work/playcue.out" 2>&1 &
  cue_pid=$!
  exec 3>"$work/cues"
}
cue() { echo "$*" >&3; }
# A folder of its own for one case, in $folder, with test tones as its click and, if given,
# its welcome:  cue_folder <name> <click tone> [<welcome tone>]
cue_folder() {
  folder=$work/$1
  mkdir -p "$folder"
  cp "$tones/$2.wav" "$folder/klak.wav"
  [ -z "${3:-}" ] || cp "$tones/$3.wav" "$folder/pelk.wav"
}
cue_end() {
  exec 3>&-
  kp_poll 60 kp_process_ended "$cue_pid" || fail "$1: playcue did not end within 60 s"
  wait "$cue_pid" 2>/dev/null
  cue_pid=
  ! grep -v '^longest request\|^streams ' "$work/playcue.out" | grep -q . || fail "$1: playcue printed more than its reports"
  local us; us=$(awk '/^longest request/ {print $3}' "$work/playcue.out")
  # Only a request that waited on the server or the file would take this long.
  [ -n "$us" ] && [ "$us" -lt 200000 ] || fail "$1: a request took ${us:-?} us"
}
# Asks playcue for its report and waits up to 30 s for it, which comes once playcue has worked
# through every command before it; leaves it ("streams <n> rss <kB>") in $report.
cue_report() {
  local before; before=$(grep -c '^streams ' "$work/playcue.out")
  cue streams
  kp_poll 30 reports_beyond "$before" || fail "$1: playcue did not report within 30 s"
  report=$(grep '^streams ' "$work/playcue.out" | tail -1)
}
reports_beyond() { [ "$(grep -c '^streams ' "$work/playcue.out")" -gt "$1" ]; }

# Nothing stays open on the server once the cues have played:  expect_closed <case> <pid>
expect_closed() {
  local left; left=$(kp_streams_left "$2")
  [ "$left" -eq 0 ] || fail "$1: $left streams left open"
  pass "$1: no stream left open"
}

# Waits up to 10 s until $2 sounds are heard since mark $1, then for the last one to end. What
# was heard is for the caller to judge.
heard_count() { kp_wait_heard "$1" "$2" 10 && kp_wait_quiet 10; }

# Test tones, told apart by their loudness: L, M and Q (see kp_heard_letters).
tones=$work/tones
mkdir -p "$tones"
kp_tone "$tones/loud.wav" 0.6
kp_tone "$tones/mid.wav" 0.25
kp_tone "$tones/quiet.wav" 0.09

kp_sound_server_start
kp_record_start

# The game's own sounds, each heard every time.
for c in "welcome 1" "click 3"; do
  read -r which times <<<"$c"
  mark=$(kp_heard_mark)
  cue_start "$sounds"
  for i in $(seq "$times"); do cue "$which"; heard_count "$mark" "$i"; done
  cue_end "$which from $sounds"
  heard=$(kp_heard_since "$mark" | wc -l)
  [ "$heard" -eq "$times" ] || fail "the game's $which x$times: expected $times heard, got $heard"
  pass "the game's $which x$times: $heard heard"
done

# A missing file plays nothing. The other cue, asked for after it, shows when it has been
# tried: the audio thread takes up requests in the order they came, and reads the files of
# those it takes before it plays any.
for c in "welcome click klak.wav" "click welcome pelk.wav"; do
  read -r missing other file <<<"$c"
  folder=$work/no-$missing
  mkdir -p "$folder"
  cp "$tones/loud.wav" "$folder/$file"
  mark=$(kp_heard_mark)
  cue_start "$folder"
  cue "$missing"; cue "$other"
  heard_count "$mark" 1
  cue_end "$missing missing"
  expect "$missing missing, then the $other" L "$mark"
done

# A long session: 60 of each cue, taking turns, every one heard once.
cue_folder session quiet loud
cue_start "$folder"
heard=
for _ in $(seq 60); do
  for which in welcome click; do
    mark=$(kp_heard_mark); cue "$which"; heard_count "$mark" 1; heard+=$(kp_heard_letters "$mark")
  done
done
cue_end "long session"
want=$(printf 'LQ%.0s' $(seq 60))
[ "$heard" = "$want" ] ||
  fail "long session: $(grep -o L <<<"$heard" | wc -l) welcomes and $(grep -o Q <<<"$heard" | wc -l) clicks of 60 each heard: $heard"
pass "long session: 60 welcomes and 60 clicks heard"

# Every encoding a WAV file carries, each its own file under the click's name.
folder=$work/encodings
mkdir -p "$folder"
while IFS='|' read -r name options; do
  kp_tone "$folder/klak.wav" 0.6 $options || fail "sox cannot write $name"
  mark=$(kp_heard_mark)
  cue_start "$folder"
  cue click; heard_count "$mark" 1
  cue_end "$name"
  expect "$name" L "$mark"
done <<'EOF'
unsigned 8-bit, 8 kHz mono|-r 8000 -c 1 -e unsigned-integer -b 8
signed 16-bit, 11.025 kHz stereo|-r 11025 -c 2 -e signed-integer -b 16
signed 24-bit (extensible header), 48 kHz stereo|-r 48000 -c 2 -e signed-integer -b 24
signed 32-bit (extensible header), 96 kHz mono|-r 96000 -c 1 -e signed-integer -b 32
32-bit float, 22.05 kHz mono|-r 22050 -c 1 -e floating-point -b 32
64-bit float, 44.1 kHz stereo|-r 44100 -c 2 -e floating-point -b 64
mu-law, 8 kHz mono|-r 8000 -c 1 -e mu-law -b 8
A-law, 16 kHz stereo|-r 16000 -c 2 -e a-law -b 8
IMA ADPCM, 22.05 kHz mono|-r 22050 -c 1 -e ima-adpcm -b 4
MS ADPCM, 44.1 kHz stereo|-r 44100 -c 2 -e ms-adpcm -b 4
EOF

# A file replaced while the game runs is heard at the next cue; a broken one silences its own
# cue only.
cue_folder replaced loud mid
mark=$(kp_heard_mark)
cue_start "$folder"
cue click; heard_count "$mark" 1
cp "$tones/quiet.wav" "$folder/new.wav" && mv "$folder/new.wav" "$folder/klak.wav"
cue click; heard_count "$mark" 2
echo "not a sound" >"$folder/klak.wav"
cue click; cue welcome; heard_count "$mark" 3
cp "$tones/loud.wav" "$folder/klak.wav"
cue click; heard_count "$mark" 4
cue_end "replaced file"
expect "replaced file: loud, swapped for quiet, broken beside the welcome, loud again" LQML "$mark"

# The desktop's switch for event sounds, off and on again many times: cues asked for while it
# is off are never heard, not even once it is on again; the first one after is. The loud click
# asked for while off would be heard beside the quiet welcome after, which cuts off only the
# welcome before it.
cue_folder switch loud quiet
cue_start "$folder"
heard=
for _ in $(seq 10); do
  mark=$(kp_heard_mark)
  cue events off; cue click; cue welcome
  cue_report "event sounds off"  # both taken up while off
  cue events on; cue welcome; heard_count "$mark" 1; heard+=$(kp_heard_letters "$mark")
done
cue_end "event sounds switch"
[ "$heard" = QQQQQQQQQQ ] || fail "event sounds switched off and on 10 times: expected one quiet welcome a round, heard $heard"
pass "event sounds switched off and on 10 times: only the welcomes asked for while on heard"

# A cue plays through even when the game is held up while it sounds, for longer than the
# sound: a busy machine must not break it in two.
cue_folder held loud
sox -n -r 44100 -c 1 -b 16 "$folder/klak.wav" synth 1.5 sine 660 vol 0.6
mark=$(kp_heard_mark)
cue_start "$folder"
cue click
kp_wait_heard "$mark" 1 10
kill -STOP "$cue_pid"
sleep 2
kill -CONT "$cue_pid"
kp_wait_quiet 10
cue_end "held up"
expect "held up while a long cue sounds" L "$mark"

# A server that starts after the game, and one that restarts three times: the first cue after
# it is up is heard.
kp_sound_server_stop
cue_folder late loud
cue_start "$folder"
cue click
cue_report "late server"  # the click has been taken up before the server starts
for round in late "restart 1" "restart 2" "restart 3"; do
  [ "$round" = late ] || { mark=$(kp_heard_mark); cue click; heard_count "$mark" 1; kp_sound_server_stop; }
  # Started without playcue's input, or they would hold it open past cue_end.
  kp_sound_server_start 3>&-
  kp_record_start 3>&-
  mark=$(kp_heard_mark)
  cue click; heard_count "$mark" 1
  expect "server $round: the first click after it is up" L "$mark"
done
cue_end "late and restarted server"

# A server that stops answering with its socket open while the player clicks on: requests
# still return at once; the streams the cues hold stay few and playcue's memory stays flat
# however many clicks come; once the server answers again the next cue is heard, and nothing
# asked for during the freeze (the loud click, the middle welcome) is played late; and the
# cues end while it is frozen. The freeze lasts as long as the clicks take, longer than the
# cues wait for a stream or a connection.
cue_folder frozen loud mid
cue_start "$folder"
mark=$(kp_heard_mark)
cue click; heard_count "$mark" 1
expect "frozen server: a click before the freeze" L "$mark"
kp_sound_server_freeze
most=0 first_kb= last_kb=
for i in $(seq 300); do
  cue click
  [ $((i % 3)) -ne 0 ] || cue welcome
  cue sleep 20
  if [ $((i % 50)) -eq 0 ]; then
    cue_report "frozen server"
    read -r _ streams _ kb <<<"$report"
    [ "$streams" -gt "$most" ] && most=$streams
    [ -n "$first_kb" ] || first_kb=$kb
    last_kb=$kb
  fi
done
echo "frozen server: 300 clicks and 100 welcomes: at most $most streams held;" \
  "playcue's memory ${first_kb:-?} kB after 50 clicks, ${last_kb:-?} kB after 300"
# Frozen for longer still than a cue waits for the server to set it up, so that any cue
# played after the thaw could only be one that should have been dropped.
sleep 3
[ "$most" -le 16 ] || fail "frozen server: $most streams held after a few hundred clicks"
pass "frozen server: the streams held stay few"
# A stream left behind per click costs about 4 kB; the rest stays within a few pages. Under
# AddressSanitizer freed memory is held back for a while, so there the figures are only shown.
if [ "${KP_MEMORY_FLAT:-1}" = 0 ]; then echo "frozen server: memory not checked in a sanitizer build"
elif [ -n "$first_kb" ] && [ "$((last_kb - first_kb))" -le 512 ]; then pass "frozen server: memory stays flat"
else fail "frozen server: playcue's memory grew from ${first_kb:-?} kB to ${last_kb:-?} kB"; fi
cp "$tones/quiet.wav" "$folder/klak.wav"
mark=$(kp_heard_mark)
kp_sound_server_thaw
cue click; heard_count "$mark" 1
expect "frozen server: once it answers again, only the next (quiet) click" Q "$mark"
expect_closed "frozen server: once it answers again" "$cue_pid"
kp_sound_server_freeze
cue welcome; cue click
cue_end "frozen server, cues ended during a freeze"
kp_sound_server_thaw
