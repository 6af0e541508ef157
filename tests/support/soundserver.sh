# Helpers for the tests that listen to the cues: a private PulseAudio server with a null output,
# whose monitor is recorded and cut into separate sounds. Sourced, not run; the caller has a
# scratch folder in $work (kp_scratch) and calls kp_sound_cleanup at exit.
#   source soundserver.sh; kp_sound_tools || exit 77; kp_sound_setup; kp_sound_server_start

# Whether the server and its tools are here; says which one is missing.
kp_sound_tools() {
  local tool
  for tool in pulseaudio pactl pacat parec od; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (scripts/test installs it)"; return 1; }
  done
}

# A private runtime and configuration folder in $work, so that neither this machine's server
# nor its settings are seen, and no client starts a server of its own.
kp_sound_setup() {
  export XDG_RUNTIME_DIR=$work/run XDG_CONFIG_HOME=$work/config
  mkdir -p -m 700 "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME"
  unset PULSE_SERVER PULSE_RUNTIME_PATH PULSE_SINK
  echo "autospawn = no" >"$work/client.conf"
  export PULSE_CLIENTCONFIG=$work/client.conf
  sound_server_pid= sound_keepalive_pid= sound_recorder_pid=
}

# Starts the server and waits up to 5 s until it answers; sound_server_pid is its process.
# With KP_SOUND_KEEPALIVE=0 the null output is left idle (for benchmarks, as on a desktop).
kp_sound_server_start() {
  pulseaudio --daemonize=no -n --exit-idle-time=-1 --log-target="file:$work/pa.log" \
    --load="module-null-sink sink_name=kp_test" --load="module-native-protocol-unix" 2>/dev/null &
  sound_server_pid=$!
  local i
  for i in $(seq 50); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
  pactl info >/dev/null 2>&1 || { echo "FAIL: the sound server did not start"; tail -5 "$work/pa.log"; return 1; }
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

# Waits up to 2 s until process $1 has no stream left open on the server; says how many it
# still has (0 when none).
kp_streams_left() {
  local i n
  for i in $(seq 20); do
    n=$(pactl list sink-inputs 2>/dev/null | grep -c "application.process.id = \"$1\"")
    [ "$n" -eq 0 ] && break
    sleep 0.1
  done
  echo "$n"
}

# Stops and starts the server answering: the process stays, its socket stays open.
kp_sound_server_freeze() { kill -STOP "$sound_server_pid"; }
kp_sound_server_thaw() { kill -CONT "$sound_server_pid"; }

kp_sound_cleanup() { kp_sound_server_stop; }

# Records the null output's monitor into $work/heard.raw (44.1 kHz mono 16-bit) from now on.
kp_record_start() {
  parec --latency-msec=20 -d kp_test.monitor --raw --format=s16le --channels=1 --rate=44100 >"$work/heard.raw" &
  sound_recorder_pid=$!
  local i
  for i in $(seq 50); do [ -s "$work/heard.raw" ] && return; sleep 0.1; done
  echo "FAIL: the monitor records nothing"; return 1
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
kp_wait_heard() {
  local deadline=$((SECONDS + $3))
  until [ "$(kp_heard_since "$1" | wc -l)" -ge "$2" ]; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.02
  done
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
