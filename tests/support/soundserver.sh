# Helpers for the tests that listen to the cues: a private PulseAudio server with a null output,
# whose monitor is recorded and cut into separate sounds. Sourced, not run; the caller has a
# scratch folder in $work (kp_scratch). The server stops at exit.
#   source soundserver.sh; kp_sound_tools; kp_sound_setup; kp_sound_server_start
# Every wait polls for its condition against a generous deadline (kp_poll, testlib.sh); a
# helper that fails ends the script (fail, testlib.sh).

source "$(dirname "${BASH_SOURCE[0]}")/testlib.sh"

# Skips the test unless the server and its tools are here.
kp_sound_tools() { kp_require pulseaudio pactl pacat parec od; }

# A private runtime and configuration folder in $work, so that neither this machine's server
# nor its settings are seen, and no client starts a server of its own. The server, whichever
# is started after this, is stopped at exit.
kp_sound_setup() {
  export XDG_RUNTIME_DIR=$work/run XDG_CONFIG_HOME=$work/config
  mkdir -p -m 700 "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME"
  unset PULSE_SERVER PULSE_RUNTIME_PATH PULSE_SINK
  echo "autospawn = no" >"$work/client.conf"
  export PULSE_CLIENTCONFIG=$work/client.conf
  sound_server_pid= sound_keepalive_pid= sound_recorder_pid=
  kp_on_exit kp_sound_server_stop
}

# Starts the server and waits up to 20 s until it answers (fails if not); sound_server_pid is
# its process.
# With KP_SOUND_KEEPALIVE=0 the null output is left idle (for benchmarks, as on a desktop).
kp_sound_server_start() {
  pulseaudio --daemonize=no -n --exit-idle-time=-1 --log-target="file:$work/pa.log" \
    --load="module-null-sink sink_name=kp_test" --load="module-native-protocol-unix" 2>/dev/null &
  sound_server_pid=$!
  kp_poll 20 kp_sound_server_answers ||
    fail "the sound server did not answer within 20 s of its start; its log ends:"$'\n'"$(tail -5 "$work/pa.log" 2>&1)"
  pactl set-default-sink kp_test
  [ "${KP_SOUND_KEEPALIVE:-1}" = 0 ] && return
  # Silence played all along keeps the null output running, so its monitor hears a short cue
  # from its first sample on instead of waking up part way through it.
  pacat --latency-msec=20 --raw --format=s16le --rate=44100 --channels=1 </dev/zero 2>/dev/null &
  sound_keepalive_pid=$!
}

# Ends the server (and its recorder and keep-alive) and waits until it is gone.
kp_sound_server_stop() {
  local p
  for p in $sound_recorder_pid $sound_keepalive_pid; do kill "$p" 2>/dev/null; wait "$p" 2>/dev/null; done
  sound_recorder_pid= sound_keepalive_pid=
  if [ -n "$sound_server_pid" ]; then
    kill -CONT "$sound_server_pid" 2>/dev/null
    kill "$sound_server_pid" 2>/dev/null
    wait "$sound_server_pid" 2>/dev/null
  fi
  sound_server_pid=
}

kp_sound_server_answers() { pactl info >/dev/null 2>&1; }

# Waits up to 10 s until process $1 has no stream left open on the server; says how many it
# still has (0 when none).
kp_streams_left() {
  local n
  kp_no_streams_of() { n=$(pactl list sink-inputs 2>/dev/null | grep -c "application.process.id = \"$1\""); [ "$n" -eq 0 ]; }
  kp_poll 10 kp_no_streams_of "$1"
  echo "$n"
}

# Stops and starts the server answering: the process stays, its socket stays open. Each
# returns once the server is stopped, or answers again; fails if it doesn't within 10 s.
kp_sound_server_freeze() {
  kill -STOP "$sound_server_pid"
  kp_poll 10 kp_process_stopped "$sound_server_pid" || fail "the sound server did not stop"
}
kp_sound_server_thaw() {
  kill -CONT "$sound_server_pid"
  kp_poll 10 kp_sound_server_answers || fail "the sound server does not answer after it was resumed"
}
# Whether process $1 is stopped by a signal (state T in /proc/<pid>/stat, after the name).
kp_process_stopped() { [ "$(sed 's/.*) //' "/proc/$1/stat" 2>/dev/null | cut -d' ' -f1)" = T ]; }

