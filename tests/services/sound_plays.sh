#!/usr/bin/env bash
# The cues really sound. A private sound server with a null output plays each cue while its
# monitor is recorded: the welcome and the click come out loud, a missing file stays silent.
#   sound_plays.sh <playcue> <folder holding the game's WAVs>
set -u
playcue=$1
sounds=$2

for tool in pulseaudio pactl pacat parec od; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (scripts/test installs it)"; exit 77; }
done

work=$(mktemp -d)
export XDG_RUNTIME_DIR=$work/run
mkdir -m 700 "$XDG_RUNTIME_DIR" "$work/empty"
unset PULSE_SERVER PULSE_RUNTIME_PATH PULSE_CLIENTCONFIG
cleanup() { kill $(jobs -p) 2>/dev/null; pulseaudio -k 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
fail() { echo "FAIL: $*"; [ -s "$work/pa.log" ] && tail -5 "$work/pa.log"; exit 1; }

pulseaudio -D -n --exit-idle-time=-1 --log-target="file:$work/pa.log" \
  --load="module-null-sink sink_name=kp_test" --load="module-native-protocol-unix" 2>/dev/null ||
  fail "the sound server did not start"
for _ in $(seq 50); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
pactl info >/dev/null 2>&1 || fail "the sound server does not answer"
pactl set-default-sink kp_test
# Silence played all along keeps the null output running, so its monitor hears a short cue
# from its first sample on instead of waking up part way through it.
pacat --latency-msec=20 --raw --format=s16le --rate=44100 --channels=1 </dev/zero &

# What the null output carried while `playcue <folder> <cue> <times>` ran: "<peak> <bursts>",
# the loudest sample and how many separate sounds (loud 10 ms stretches after quiet ones).
heard_while() {
  parec --latency-msec=20 -d kp_test.monitor --raw --format=s16le --channels=1 --rate=44100 >"$work/heard.raw" &
  local recorder=$!
  sleep 0.3
  QT_QPA_PLATFORM=offscreen "$playcue" "$@" || fail "playcue $* exited with $?"
  sleep 0.3
  kill "$recorder"; wait "$recorder" 2>/dev/null
  od -An -td2 -v -w2 "$work/heard.raw" | awk '
    BEGIN { quiet = 5 }  # the recording may start late, in the middle of the first sound
    { v = $1 < 0 ? -$1 : $1; if (v > peak) peak = v; if (v > loud) loud = v }
    NR % 441 == 0 { if (loud >= 1000 && quiet >= 5) bursts++; quiet = loud < 1000 ? quiet + 1 : 0; loud = 0 }
    END { print peak + 0, bursts + 0 }'
}

failures=0
check() {  # <case> <folder> <cue> <times> <sounds heard>
  local peak bursts
  read -r peak bursts < <(heard_while "$2" "$3" "$4")
  if [ "$bursts" -eq "$5" ] && { [ "$5" -eq 0 ] || [ "$peak" -ge 5000 ]; }; then
    echo "ok: $1: $bursts heard, peak $peak"
  else
    echo "FAIL: $1: expected $5 heard, got $bursts (peak $peak)"; failures=$((failures + 1))
  fi
}

check "welcome sounds" "$sounds" welcome 1 1
check "click sounds each time" "$sounds" click 3 3
check "missing welcome is silent" "$work/empty" welcome 1 0
check "missing click is silent" "$work/empty" click 2 0
[ "$failures" -eq 0 ]
