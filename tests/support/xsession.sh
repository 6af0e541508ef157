# Helpers for the tests that play the real program on a virtual X display. Sourced, not run.
#   source xsession.sh; kp_under_xvfb "$0" "$@"   (re-runs the calling script under Xvfb)

# Re-runs the calling script under a virtual display of its own, once; then real windows
# (not the offscreen platform of the unit tests) for the rest of it.
kp_under_xvfb() {
  if [ -z "${KP_UNDER_XVFB:-}" ]; then
    local tool
    for tool in xvfb-run xauth xdotool xwininfo xprop import convert compare; do
      command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/test installs it)"; exit 1; }
    done
    KP_UNDER_XVFB=1 exec xvfb-run -a -s '-screen 0 800x600x24' bash "$@"
  fi
  unset QT_QPA_PLATFORM WAYLAND_DISPLAY
}

# A scratch folder in $work and, once the caller starts it, the program under test in $pid:
# at exit the program is killed if it still runs and the folder goes.
kp_scratch() {
  work=$(mktemp -d)
  pid=
  trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
}

# The id of the mapped window with exactly this name, or nothing.
window_named() {
  local id
  for id in $(xdotool search --onlyvisible --name "Kestrovani" 2>/dev/null); do
    [ "$(xdotool getwindowname "$id")" = "$1" ] && { echo "$id"; return; }
  done
}

# Like window_named, waiting up to 10 s for the window to appear.
wait_for_window() {
  local id i
  for i in $(seq 100); do
    id=$(window_named "$1"); [ -n "$id" ] && { echo "$id"; return; }
    sleep 0.1
  done
}

# "x y width height" of a window's client area on the screen.
client_area() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF}
                          /Width:/{w=$NF} /Height:/{h=$NF} END{print x, y, w, h}'
}

# "r,g,b" of one pixel of a screenshot: pixel <png> <x> <y>.
pixel() { convert "$1" -format "%[fx:int(255*p{$2,$3}.r+0.5)],%[fx:int(255*p{$2,$3}.g+0.5)],%[fx:int(255*p{$2,$3}.b+0.5)]" info:; }

# Whether an "r,g,b" is the red of the blank tile.
is_red() { local r g b; IFS=, read -r r g b <<<"$1"; [ "$r" -ge 200 ] && [ "$g" -le 80 ] && [ "$b" -le 80 ]; }

# Waits up to 10 s for the caller's child process $1 to end and sets exit_status to its
# status, or to nothing while it still runs. (Not in a $(...): only the parent can wait.)
wait_for_exit() {
  exit_status=
  local i
  for i in $(seq 100); do kill -0 "$1" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$1" 2>/dev/null && return
  wait "$1"; exit_status=$?
}
