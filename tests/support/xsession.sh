# Helpers for the tests that play the real program on a virtual X display. Sourced, not run.
#   source xsession.sh; kp_under_xvfb "$0" "$@"   (re-runs the calling script under Xvfb)
# Every wait here polls against a deadline (kp_poll, testlib.sh): a slow machine (or a
# sanitizer build) only takes longer, and a fast one does not sit through fixed pauses.

source "$(dirname "${BASH_SOURCE[0]}")/testlib.sh"

# Re-runs the calling script under a virtual display of its own, once; then real windows
# (not the offscreen platform of the unit tests) for the rest of it, a private runtime folder
# as a desktop session has, and no sound server. Call it before anything is registered for
# the exit: the first run ends in an exec, which runs no exit list. xvfb-run stops the
# display once the script has ended.
kp_under_xvfb() {
  if [ -z "${KP_UNDER_XVFB:-}" ]; then
    kp_require xvfb-run xauth xdotool xwininfo xprop import convert compare
    # -a: a free display number; when two tests start at once, the one whose Xvfb finds the
    # number taken tries the next, so tests under Xvfb can run side by side. -noreset: the
    # server stays as it is when its last client leaves, instead of resetting between one
    # case's program and the next.
    KP_UNDER_XVFB=1 exec xvfb-run -a -s '-screen 0 800x600x24 -noreset' bash "$@"
  fi
  unset QT_QPA_PLATFORM WAYLAND_DISPLAY
  kp_temp_dir kp_session_dir
  # Screenshots of wait_for_pixel and wait_for_screen, kept for the caller's further checks.
  kp_shot=$kp_session_dir/screen.png
  mkdir -m 700 "$kp_session_dir/runtime"
  export XDG_RUNTIME_DIR=$kp_session_dir/runtime
  kp_private_sound "$kp_session_dir"
}

# Points the program's sound at a socket in the given private folder, where no server
# listens: the cues fail quietly, as on a machine without sound, and never reach the
# speakers of the desktop the tests run from. The client configuration is left empty so no
# default server or autospawned daemon is used instead.
kp_private_sound() {
  export PULSE_SERVER=unix:$1/no-server PULSE_RUNTIME_PATH=$1 PULSE_CLIENTCONFIG=/dev/null
  unset PULSE_SINK PULSE_COOKIE
}

# Starts openbox, which gives and returns the keyboard focus as a desktop does, and waits up
# to 30 s for it to take the screen; fails (returns 1) when it does not. It is stopped at
# exit. Skips the test where openbox is not installed.
kp_window_manager() {
  kp_require openbox
  openbox >/dev/null 2>&1 &
  kp_wm_pid=$!
  kp_on_exit kill "$kp_wm_pid"
  kp_poll 30 kp_wm_ready
}
kp_wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

# The id of the mapped window with exactly this name, or nothing.
window_named() {
  local id
  for id in $(xdotool search --onlyvisible --name "Kestrovani" 2>/dev/null); do
    [ "$(xdotool getwindowname "$id")" = "$1" ] && { echo "$id"; return; }
  done
}

# Like window_named, waiting up to 30 s (or [seconds]) for the window to appear; fails
# (printing nothing) when it does not.  wait_for_window <name> [seconds]
wait_for_window() {
  local id=
  kp_poll "${2:-30}" kp_window_shown "$1" || return 1
  echo "$id"
}
kp_window_shown() { id=$(window_named "$1"); [ -n "$id" ]; }

# Waits up to 30 s (or [seconds]) until no mapped window has this name.
wait_for_no_window() { kp_poll "${2:-30}" kp_window_gone "$1"; }
kp_window_gone() { [ -z "$(window_named "$1")" ]; }

# "x y width height" of a window's client area on the screen.
client_area() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF}
                          /Width:/{w=$NF} /Height:/{h=$NF} END{print x, y, w, h}'
}

# "r,g,b" of one pixel of a screenshot: pixel <png> <x> <y>.
pixel() { convert "$1" -format "%[fx:int(255*p{$2,$3}.r+0.5)],%[fx:int(255*p{$2,$3}.g+0.5)],%[fx:int(255*p{$2,$3}.b+0.5)]" info:; }

# Whether an "r,g,b" is the red of the blank tile.
is_red() { local r g b; IFS=, read -r r g b <<<"$1"; [ "$r" -ge 200 ] && [ "$g" -le 80 ] && [ "$b" -le 80 ]; }

# Whether an "r,g,b" (the last word) is exactly the colour given first: is_rgb 224,224,224 <rgb>.
is_rgb() { [ "$2" = "$1" ]; }

# The opposite of a predicate: "not is_red".
not() { ! "$@"; }

# Takes screenshots of the whole display into $kp_shot until `<check> <screenshot>` prints
# nothing, for up to <seconds>. The check prints what is wrong with the screen; when time
# runs out, wait_for_screen prints the last of that and fails.
#   wait_for_screen <seconds> <check...>
wait_for_screen() {
  local seconds=$1 problem=
  shift
  kp_poll "$seconds" kp_screen_right "$@" && return
  echo "$problem"
  return 1
}
kp_screen_right() {
  if import -window root "$kp_shot"; then problem=$("$@" "$kp_shot"); else problem="no screenshot"; fi
  [ -z "$problem" ]
}

# Waits up to 30 s (or [seconds]) until the display's pixel at x,y passes the predicate, a
# command given the pixel's "r,g,b" as its last word: is_red, "not is_red",
# "is_rgb 224,224,224". The screenshot it passed on stays in $kp_shot; on failure the pixel
# seen last is printed.  wait_for_pixel <x> <y> <predicate> [seconds]
wait_for_pixel() { wait_for_screen "${4:-30}" kp_pixel_passes "$1" "$2" "$3"; }
kp_pixel_passes() {  # <x> <y> <predicate> <screenshot>
  local seen
  seen=$(pixel "$4" "$1" "$2")
  $3 "$seen" || echo "pixel $1,$2 is $seen"
}