# Records the null output's monitor into $work/heard.raw (44.1 kHz mono 16-bit) from now on,
# and returns once a probe tone played through the server has been heard and has ended (fails
# if that takes more than 20 s). A
# freshly started null output mixes in blocks of two seconds until its streams' shorter
# latency takes over, so a sound played before that is heard up to two seconds late.
kp_record_start() {
  parec --latency-msec=20 -d kp_test.monitor --raw --format=s16le --channels=1 --rate=44100 >"$work/heard.raw" &
  sound_recorder_pid=$!
  kp_poll 20 test -s "$work/heard.raw" || fail "the monitor records nothing within 20 s"
  # 0.1 s of a square wave at 12288, about 5.5 kHz.
  printf '\x00\x30\x00\x30\x00\x30\x00\x30\x00\xd0\x00\xd0\x00\xd0\x00\xd0%.0s' $(seq 551) |
    pacat --latency-msec=20 --raw --format=s16le --rate=44100 --channels=1 2>/dev/null
  kp_wait_heard 0 1 20 && kp_wait_quiet 20 || fail "a probe tone was not heard within 20 s"
}

# A mark in the recording: where what is heard from now on begins.
kp_heard_mark() { local size; size=$(stat -c %s "$work/heard.raw"); echo $((size / 2 * 2)); }

# The separate sounds heard since a mark, one line each: its peak sample and where it begins
# (ms after the mark). A sound is a loud 10 ms stretch (a sample of 1000 or more) after at
# least 50 ms of quiet.
kp_heard_since() {
  tail -c +$(($1 + 1)) "$work/heard.raw" | od -An -td2 -v -w2 | awk '
    BEGIN { quiet = 5 }
    { v = $1 < 0 ? -$1 : $1; if (v > loud) loud = v }
    NR % 441 == 0 {
      if (loud >= 1000) {
        if (quiet >= 5) { if (n) print peak, at; n++; peak = 0; at = int((NR - 441) / 44.1) }
        if (loud > peak) peak = loud; quiet = 0
      } else quiet++
      loud = 0
    }
    END { if (n) print peak, at }'
}

# Waits until <count> sounds are heard since <mark>, for up to <seconds>; fails if they are not.
#   kp_wait_heard <mark> <count> <seconds>
kp_wait_heard() { kp_poll "$3" kp_heard_at_least "$1" "$2"; }
kp_heard_at_least() { [ "$(kp_heard_since "$1" | wc -l)" -ge "$2" ]; }

# Waits until the recording ends in quiet (the last 60 ms), for up to <seconds>: the sound
# heard last has ended, and a mark taken now starts before the next one.
kp_wait_quiet() { kp_poll "$1" kp_heard_quiet; }
kp_heard_quiet() {
  [ "$(stat -c %s "$work/heard.raw")" -ge 5292 ] &&
    tail -c 5292 "$work/heard.raw" | od -An -td2 -v -w2 | awk '{ if ($1 >= 1000 || $1 <= -1000) exit 1 }'
}

# The sounds since a mark as letters, by loudness: L (12000 and up), M (5000 and up), Q.
kp_heard_letters() {
  kp_heard_since "$1" | awk '{ printf("%s", $1 >= 12000 ? "L" : $1 >= 5000 ? "M" : "Q") } END { print "" }'
}

# The same with where each sound begins, for a failure's message: "L at 10 ms, Q at 320 ms".
kp_heard_described() {
  kp_heard_since "$1" | awk '{ printf("%s%s at %d ms", NR > 1 ? ", " : "", $1 >= 12000 ? "L" : $1 >= 5000 ? "M" : "Q", $2) }
    END { print "" }'
}

# A 0.1 s tone of the given peak (0 to 1) in $1, written with sox's output options that follow
# (16-bit 44.1 kHz mono when none).
kp_tone() {
  local file=$1 level=$2; shift 2
  [ $# -gt 0 ] || set -- -r 44100 -c 1 -b 16
  sox -n "$@" "$file" synth 0.1 sine 660 vol "$level"
}
