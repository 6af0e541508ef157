#!/usr/bin/env bash
# The real program on GNOME's own shell, run twice: as the X11 window manager of a private
# Xvfb display, and as a headless Wayland compositor. Each session is a world of its own: its
# processes (a process namespace where one can be made), session and system buses, HOME,
# dconf settings, and a sound server with a null output whose monitor is recorded. What is
# checked is what the shell itself answers, read by the test's own extension (gnome/probe.js,
# asked through gnome/shell.py), not what the window system or Qt say:
#  1. the game's window is matched to its menu entry (the app the shell's window tracker gives);
#  2. covered by two windows of another program, the game is among what Alt+Tab offers, and
#     Alt+Tab on a keyboard (XTEST on X11, mutter's own virtual keyboard on Wayland) brings it
#     forward;
#  3. with GNOME's event sounds switched on (org.gnome.desktop.sound event-sounds) the game's
#     welcome is heard; switched off, none of its cues is, and switched on again, the next is.
# Each check prints PASS or FAIL with what the shell answered; the test fails if any did.
#   gnome.sh <kestrovani-puzzle> <coverwindow> <desktop file>   (KP_APP_ID in the environment)
set -u
program=$(realpath "$1")
cover=$(realpath "$2")
desktop_file=$(realpath "$3")
app_id=${KP_APP_ID:?not set}
here=$(cd "$(dirname "$0")" && pwd)
probe=$here/gnome/probe.js

# The shell's answers, and its virtual keyboard on Wayland.
ask() { /usr/bin/python3 "$here/gnome/shell.py" "$@"; }

source "$here/../support/soundserver.sh"
source "$here/../support/testlib.sh"  # kp_process_namespace

