# KWin, KDE's window manager, in a private session of a test's own: kwin_x11 on a virtual X
# display, or kwin_wayland headless, each with its own session bus, home, configuration, data
# and runtime folders, so neither the machine's desktop nor another test is seen. What KWin
# makes of the windows is asked of KWin itself, through a script it runs
# (tests/desktops/kde/windows.js). Sourced, not run.
#   kp_kwin_session <folder> [desktop file...]   the private folders and session bus
#   kp_kwin_x11_start | kp_kwin_wayland_start    KWin, ready to be asked
#   kp_kwin_ask                                  KWin's windows, into $kwin_answer
#   kp_kwin_press <key>[+<key>...]               keys pressed as on a keyboard
#   kp_kwin_session_end                          every process of the session stopped
# Every wait polls against a generous deadline (kp_poll, testlib.sh); a step that cannot go on
# fails the test (fail), one whose tool is not installed skips it (kp_require).

source "$(dirname "${BASH_SOURCE[0]}")/testlib.sh"

# The script KWin runs, the key presser and the session's configuration files.
kp_kwin_support=$(cd "$(dirname "${BASH_SOURCE[0]}")/../desktops/kde" && pwd)
kwin_dir=
kwin_pids=()
kwin_queries=0
kwin_keys=
kwin_no_shortcuts=
kwin_no_keys=
kp_on_exit kp_kwin_session_end

# Remembers a process of the session (the caller's child), to be stopped at the session's end.
#   some_program & kp_kwin_track $!
kp_kwin_track() { kwin_pids+=("$1"); }

