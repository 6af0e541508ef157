#!/usr/bin/env bash
# The real program under KDE's window manager, KWin: kwin_x11 on a virtual X display, then
# kwin_wayland headless, each in a session of its own (bus, home, settings, runtime folder),
# checked from KWin's own answers, which a script run in KWin prints (kde/windows.js):
#   - KWin matched the game's window to its menu entry: its desktopFileName is the app id;
#   - covered by two windows of another program, the game is a window KWin's switcher offers
#     (not skipSwitcher, on the current desktop, not minimised, a normal window), and Alt+Tab,
#     Tab pressed as on a keyboard brings it forward (KWin's active window); on X11 KWin keeps
#     it out of its task-manager view (skipTaskbar), as the game asks there;
#   - the event sounds, heard from a private sound server's null output: the welcome plays.
#     On X11 Plasma publishes its switch for event sounds through xsettingsd as XSettings
#     Net/EnableEventSounds: with 1 the welcome is heard; with 0 neither the welcome nor a
#     move's click is, and once it is 1 again the next move's click is. A Wayland program has
#     no XSettings, so there the welcome alone is checked.
# Each check prints PASS or FAIL with what KWin answered; the checks of both sessions run
# whatever one of them finds, and the test fails if any did.
#   kde.sh <kestrovani-puzzle> <coverwindow> <desktop file>   (KP_APP_ID in the environment)
set -u
program=$1
cover=$2
desktop_file=$3
app_id=${KP_APP_ID:?KP_APP_ID is not set}

here=$(dirname "$0")
source "$here/../support/kwin.sh"
source "$here/../support/xsession.sh"
source "$here/../support/soundserver.sh"

command -v kwin_x11 >/dev/null || command -v kwin_wayland >/dev/null ||
  kp_skip "neither kwin_x11 nor kwin_wayland is installed (scripts/test installs them)"
kp_require xsettingsd import convert gdbus dbus-daemon
kp_sound_tools
[ -f "$desktop_file" ] || fail "no desktop file at $desktop_file"

kp_scratch
kp_shot=$work/screen.png  # the screenshots wait_for_pixel takes
begun=$(kp_now)
fail_details() {
  [ -z "$kwin_dir" ] || {
    kp_show "$kwin_dir/kwin.log" "KWin's log (end)" 15
    kp_show "$kwin_dir/game.log" "the game's output"
  }
}

# The cues go to a private sound server whose null output is recorded; the sessions below
# have runtime folders of their own, so its socket is named outright.
kp_sound_setup
kp_sound_server_start
kp_record_start
export PULSE_SERVER=unix:$XDG_RUNTIME_DIR/pulse/native PULSE_COOKIE=$XDG_CONFIG_HOME/pulse/cookie

session=
failures=0
check_pass() { echo "PASS [$session]: $*"; }
check_fail() {
  echo "FAIL [$session]: $*"
  failures=$((failures + 1))
}
note() { echo "NOTE [$session]: $*"; }

# The game's title as KWin shows it (KWin trims the leading spaces of the window's own).
title="Kestrovani Puzzle ®"
# Seconds each wait allows, however busy the machine.
limit=60

# --- Asking KWin ---
# KWin's answer about a process's window, in $line, fields by name in the checks below.
kwin_has_window() { kp_kwin_ask && line=$(kp_kwin_window "$1") && [ -n "$line" ]; }
kwin_field_is() { kwin_has_window "$1" && [ "$(kp_kwin_field "$line" "$2")" = "$3" ]; }
kwin_active_is() { kp_kwin_ask && [ "$(kp_kwin_active_pid)" = "$1" ]; }
field() { kp_kwin_field "$line" "$1"; }
# KWin's active window as "<caption>" (pid <pid>), from its last answer.
active_described() {
  local active
  active=$(grep '^active ' "$kwin_answer")
  echo "\"$(kp_kwin_field "$active" caption)\" (pid $(kp_kwin_field "$active" pid))"
}

# Starts a program of the session: start <variable for its pid> <log name> <command...>
start() {
  local var=$1 log=$2
  shift 2
  "$@" >"$kwin_dir/$log.log" 2>&1 &
  printf -v "$var" %s "$!"
  kp_kwin_track "$!"
}