# ---- The whole test: each session in a process namespace of its own, one after the other. ----
if [ -z "${KP_GNOME_SESSION:-}" ]; then
  kp_require gnome-shell dbus-daemon gsettings Xvfb xdotool xprop /usr/bin/python3
  kp_sound_tools
  /usr/bin/python3 -c 'from gi.repository import Gio' 2>/dev/null ||
    kp_skip "Python's GObject bindings are missing (python3-gi), which the test asks the shell through"
  for schema in org.gnome.shell org.gnome.desktop.sound; do
    gsettings list-keys "$schema" >/dev/null 2>&1 || kp_skip "the GSettings schema $schema is not installed"
  done
  [ -f "$desktop_file" ] || fail "no desktop file $desktop_file"
  kp_process_namespace
  gnome-shell --version
  passed=() failed=() skipped=()
  # KP_GNOME_SESSIONS=x11 (or wayland) runs one alone.
  for session in ${KP_GNOME_SESSIONS:-x11 wayland}; do
    # The namespace's first process is the session's script: when it ends, every process it
    # left there ends too. Where none can be made, it ends what it started by itself.
    KP_GNOME_SESSION=$session "${kp_apart[@]}" bash "$0" "$@"
    case $? in
    0) passed+=("$session") ;;
    77) skipped+=("$session") ;;
    *) failed+=("$session") ;;
    esac
  done
  summary="passed: ${passed[*]:-none}; failed: ${failed[*]:-none}; skipped: ${skipped[*]:-none}"
  [ ${#failed[@]} -eq 0 ] || { echo "FAIL: GNOME Shell sessions $summary"; exit 1; }
  [ ${#passed[@]} -gt 0 ] || kp_skip "no GNOME Shell session could run here ($summary)"
  echo "PASS: GNOME Shell sessions $summary"
  exit 0
fi

# ---- One session: $KP_GNOME_SESSION is x11 or wayland. ----
session=$KP_GNOME_SESSION
# Every process of the session carries a mark, KP_GNOME_SESSION_RUN (the ones the buses start
# for it too); at exit whatever still carries it is ended.
kp_on_exit end_session
end_session() {
  local round p
  [ -n "${work:-}" ] || return 0
  for round in TERM KILL; do
    for p in /proc/[0-9]*; do
      p=${p#/proc/}
      [ "$p" != "$$" ] && [ "$p" != "$BASHPID" ] || continue
      grep -qzx "KP_GNOME_SESSION_RUN=$work" "/proc/$p/environ" 2>/dev/null && kill -"$round" "$p" 2>/dev/null
    done
    [ "$round" = KILL ] || sleep 0.5
  done
}

kp_scratch
export KP_GNOME_SESSION_RUN=$work
kp_sound_setup  # XDG_RUNTIME_DIR and XDG_CONFIG_HOME in $work, the sound server stopped at exit
export HOME=$work/home XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache
mkdir -p "$HOME" "$XDG_DATA_HOME/applications" "$XDG_CACHE_HOME" "$work/bin"
# As GNOME's display manager and session set them.
export XDG_CURRENT_DESKTOP=GNOME XDG_SESSION_DESKTOP=gnome DESKTOP_SESSION=gnome XDG_SESSION_TYPE=$session
unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS SESSION_MANAGER QT_QPA_PLATFORM GDK_BACKEND \
  XDG_SESSION_ID XDG_SEAT XDG_VTNR GNOME_SETUP_DISPLAY QT_LOGGING_RULES
case $session in
x11) name="X11 (Xvfb)" options="--x11" ;;
wayland) name="Wayland (headless)" options="--wayland --headless --virtual-monitor --no-x11" ;;
esac
# GNOME 49 on may be built without X11; without a headless back end nothing can show here.
for option in $options; do
  gnome-shell --help-all 2>&1 | grep -q -- "^ *$option " ||
    kp_skip "$(gnome-shell --version) has no $option option: no $name session here"
done
failures=0
check_pass() { echo "PASS ($name): $*"; }
check_fail() { echo "FAIL ($name): $*"; failures=$((failures + 1)); }
fail_details() {
  kp_show "$work/shell.log" "the shell's log (end)" 40
  kp_show "$work/game.out" "what the game and cover windows printed" 20
  kp_show "$work/buses.log" "the buses' log (end)" 20
}

# A system bus of the session's own: the shell asks it for logind, accounts and the rest,
# and gets only "no such service", as on a system without them.
cat >"$work/system-bus.conf" <<EOF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-BUS Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=$work/system-bus</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_destination="*"/>
    <allow receive_sender="*"/>
  </policy>
</busconfig>
EOF
# Starts a bus daemon with the arguments given and waits up to 20 s for its address, which it
# prints to fd 3; the address goes in $bus_address. What it and the services it starts print
# goes to <log>.  start_bus <log> <dbus-daemon arguments...>
start_bus() {
  local log=$1 file
  shift
  file=$(mktemp -p "$work")
  dbus-daemon --nofork --print-address=3 "$@" 3>"$file" >>"$log" 2>&1 &
  kp_poll 20 test -s "$file" || fail "the bus daemon ($*) gave no address within 20 s: $(tail -3 "$log")"
  bus_address=$(head -1 "$file")
}
start_bus "$work/buses.log" --config-file="$work/system-bus.conf"
export DBUS_SYSTEM_BUS_ADDRESS=$bus_address
start_bus "$work/buses.log" --session --address="unix:path=$work/session-bus"
export DBUS_SESSION_BUS_ADDRESS=$bus_address

kp_sound_server_start
kp_record_start

# The settings a first login would have, in the session's own dconf: the test's extension on,
# no animations (the checks wait for states, not for how the shell shows them), no welcome
# tour, event sounds on.
shell_version=$(gnome-shell --version | grep -o '[0-9][0-9.]*' | head -1)
shell_major=${shell_version%%.*}
uuid=kp-probe@example.kestrovani
gsettings set org.gnome.shell enabled-extensions "['$uuid']"
gsettings set org.gnome.shell welcome-dialog-last-shown-version 999
gsettings set org.gnome.desktop.interface enable-animations false
gsettings set org.gnome.desktop.sound event-sounds true
[ "$(gsettings get org.gnome.desktop.sound event-sounds)" = true ] || fail "the session's dconf does not keep a setting"

# The extension: probe.js with the imports and entry point of the shell that runs, module
# ones from GNOME 45 on.
extension=$XDG_DATA_HOME/gnome-shell/extensions/$uuid
mkdir -p "$extension"
printf '{"uuid": "%s", "name": "Kestrovani test probe", "description": "Answers the test'"'"'s questions", "shell-version": ["%s"]}\n' \
  "$uuid" "$shell_major" >"$extension/metadata.json"
if [ "$shell_major" -ge 45 ]; then
  {
    echo "import Gio from 'gi://Gio';"
    echo "import Meta from 'gi://Meta';"
    echo "import Shell from 'gi://Shell';"
    echo "import * as Main from 'resource:///org/gnome/shell/ui/main.js';"
    echo "import * as AltTab from 'resource:///org/gnome/shell/ui/altTab.js';"
    cat "$probe"
    echo "export default ShellProbe;"
  } >"$extension/extension.js"
else
  {
    echo "const {Gio, Meta, Shell} = imports.gi;"
    echo "const Main = imports.ui.main;"
    echo "const AltTab = imports.ui.altTab;"
    cat "$probe"
    echo "function init() { return new ShellProbe(); }"
  } >"$extension/extension.js"
fi

# The menu entry, where the shell looks for the user's own. Its TryExec names the command,
# which must be on the PATH for the shell to take the entry.
cp "$desktop_file" "$XDG_DATA_HOME/applications/"
command_name=$(sed -n 's/^TryExec=//p' "$desktop_file" | head -1)
[ -z "$command_name" ] || ln -s "$program" "$work/bin/$command_name"
export PATH=$work/bin:$PATH

# The shell, kept from the test's sound server: only the game is to be heard there.
start_shell() {
  PULSE_SERVER=unix:$work/no-sound-server "$@" >"$work/shell.log" 2>&1 &
  shell_pid=$!
}
case $session in
x11)
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  kp_poll 20 test -s "$work/display" || fail "Xvfb did not start: $(tail -3 "$work/xvfb.log")"
  export DISPLAY=:$(cat "$work/display")
  start_shell gnome-shell --x11 --replace
  ;;
wayland)
  start_shell gnome-shell --wayland --headless --virtual-monitor 1024x768 --no-x11 --wayland-display=kp-gnome
  export WAYLAND_DISPLAY=kp-gnome
  ;;
esac
shell_answers() {
  kp_process_ended "$shell_pid" && fail "gnome-shell ended before it answered"
  ask started 2>/dev/null
}
kp_poll 120 shell_answers || fail "gnome-shell $shell_version did not complete its start within 120 s"
echo "== GNOME Shell $shell_version on $name"

# A session starts in the overview; the player leaves it for the desktop.
ask close-overview
overview_closed() { ! ask overview; }
kp_poll 30 overview_closed || fail "the overview did not close within 30 s"

if [ "$session" = x11 ]; then
  wm_check=$(xprop -root _NET_SUPPORTING_WM_CHECK | grep -o '0x[0-9a-f]*')
  echo "window manager: $(xprop -id "$wm_check" _NET_WM_NAME | sed 's/^[^=]*= //')"
fi

# The shell's line for the window of process $1, or nothing.
window_of() { ask windows | awk -v pid="pid=$1" '$1 == pid && !n++'; }
# One field of such a line:  field <name> <line>
field() { tr '\t' '\n' <<<"$2" | sed -n "s/^$1=//p"; }
# Whether process $1 has a window the shell shows, and it has the focus.
shown_focused() {
  local line
  line=$(window_of "$1")
  [ "$(field shown "$line")" = yes ] && [ "$(field focus "$line")" = yes ]
}
# The line of the window that has the focus.
focus_line() { ask windows | awk '$4 == "focus=yes" && !n++'; }
# Says a window's line as "<title>" (pid, app).
describe() { [ -n "$1" ] && echo "\"$(field title "$1")\" (pid $(field pid "$1"), app $(field app "$1"))" || echo "none"; }

# Starts a program of the session in the background and waits up to 60 s until the shell shows
# its window with the focus; its pid in $started.  start_window <what> <command...>
start_window() {
  local what=$1
  shift
  "$@" >>"$work/game.out" 2>&1 &
  started=$!
  kp_poll 60 shown_focused "$started" ||
    fail "the shell shows no window of $what with the focus within 60 s; it answers: $(window_of "$started"); focus on $(describe "$(focus_line)")"
}

# Presses keys as a person does: xdotool's words (keydown Alt_L, key Tab, keyup Alt_L). On
# Wayland through mutter's own virtual keyboard, which shell.py holds from here on.
if [ "$session" = wayland ]; then
  mkfifo "$work/keys"
  ask keyboard <"$work/keys" >"$work/keyboard.out" 2>&1 &
  exec 4>"$work/keys"
  kp_poll 20 grep -q '^ready' "$work/keyboard.out" ||
    fail "mutter's virtual keyboard did not start: $(cat "$work/keyboard.out")"
fi
press() {
  case $session in
  x11) xdotool "$@" ;;
  wayland) echo "$*" >&4 ;;
  esac
}
# The first key sent through XTEST moves the X server's keyboard to XTEST's own device, and
# mutter then reloads its keymap and its key grabs: a key pressed meanwhile can slip past
# them (Alt+Tab went to the window in front). A Shift pressed now, with no window up, has that
# done long before the keys that count, as a real keyboard would have.
[ "$session" != x11 ] || press key Shift_L