# Stops every process the session started, last started first, and waits until each is gone.
kp_kwin_session_end() {
  local i
  for ((i = ${#kwin_pids[@]} - 1; i >= 0; i--)); do kp_stop "${kwin_pids[i]}"; done
  kwin_pids=()
}

# A session's private folders under <folder>, exported, with each desktop file given among its
# menu entries before anything reads them; then a session bus of its own. Afterwards
# $kwin_dir is <folder>, where KWin's log (kwin.log) and the answers are kept.
kp_kwin_session() {
  local file
  kwin_dir=$1
  shift
  kp_require dbus-daemon gdbus
  mkdir -p "$kwin_dir/home/.config/menus" "$kwin_dir/home/.local/share/applications" "$kwin_dir/home/.cache"
  mkdir -m 700 "$kwin_dir/run"
  export HOME=$kwin_dir/home XDG_RUNTIME_DIR=$kwin_dir/run
  export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share XDG_CACHE_HOME=$HOME/.cache
  # KDE's service index reads the menu named after XDG_MENU_PREFIX, which Plasma sets and
  # another desktop sets to its own; Debian 13 installs no menu under the plain name. Without
  # a menu KDE Frameworks 6 index no application, and KWin grants no restricted interface.
  unset XDG_MENU_PREFIX XDG_CONFIG_DIRS XDG_DATA_DIRS
  cp "$kp_kwin_support/applications.menu" "$XDG_CONFIG_HOME/menus/applications.menu"
  for file in "$@"; do cp "$file" "$XDG_DATA_HOME/applications/" || fail "cannot copy the desktop file $file"; done
  # The key presser's own entry: KWin offers its fake keyboard only to a program whose menu
  # entry asks for it, found by the program's path (a Python helper runs on /usr/bin/python3).
  # KWin takes whichever entry for that path it finds first, so the system's own entries for
  # the interpreter are replaced in the session by the presser's, under their names. Not
  # NoDisplay: KDE Frameworks 6 leave those out of the lookup.
  local python entry names=(kp-test-keys.desktop)
  python=$(readlink -f /usr/bin/python3)
  for entry in /usr/share/applications/*.desktop /usr/local/share/applications/*.desktop; do
    [ -f "$entry" ] && [ "$(readlink -f "$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry" | head -n 1)")" = "$python" ] &&
      names+=("${entry##*/}")
  done
  for entry in "${names[@]}"; do
    printf '%s\n' '[Desktop Entry]' 'Type=Application' 'Name=Desktop test keys' \
      "Exec=/usr/bin/python3 $kp_kwin_support/fakekey.py" \
      'X-KDE-Wayland-Interfaces=org_kde_kwin_fake_input' >"$XDG_DATA_HOME/applications/$entry"
  done
  export XDG_CURRENT_DESKTOP=KDE XDG_SESSION_DESKTOP=KDE
  unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM QT_LOGGING_RULES DBUS_SESSION_BUS_ADDRESS XDG_SESSION_TYPE
  # Told to the programs once KWin runs: kwin_wayland 6.3 ends at once (SIGSEGV) when it finds
  # itself in a full KDE session that has no Plasma.
  unset KDE_FULL_SESSION KDE_SESSION_VERSION
  kwin_queries=0
  kwin_keys=
}

# The session bus, for the processes started after it. No service is started on demand: what
# runs is what the session starts itself.
kp_kwin_bus() {
  sed "s|@DIR@|$kwin_dir|g" "$kp_kwin_support/session-bus.conf" >"$kwin_dir/session-bus.conf"
  mkdir -p "$kwin_dir/bus-services"
  dbus-daemon --config-file="$kwin_dir/session-bus.conf" --nofork --print-address=3 \
    3>"$kwin_dir/bus-address" >"$kwin_dir/bus.log" 2>&1 &
  kp_kwin_track $!
  kp_poll 20 test -s "$kwin_dir/bus-address" || fail "the session bus did not start within 20 s"
  DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$kwin_dir/bus-address")
  export DBUS_SESSION_BUS_ADDRESS
}

# Whether a name is owned on the session bus.  kp_kwin_on_bus <name>
kp_kwin_on_bus() {
  [ "$(gdbus call --session -d org.freedesktop.DBus -o /org/freedesktop/DBus \
    -m org.freedesktop.DBus.NameHasOwner "$1" 2>/dev/null)" = "(true,)" ]
}

# What KWin prints of its scripts' print(), and nothing more of its own chatter.
kwin_logging='kwin_scripting.debug=true;js.debug=true'

# A virtual X display, its keyboard shortcuts' daemon and kwin_x11 on it; returns once KWin
# manages the screen and answers on the bus. Sets DISPLAY.
kp_kwin_x11_start() {
  kp_require Xvfb kwin_x11 xprop xdotool
  # -displayfd: the server picks a free display and says which once it accepts clients.
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$kwin_dir/display" \
    >"$kwin_dir/xvfb.log" 2>&1 &
  kp_kwin_track $!
  kp_poll 30 test -s "$kwin_dir/display" || fail "Xvfb did not start within 30 s"
  export DISPLAY=:$(head -n 1 "$kwin_dir/display") XDG_SESSION_TYPE=x11
  kp_kwin_bus
  # On X11 the global shortcuts (Alt+Tab among them) live in a daemon of their own, which a
  # Plasma session starts: kglobalaccel5 on KDE Frameworks 5; on Plasma 6, kglobalacceld, a
  # package apart. Without it KWin still runs, but no shortcut reaches it.
  local daemon
  kwin_no_shortcuts="no daemon for KWin's global shortcuts on X11 (kglobalaccel5 of KDE Frameworks 5, or kglobalacceld of Plasma 6) is installed"
  for daemon in /usr/bin/kglobalaccel5 /usr/lib/*/libexec/kglobalacceld; do
    [ -x "$daemon" ] || continue
    "$daemon" >"$kwin_dir/kglobalaccel.log" 2>&1 &
    kp_kwin_track $!
    kp_poll 30 kp_kwin_on_bus org.kde.kglobalaccel || fail "$daemon did not come on the bus within 30 s"
    kwin_no_shortcuts=
    break
  done
  kwin_keys=xdotool
  # No compositing: nothing checked here needs it, and software GL costs a busy machine dear.
  KWIN_COMPOSE=N QT_LOGGING_RULES=$kwin_logging kwin_x11 --replace >"$kwin_dir/kwin.log" 2>&1 &
  kp_kwin_track $!
  kwin_pid=$!
  kp_poll 60 kp_kwin_x11_ready ||
    fail "kwin_x11 did not manage the screen and answer within 60 s; its log ends:"$'\n'"$(tail -5 "$kwin_dir/kwin.log")"
  kp_kwin_learn_version
}
kp_kwin_x11_ready() {
  kp_kwin_running kwin_x11
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && kp_kwin_on_bus org.kde.KWin
}

# The name the window manager gives itself on X11: _NET_WM_NAME of the window that
# _NET_SUPPORTING_WM_CHECK names.
kp_kwin_x11_wm_name() {
  local check
  check=$(xprop -root _NET_SUPPORTING_WM_CHECK | awk '{print $NF}')
  xprop -id "$check" _NET_WM_NAME | sed -n 's/^_NET_WM_NAME([A-Z0-9_]*) = "\(.*\)"$/\1/p'
}

# kwin_wayland headless, without Xwayland (the programs under test speak Wayland); returns once
# it listens and answers on the bus. Sets WAYLAND_DISPLAY.
kp_kwin_wayland_start() {
  kp_require kwin_wayland
  kp_kwin_bus
  # The installed kwin_wayland carries a file capability (to raise its own limits or
  # priority), which some sandboxes refuse to start; a copy carries none, and headless it
  # needs none.
  cp "$(command -v kwin_wayland)" "$kwin_dir/kwin_wayland" || fail "cannot copy kwin_wayland"
  local socket=kp-kwin-$$
  QT_LOGGING_RULES=$kwin_logging "$kwin_dir/kwin_wayland" --virtual --no-lockscreen \
    --socket "$socket" --width 1024 --height 768 >"$kwin_dir/kwin.log" 2>&1 &
  kp_kwin_track $!
  kwin_pid=$!
  kp_poll 60 kp_kwin_wayland_ready "$socket" ||
    fail "kwin_wayland did not listen and answer within 60 s; its log ends:"$'\n'"$(tail -5 "$kwin_dir/kwin.log")"
  export WAYLAND_DISPLAY=$socket XDG_SESSION_TYPE=wayland
  kwin_keys=fakekey kwin_no_shortcuts=
  kp_kwin_learn_version
}
kp_kwin_wayland_ready() {
  kp_kwin_running kwin_wayland
  [ -S "$XDG_RUNTIME_DIR/$1" ] && kp_kwin_on_bus org.kde.KWin
}

# Fails the test at once when KWin has ended.  kp_kwin_running <name>
kp_kwin_running() {
  kp_process_ended "$kwin_pid" || return 0
  wait "$kwin_pid"
  fail "$1 ended (status $?) before it was ready; its log ends:"$'\n'"$(tail -5 "$kwin_dir/kwin.log")"
}

# KWin's version as it tells it, in $kwin_version: "5.27.5"; from then on the programs
# started know they are in a KDE session of that version, as Plasma tells them.
kp_kwin_learn_version() {
  kwin_version=$(gdbus call --session -d org.kde.KWin -o /KWin -m org.kde.KWin.supportInformation 2>/dev/null |
    grep -o 'KWin version: [0-9.]*' | head -n 1)
  kwin_version=${kwin_version#KWin version: }
  [ -n "$kwin_version" ] || kwin_version=unknown
  export KDE_FULL_SESSION=true KDE_SESSION_VERSION=${kwin_version%%.*}
}

# Asks KWin about every window it manages: runs windows.js in KWin and keeps what it
# printed in $kwin_answer (a file), one line a window:
#   window pid=<pid>	caption=<caption>	desktopFileName=<...>	skipSwitcher=<true|false>	...
# and one for the active window: "active pid=<pid>	caption=<caption>". Fails (returns 1)
# when KWin does not run the script or answer within 20 s.
kp_kwin_ask() {
  kwin_queries=$((kwin_queries + 1))
  local name=kp_windows_$kwin_queries token=KPQ$kwin_queries:
  kwin_answer=$kwin_dir/answer.txt
  sed "s/@TOKEN@/$token/g" "$kp_kwin_support/windows.js" >"$kwin_dir/$name.js"
  gdbus call --session -d org.kde.KWin -o /Scripting -m org.kde.kwin.Scripting.loadScript \
    "$kwin_dir/$name.js" "$name" >/dev/null 2>&1 || return 1
  gdbus call --session -d org.kde.KWin -o /Scripting -m org.kde.kwin.Scripting.start >/dev/null 2>&1 || return 1
  kp_poll 20 grep -qF "$token end" "$kwin_dir/kwin.log" || return 1
  gdbus call --session -d org.kde.KWin -o /Scripting -m org.kde.kwin.Scripting.unloadScript \
    "$name" >/dev/null 2>&1
  sed -n "s/^.*$token //p" "$kwin_dir/kwin.log" | grep -v '^end' >"$kwin_answer"
}

# The line of KWin's answer about the window of process <pid>, or nothing.
kp_kwin_window() { grep -P "^window pid=$1\t" "$kwin_answer" | head -n 1; }

# One field of a line of KWin's answer:  kp_kwin_field <line> <name>
kp_kwin_field() { tr '\t' '\n' <<<"${1#* }" | sed -n "s/^$2=//p" | head -n 1; }

# The pid of KWin's active window (empty when none).
kp_kwin_active_pid() { kp_kwin_field "$(grep '^active ' "$kwin_answer")" pid; }

# Presses keys as a keyboard does, to whichever window has the focus:
#   kp_kwin_press <key>[+<key>...]   every key but the last held, the last tapped; a repeated
#                                    last key is tapped again (alt+tab+tab)
# On X11 through XTEST (xdotool), on Wayland through KWin's fake input. Returns 2 when KWin
# offers no fake input (the reason in $kwin_no_keys). KWin's shortcuts (Alt+Tab) need more on
# X11: $kwin_no_shortcuts says why they are not there, or is empty.
kp_kwin_press() {
  case $kwin_keys in
  xdotool)
    local keys held=() taps=() k
    IFS=+ read -r -a keys <<<"$1"
    for k in "${keys[@]}"; do
      if [ ${#taps[@]} -eq 0 ] && [ "$k" != "${keys[-1]}" ]; then held+=("$(kp_kwin_xkey "$k")"); else taps+=("$(kp_kwin_xkey "$k")"); fi
    done
    # A hand's pace: KWin's switcher takes the keyboard once the first Tab comes.
    [ ${#held[@]} -eq 0 ] || xdotool keydown "${held[@]}"
    for k in "${taps[@]}"; do sleep 0.2; xdotool key "$k"; done
    sleep 0.2
    [ ${#held[@]} -eq 0 ] || xdotool keyup "${held[@]}"
    ;;
  fakekey)
    local status
    /usr/bin/python3 "$kp_kwin_support/fakekey.py" "$1" 2>"$kwin_dir/fakekey.err"
    status=$?
    [ "$status" -eq 2 ] && kwin_no_keys=$(cat "$kwin_dir/fakekey.err")
    return "$status"
    ;;
  *) fail "kp_kwin_press: KWin is not started" ;;
  esac
}
kp_kwin_xkey() {
  case $1 in
  alt) echo Alt_L ;; shift) echo Shift_L ;; ctrl) echo Control_L ;; tab) echo Tab ;;
  left) echo Left ;; right) echo Right ;; up) echo Up ;; down) echo Down ;; *) echo "$1" ;;
  esac
}