# Starts the game and waits for KWin to manage its window; game_mark is where the recording
# stood at its start.
start_game() {
  game_mark=$(kp_heard_mark)
  start game_pid game "$program"
  kp_poll "$limit" kwin_has_window "$game_pid" ||
    fail "KWin shows no window of the game within $limit s; its windows:"$'\n'"$(cat "$kwin_answer" 2>/dev/null)"
}

stop_programs() {
  local p
  for p in "$@"; do kp_stop "$p"; done
}

# --- The checks ---

# 1. KWin's own idea of the window's menu entry.
check_matched() {
  # Given a moment: a window may name its entry after KWin first manages it.
  kp_poll 10 kwin_field_is "$game_pid" desktopFileName "$app_id"
  local got hint=
  got=$(field desktopFileName)
  if [ "$got" = "$app_id" ]; then
    check_pass "KWin matched the game's window to its menu entry: desktopFileName=$got" \
      "(caption \"$(field caption)\", resourceClass=$(field resourceClass))"
    return
  fi
  # Where KWin learns it on X11, for the message.
  if [ "${XDG_SESSION_TYPE:-}" = x11 ]; then
    local prop
    prop=$(xprop -id "$(window_named "  $title")" _KDE_NET_WM_DESKTOP_FILE 2>/dev/null)
    case $prop in *" = "*) prop=${prop#* = } ;; *) prop=none ;; esac
    hint="; on X11 KWin reads it from the window's _KDE_NET_WM_DESKTOP_FILE, which is $prop"
  fi
  check_fail "KWin's desktopFileName for the game's window is \"$got\", not \"$app_id\"" \
    "(resourceClass=$(field resourceClass), resourceName=$(field resourceName))$hint"
}

# 3. The welcome is heard; welcome_at is when, in ms after the game started (empty if never).
check_welcome_heard() {
  welcome_at=
  if kp_wait_heard "$game_mark" 1 "$limit"; then
    welcome_at=$(kp_heard_since "$game_mark" | awk 'NR == 1 { print $2 }')
    check_pass "the welcome was heard, $welcome_at ms after the game started ($1)"
    kp_wait_quiet 20
  else
    check_fail "no welcome heard within $limit s of the game's start ($1)"
  fi
}

# 2. Covered by two windows of another program, the game is still in the switcher, and
# Alt+Tab, Tab brings it forward.
check_switcher() {
  local cover1 cover2 c1 c2 status
  start cover1 cover-one "$cover" "Cover one"
  kp_poll "$limit" kwin_active_is "$cover1" ||
    fail "KWin did not make the first cover window active within $limit s (active: $(active_described))"
  start cover2 cover-two "$cover" "Cover two"
  kp_poll "$limit" kwin_active_is "$cover2" ||
    fail "KWin did not make the second cover window active within $limit s (active: $(active_described))"
  kwin_has_window "$game_pid" || fail "KWin lost the game's window once it was covered"
  c1=$(kp_kwin_field "$(kp_kwin_window "$cover1")" stacking)
  c2=$(kp_kwin_field "$(kp_kwin_window "$cover2")" stacking)
  local seen="skipSwitcher=$(field skipSwitcher), onCurrentDesktop=$(field onCurrentDesktop)"
  seen+=", minimized=$(field minimized), normalWindow=$(field normalWindow), dialog=$(field dialog)"
  seen+="; stacking from the bottom: game $(field stacking), covers $c1 and $c2; active: $(active_described)"
  local g
  g=$(field stacking)
  if ! [[ "$g$c1$c2" =~ ^[0-9]+$ ]]; then
    check_fail "KWin does not tell where the windows stand in its stack ($seen)"
  elif [ "$g" -gt "$c1" ] || [ "$g" -gt "$c2" ]; then
    check_fail "the game is not below both cover windows, so it is not covered ($seen)"
  elif [ "$(field skipSwitcher)" = false ] && [ "$(field onCurrentDesktop)" = true ] &&
    [ "$(field minimized)" = false ] && { [ "$(field normalWindow)" = true ] || [ "$(field dialog)" = true ]; }; then
    check_pass "covered by two windows, the game is one KWin's switcher offers: $seen"
  else
    check_fail "covered by two windows, the game is not one KWin's switcher offers: $seen"
  fi
  # Off the task bar on X11, as the game asks there (README); a Wayland program has no way to
  # ask it.
  local taskbar="skipTaskbar=$(field skipTaskbar) (the covers': $(kp_kwin_field "$(kp_kwin_window "$cover1")" skipTaskbar))"
  if [ "$XDG_SESSION_TYPE" = wayland ]; then
    note "KWin's task-manager view: the game's $taskbar"
  elif [ "$(field skipTaskbar)" = true ]; then
    check_pass "KWin keeps the game out of its task-manager view, as the game asks on X11: $taskbar"
  else
    check_fail "KWin shows the game in its task-manager view, though the game asks on X11 to stay out: $taskbar"
  fi

  # The focus chain runs Cover two, Cover one, the game: Alt held, Tab twice. A game the
  # switcher left out would leave Cover two active.
  if [ -n "$kwin_no_shortcuts" ]; then
    status=2 kwin_no_keys=$kwin_no_shortcuts
  else
    kp_kwin_press alt+tab+tab
    status=$?
  fi
  if [ "$status" -eq 2 ]; then
    echo "SKIP [$session]: Alt+Tab not pressed: $kwin_no_keys"
  elif [ "$status" -ne 0 ]; then
    check_fail "Alt+Tab could not be pressed: $(cat "$kwin_dir/fakekey.err" 2>/dev/null)"
  elif kp_poll 15 kwin_active_is "$game_pid"; then
    check_pass "Alt+Tab, Tab on the keyboard brought the game forward: KWin's active window is $(active_described)"
  else
    check_fail "after Alt+Tab, Tab KWin's active window is $(active_described), not the game (pid $game_pid)"
  fi
  stop_programs "$cover2" "$cover1"
}