# ---- 3, on: the welcome is heard once the window is up. ----
mark=$(kp_heard_mark)
start_window "the game" "$program"
pid=$started
game=$(window_of "$pid")
# How long the welcome takes once the window is up: how long to listen where it must not come.
up=$(kp_now)
if kp_wait_heard "$mark" 1 30; then
  welcome_ms=$((($(kp_now) - up) / 1000))
  check_pass "event sounds on: the welcome is heard, ${welcome_ms} ms after the shell showed the window"
else
  welcome_ms=
  check_fail "event sounds on: no welcome heard within 30 s of the shell showing the window"
fi

# ---- 1: the window is matched to the menu entry. ----
echo "the shell's answer for the game: $game"
if [ "$(field app "$game")" = "$app_id.desktop" ]; then
  check_pass "matched to $(field app "$game") (window class \"$(field class "$game")\")"
else
  check_fail "the shell matched the game's window to \"$(field app "$game")\", not $app_id.desktop (window class \"$(field class "$game")\"; the shell's entry $app_id.desktop: $(ask app "$app_id.desktop"))"
fi

# ---- 2: covered by two windows, the game is among what Alt+Tab offers, and comes forward. ----
start_window "the first cover" "$cover" "Cover one"
cover_one=$started
start_window "the second cover" "$cover" "Cover two"
cover_two=$started
game=$(window_of "$pid")
echo "the shell's windows, bottom first:"
ask windows | sed 's/^/  /'
echo "what Alt+Tab offers, in its order (app, pids of its windows):"
ask switcher | tee "$work/switcher" | sed 's/^/  /'
if grep -q "^$app_id.desktop	\(.* \)\?$pid\( \|$\)" "$work/switcher"; then
  check_pass "covered, the game is among what Alt+Tab offers (the shell's tab list has it at $(field tab "$game"))"
