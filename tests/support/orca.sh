# Helpers for tests that listen to the real program through Orca, the screen reader a blind
# player uses. Sourced, not run, after xsession.sh, inside kp_under_xvfb:
#   kp_orca_session "$0" "$@"   (re-runs the calling script in a private session bus)
# then kp_window_manager (xsession.sh), kp_start_orca and the kp_phrases / kp_wait_said helpers.
# Everything runs private to the test: its own processes, HOME, session bus, AT-SPI bus, speech
# server (speaking into libao's null output, as there is no sound card) and Orca.
# KP_ORCA_TRANSCRIPT=<file> keeps what Orca said, an utterance a line, for a person to read,
# however the test ends.

# Re-runs the calling script once inside a private session bus with a private HOME, in a
# process namespace of its own where it can make one, after checking for what it needs. Skips
# the test where Orca can't be installed, or can't run beside an Orca already running.
kp_orca_session() {
  if [ -z "${KP_IN_ORCA_SESSION:-}" ]; then
    kp_require orca speech-dispatcher openbox dbus-run-session dbus-send /usr/libexec/at-spi-bus-launcher
    [ -x /usr/lib/speech-dispatcher-modules/sd_espeak-ng ] \
      || kp_skip "speech-dispatcher-espeak-ng is missing (scripts/test installs it)"
    local home
    kp_process_namespace
    if [ ${#kp_apart[@]} = 0 ] && pgrep -u "$(id -u)" -x orca >/dev/null; then
      kp_skip "another Orca of this user runs, and Orca won't start beside it; the test can't make" \
        "a process namespace of its own here to run apart (unshare --pid, or --user --pid, refused)"
    fi
    kp_temp_dir home
    # The namespace's first process is dbus-run-session: when it ends, the kernel ends every
    # process left in the namespace, whatever the test started. As the namespace's first
    # process it also takes in the orphans there, and says so.
    "${kp_apart[@]}" env HOME="$home" XDG_CONFIG_HOME="$home/.config" \
      XDG_DATA_HOME="$home/.local/share" XDG_CACHE_HOME="$home/.cache" KP_IN_ORCA_SESSION=1 \
      dbus-run-session -- bash "$@" 2> >(grep -v -e "fd limit" -e "ignoring unknown child process" >&2)
    exit $?
  fi
  kp_orca_log=$HOME/orca-debug.txt
  kp_on_exit kp_keep_transcript
  kp_start_atspi
  kp_start_speech
}

# Orca refuses to start while any other Orca of the same user runs anywhere on the machine (it
# asks pgrep), a player's own or another test's: the test's Orca runs in a process namespace
# of its own (kp_process_namespace, testlib.sh), where it sees only the test's processes.

kp_keep_transcript() { [ -z "${KP_ORCA_TRANSCRIPT:-}" ] || kp_spoken >"$KP_ORCA_TRANSCRIPT"; }

# Starts a helper in the background and kills it and all it started at exit: Orca ignores
# SIGTERM, and the AT-SPI bus launcher's own bus daemon and the speech server's module would
# outlive their parents, and a process left holding the test's output keeps CTest waiting for
# the test to end. (In a namespace of its own the kernel ends them anyway once the session
# ends; not everywhere can the test make one.) Disowned: the shell would report each one
# killed as if something had gone wrong.  kp_orca_helper <command...>
kp_orca_helper() {
  "$@" &
  kp_on_exit kp_kill_tree $!
  disown $!
}

# Kills a process and all it started, children first.
kp_kill_tree() {
  local child
  for child in $(ps -o pid= --ppid "$1" 2>/dev/null); do kp_kill_tree "$child"; done
  kill -KILL "$1" 2>/dev/null
}

# The AT-SPI bus, started at once and awaited by its owner: asking for it by name before it
# is up would D-Bus-activate a second one.
kp_start_atspi() {
  kp_orca_helper /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1
  kp_poll 20 kp_atspi_up || fail "the AT-SPI bus did not start"
  kp_atspi_address=$(dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus \
    org.a11y.Bus.GetAddress | tr -d ' ')
  [ -n "$kp_atspi_address" ] || fail "the AT-SPI bus did not give its address"
}
kp_atspi_up() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null | grep -q 'boolean true'
}

# speech-dispatcher with espeak-ng, speaking into libao's null driver: with no audio device the
# default output blocks, and Orca would hang on its first utterance.
kp_start_speech() {
  local conf=$HOME/speechd
  mkdir -p "$conf"
  cp -r /etc/speech-dispatcher/. "$conf/"
  cat >>"$conf/speechd.conf" <<'EOF'
AudioOutputMethod "libao"
AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"
DefaultModule espeak-ng
EOF
  echo "default_driver=null" >"$HOME/.libao"
  kp_orca_helper speech-dispatcher -s -t 0 -C "$conf" >/dev/null 2>&1
  kp_poll 20 kp_speech_up || fail "speech-dispatcher did not open its socket"
}
kp_speech_up() { [ -S "$XDG_RUNTIME_DIR/speech-dispatcher/speechd.sock" ]; }

# Orca with default settings, logging what it speaks to $kp_orca_log. Orca writes that log in
# blocks of 8 KiB, so a phrase could wait there for seconds; it is opened line-buffered
# instead, and each line can be read as soon as it is logged. Orca itself runs unchanged.
kp_start_orca() {
  kp_orca_helper /usr/bin/python3 -c '
import builtins, runpy, sys
log = sys.argv[1]
plain_open = builtins.open
def open_log_by_line(file, mode="r", buffering=-1, *rest, **named):
    return plain_open(file, mode, 1 if file == log else buffering, *rest, **named)
builtins.open = open_log_by_line
sys.argv = ["orca", "--debug-file", log]
runpy.run_path("/usr/bin/orca", run_name="__main__")
' "$kp_orca_log" >/dev/null 2>&1
  kp_poll 60 kp_orca_listens || fail "Orca did not start listening"
}

# Orca is ready once it listens to programs: the AT-SPI registry, which tells each program what
# to report, holds its listener for focus changes. (Each Orca logs its start in its own words.)
kp_orca_listens() {
  dbus-send --bus="$kp_atspi_address" --print-reply --dest=org.a11y.atspi.Registry \
    /org/a11y/atspi/registry org.a11y.atspi.Registry.GetRegisteredEvents 2>/dev/null \
    | grep -q '"Object:StateChanged:Focused"'
}

# What Orca has spoken so far, an utterance a line, as it logged them; from line <mark> of its
# log on, if given. Each Orca ends the line with the voice in its own way, or not at all.
#   kp_spoken [mark]
kp_spoken() {
  tail -n +"${1:-1}" "$kp_orca_log" 2>/dev/null \
    | sed -nE "s/^.*SPEECH OUTPUT: '(.*)'( *\{.*\})? *$/\1/p"
}

# What a player heard, a phrase a line, in the same form whichever Orca and Qt spoke it, so a
# test compares phrases exactly. Orca 43 says a notification as "notification <text>." in one
# utterance, Orca 48 as "notification" and then "<text>" in two, and Qt 6.8's announcements
# come with no role word at all: the role word goes, the text stays. A trailing full stop goes
# (Orca 43 adds one), and so do trailing spaces (Orca 43's key echo); leading ones stay, as the
# two windows' titles differ by them. A button is "button", which Orca 43 calls "push button".
#   kp_phrases [mark]
kp_phrases() {
  kp_spoken "${1:-1}" | awk '
    { sub(/[ \t]+$/, "") }
    $0 == "notification" { next }
    {
      sub(/^notification /, "")
      sub(/\.$/, "")
      sub(/ push button$/, " button")
      print
    }'
}

# Where the log ends now: what is spoken after this is what the next action made Orca say.
kp_spoken_mark() { echo $(($(wc -l <"$kp_orca_log") + 1)); }

# Whether Orca has said exactly this phrase (as kp_phrases gives it) since <mark>.
#   kp_said <mark> <phrase>
kp_said() { kp_phrases "$1" | grep -Fxq -- "$2"; }

# Waits up to 10 s (or [seconds]) until Orca has said exactly this phrase since <mark>.
#   kp_wait_said <mark> <phrase> [seconds]
kp_wait_said() { kp_poll "${3:-10}" kp_said "$1" "$2"; }

# The same for a phrase matching an extended regular expression, for what the test can't know
# in advance (the board as dealt).  kp_wait_said_like <mark> <regex> [seconds]
kp_wait_said_like() { kp_poll "${3:-10}" kp_said_like "$1" "$2"; }
kp_said_like() { kp_phrases "$1" | grep -Eq -- "$2"; }
