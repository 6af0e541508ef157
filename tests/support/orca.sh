# Helpers for tests that listen to the real program through Orca, the screen reader a blind
# player uses. Sourced, not run, after xsession.sh, inside kp_under_xvfb:
#   kp_orca_session "$0" "$@"   (re-runs the calling script in a private session bus)
# then kp_window_manager (xsession.sh), kp_start_orca and the kp_spoken / kp_wait_spoken helpers.
# Everything runs private to the test: its own HOME, session bus, AT-SPI bus, speech server
# (speaking into libao's null output, as there is no sound card) and Orca.

# Re-runs the calling script once inside a private session bus with a private HOME, after
# checking for what it needs. Exits 77 (skip) where Orca can't be installed.
kp_orca_session() {
  if [ -z "${KP_IN_ORCA_SESSION:-}" ]; then
    local tool
    for tool in orca speech-dispatcher openbox dbus-run-session dbus-send /usr/libexec/at-spi-bus-launcher; do
      command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing (scripts/test installs it)"; exit 77; }
    done
    [ -x /usr/lib/speech-dispatcher-modules/sd_espeak-ng ] \
      || { echo "SKIP: speech-dispatcher-espeak-ng is missing (scripts/test installs it)"; exit 77; }
    local home
    home=$(mktemp -d)
    kp_temp_dirs+=("$home")
    # Orca looks for other Orca processes of the same user and session and may stop them:
    # a private session bus and HOME keep this one apart from any other.
    HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share XDG_CACHE_HOME=$home/.cache \
      KP_IN_ORCA_SESSION=1 dbus-run-session -- bash "$@" 2> >(grep -v "fd limit" >&2)
    exit $?
  fi
  kp_orca_dir=$HOME
  kp_orca_log=$kp_orca_dir/orca-debug.txt
  kp_orca_pids=()
  trap kp_orca_cleanup EXIT
  kp_start_atspi || return 1
  kp_start_speech || return 1
}

kp_orca_cleanup() {
  local p
  # Orca ignores SIGTERM. What each started goes too: the AT-SPI bus launcher's own bus daemon
  # and the speech server's module would outlive them, and a process left holding the test's
  # output keeps CTest waiting for the test to end.
  for p in "${kp_orca_pids[@]}"; do kp_kill_tree "$p"; done
  kp_cleanup
  rm -rf "$kp_orca_dir"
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
  /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
  kp_orca_pids+=($!)
  kp_poll 20 kp_atspi_up || { echo "FAIL: the AT-SPI bus did not start"; return 1; }
}
kp_atspi_up() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null | grep -q 'boolean true'
}

# speech-dispatcher with espeak-ng, speaking into libao's null driver: with no audio device the
# default output blocks, and Orca would hang on its first utterance.
kp_start_speech() {
  local conf=$kp_orca_dir/speechd
  mkdir -p "$conf"
  cp -r /etc/speech-dispatcher/. "$conf/"
  cat >>"$conf/speechd.conf" <<'EOF'
AudioOutputMethod "libao"
AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"
DefaultModule espeak-ng
EOF
  echo "default_driver=null" >"$kp_orca_dir/.libao"
  speech-dispatcher -s -t 0 -C "$conf" >/dev/null 2>&1 &
  kp_orca_pids+=($!)
  kp_poll 20 kp_speech_up || { echo "FAIL: speech-dispatcher did not open its socket"; return 1; }
}
kp_speech_up() { [ -S "$XDG_RUNTIME_DIR/speech-dispatcher/speechd.sock" ]; }

# Orca with default settings, logging what it speaks to $kp_orca_log. Orca writes that log in
# blocks of 8 KiB, so a phrase could wait there for seconds; it is opened line-buffered
# instead, and each line can be read as soon as it is logged. Orca itself runs unchanged.
kp_start_orca() {
  /usr/bin/python3 -c '
import builtins, runpy, sys
log = sys.argv[1]
plain_open = builtins.open
def open_log_by_line(file, mode="r", buffering=-1, *rest, **named):
    return plain_open(file, mode, 1 if file == log else buffering, *rest, **named)
builtins.open = open_log_by_line
sys.argv = ["orca", "--debug-file", log]
runpy.run_path("/usr/bin/orca", run_name="__main__")
' "$kp_orca_log" >/dev/null 2>&1 &
  kp_orca_pids+=($!)
  kp_poll 60 grep -q 'ORCA: Starting registry' "$kp_orca_log" 2>/dev/null \
    || { echo "FAIL: Orca did not start"; return 1; }
}

# What Orca has spoken so far, an utterance a line; from line <mark> of its log on, if given.
#   kp_spoken [mark]
kp_spoken() {
  tail -n +"${1:-1}" "$kp_orca_log" 2>/dev/null | sed -n "s/^.*SPEECH OUTPUT: '\(.*\)' *{'established.*$/\1/p"
}

# Where the log ends now: what is spoken after this is what the next action made Orca say.
kp_spoken_mark() { echo $(($(wc -l <"$kp_orca_log") + 1)); }

# Waits up to 10 s (or [seconds]) until Orca has spoken a line matching the extended regular
# expression since <mark>.  kp_wait_spoken <mark> <regex> [seconds]
kp_wait_spoken() {
  kp_poll "${3:-10}" kp_has_spoken "$1" "$2"
}
kp_has_spoken() { kp_spoken "$1" | grep -Eq -- "$2"; }