# --- XSettings, as Plasma publishes them on X11 ---
xsettings_start() {
  echo "Net/EnableEventSounds $1" >"$kwin_dir/xsettingsd.conf"
  start xsettings_pid xsettingsd xsettingsd -c "$kwin_dir/xsettingsd.conf"
  kp_poll 30 grep -q 'Took ownership of selection' "$kwin_dir/xsettingsd.log" ||
    fail "xsettingsd did not take the XSettings selection within 30 s"
  xsettings_window=$(grep -o 'Created window 0x[0-9a-f]*' "$kwin_dir/xsettingsd.log" | awk '{ print $3 }')
  kp_poll 10 xsettings_value_is "$1" || fail "xsettingsd does not publish Net/EnableEventSounds $1"
}
# Changes the setting as Plasma does when the switch is flipped, and waits until the display
# holds the new value.
xsettings_set() {
  echo "Net/EnableEventSounds $1" >"$kwin_dir/xsettingsd.conf"
  kill -HUP "$xsettings_pid"
  kp_poll 30 xsettings_value_is "$1" || fail "xsettingsd did not publish Net/EnableEventSounds $1 within 30 s"
}
# The property holds the one setting; its value is the last four bytes, least significant first.
xsettings_value_is() {
  [ "$(xprop -id "$xsettings_window" _XSETTINGS_SETTINGS 2>/dev/null | sed 's/^.* = //' |
    tr -d ' ' | tr ',' '\n' | tail -n 4 | paste -sd ,)" = "0x$1,0x0,0x0,0x0" ]
}

# The recording holds at least <bytes>.
recorded_to() { [ "$(stat -c %s "$work/heard.raw")" -ge "$1" ]; }
# A mark <ms> after another (44.1 kHz, two bytes a sample).
mark_after() { echo $(($1 + $2 * 441 / 10 * 2)); }