else
  check_fail "covered, the game is not among what Alt+Tab offers (skip-taskbar: $(field skip "$game"), tab list: $(field tab "$game"))"
fi
# Alt held, Tab, Tab, Alt let go: the switcher opens on the app behind the one in front (the
# first cover), the second Tab moves on to the game, and letting go brings it forward. Each
# key waits until the shell has taken the one before, as a person watching the switcher does.
selected_is() { selected=$(ask selected); [ -n "$selected" ] && { [ -z "${1:-}" ] || [ "$selected" = "$1" ]; }; }
game_in_front() { shown_focused "$pid" && [ "$(ask windows | tail -1 | awk '{ print $1 }')" = "pid=$pid" ]; }
selected=
press keydown Alt_L key Tab
if ! kp_poll 20 selected_is; then
  press keyup Alt_L
  check_fail "Alt+Tab: the shell opened no switcher that holds the keys within 20 s; the focus is on $(describe "$(focus_line)")"
else
  opened_on=$selected
  press key Tab
  kp_poll 20 selected_is "$app_id.desktop"
  moved_to=$selected
  press keyup Alt_L
  if kp_poll 20 game_in_front; then
    check_pass "Alt+Tab, Tab: the switcher opened on $opened_on, moved to $moved_to, and the game came forward: the shell has it on top, the focus on $(describe "$(focus_line)")"
  else
    check_fail "Alt+Tab, Tab: the switcher opened on $opened_on, moved to ${moved_to:-nothing}, and the game did not come forward: the focus is on $(describe "$(focus_line)")"
  fi
fi
kp_stop "$cover_two"
kp_stop "$cover_one"
kp_stop_program

# ---- 3, off: with event sounds off, nothing; on again, the next cue. ----
gsettings set org.gnome.desktop.sound event-sounds false
mark=$(kp_heard_mark)
start_window "the game, event sounds off" "$program"
pid=$started
# Arrows move a piece wherever the blank is: at least two of the four have one to slide.
press key Right key Down key Left key Up
# Long enough for the welcome to have come: twice as long as it took with sounds on, and 3 s
# at least.
listen_s=$(((${welcome_ms:-0} * 2 + 999) / 1000))
[ "$listen_s" -ge 3 ] || listen_s=3
kp_poll "$listen_s" kp_heard_at_least "$mark" 1
heard_off=$(kp_heard_described "$mark")
gsettings set org.gnome.desktop.sound event-sounds true
again=$(kp_heard_mark)
press key Right key Down key Left key Up
if ! kp_wait_heard "$again" 1 30; then
  check_fail "event sounds switched on again: no cue heard for four arrow keys within 30 s, so the silence before proves nothing"
elif [ -n "$heard_off" ]; then
  check_fail "event sounds off: heard $heard_off since the game started, though the session's event-sounds was false"
else
  check_pass "event sounds off: nothing heard for ${listen_s} s after the window came up and four arrow keys; on again, heard $(kp_heard_described "$again")"
fi
kp_stop_program

[ "$failures" -eq 0 ] || exit 1