# 3, X11, switched off: started with Net/EnableEventSounds 0, the game is heard neither at its
# start nor when a piece moves, and is heard again at the next move once the switch is on.
check_quiet_when_off() {
  xsettings_set 0
  start_game
  kp_poll "$limit" kwin_active_is "$game_pid" ||
    fail "KWin did not give the game the focus within $limit s (active: $(active_described)); no key can move a piece"
  local id x y problem
  id=$(wait_for_window "  $title") || fail "the game's window is not on the display"
  read -r x y _ _ < <(client_area "$id")
  # The blank starts on the last cell; Right slides the piece left of it in, and Left back.
  local last="$((x + 128 + 33)) $((y + 128 + 33))" middle="$((x + 64 + 33)) $((y + 128 + 33))"
  problem=$(wait_for_pixel $last is_red "$limit") || fail "the board is not drawn: $problem"
  # Long enough to hear a welcome: with the switch on it came ${welcome_at} ms after the
  # start. Twice that and the welcome's length (1.6 s) again, at least 4 s: a busy machine's
  # delays included, and ended before the move, so the two are heard apart.
  local wait_ms=4000 heard=() mark
  [ -z "${welcome_at:-}" ] || [ $((2 * welcome_at + 2000)) -le "$wait_ms" ] || wait_ms=$((2 * welcome_at + 2000))
  kp_poll "$limit" recorded_to "$(mark_after "$game_mark" "$wait_ms")" || fail "the recording stalled"
  kp_wait_quiet "$limit"
  [ -z "$(kp_heard_since "$game_mark")" ] || heard+=("the welcome ($(kp_heard_described "$game_mark") after the start)")
  mark=$(kp_heard_mark)
  kp_kwin_press right
  problem=$(wait_for_pixel $middle is_red "$limit") || fail "Right moved no piece: $problem"
  # A click comes as soon as a move is drawn; 3 s from the key, however busy the machine.
  kp_poll "$limit" recorded_to "$(mark_after "$mark" 3000)" || fail "the recording stalled"
  [ -z "$(kp_heard_since "$mark")" ] || heard+=("a move's click ($(kp_heard_described "$mark") after the key)")
  if [ ${#heard[@]} -eq 0 ]; then
    check_pass "with Net/EnableEventSounds 0 nothing was heard: no welcome in the $wait_ms ms from the" \
      "game's start, no click in the 3 s after a move"
  else
    local joined
    joined=$(printf '%s; ' "${heard[@]}")
    check_fail "with Net/EnableEventSounds 0 the game was heard: ${joined%; }" \
      "(with the switch on, the welcome came at ${welcome_at:-?} ms)"
  fi
  kp_wait_quiet "$limit"
  xsettings_set 1
  mark=$(kp_heard_mark)
  kp_kwin_press left
  problem=$(wait_for_pixel $last is_red "$limit") || fail "Left moved no piece back: $problem"
  if kp_wait_heard "$mark" 1 "$limit"; then
    check_pass "with Net/EnableEventSounds back at 1, the next move's click was heard"
  else
    check_fail "with Net/EnableEventSounds back at 1, the next move's click was not heard within $limit s"
  fi
  stop_programs "$game_pid"
}

# --- The sessions ---
x11_session() {
  local started
  started=$(kp_now)
  session=kwin_x11 kp_case=kwin_x11
  mkdir "$work/x11"
  kp_kwin_session "$work/x11" "$desktop_file"
  kp_kwin_x11_start
  session="kwin_x11 $kwin_version" kp_case="kwin_x11 $kwin_version"
  local wm
  wm=$(kp_kwin_x11_wm_name)
  if [ "$wm" = KWin ]; then
    check_pass "the window manager names itself \"$wm\" (_NET_WM_NAME of _NET_SUPPORTING_WM_CHECK)"
  else
    check_fail "the window manager names itself \"$wm\", not \"KWin\""
  fi
  xsettings_start 1
  start_game
  check_matched
  check_welcome_heard "Net/EnableEventSounds 1"
  check_switcher
  stop_programs "$game_pid"
  check_quiet_when_off
  kp_kwin_session_end
  echo "[$session] took $((($(kp_now) - started) / 1000000)) s"
}

wayland_session() {
  local started
  started=$(kp_now)
  session=kwin_wayland kp_case=kwin_wayland
  mkdir "$work/wayland"
  kp_kwin_session "$work/wayland" "$desktop_file"
  kp_kwin_wayland_start
  session="kwin_wayland $kwin_version" kp_case="kwin_wayland $kwin_version"
  start_game
  check_matched
  check_welcome_heard "a Wayland program has no XSettings"
  check_switcher
  kp_kwin_session_end
  echo "[$session] took $((($(kp_now) - started) / 1000000)) s"
}

ran=0
for kind in x11 wayland; do
  if command -v "kwin_$kind" >/dev/null; then
    "${kind}_session"
    ran=$((ran + 1))
  else
    echo "SKIP [kwin_$kind]: kwin_$kind is not installed (scripts/test installs it)"
  fi
done
session=all kp_case=
echo "$ran sessions in $((($(kp_now) - begun) / 1000000)) s, $failures checks failed"
[ "$failures" -eq 0 ] || exit 1
