# A headless Wayland compositor of a test's own, in a private runtime folder. Sourced, not run.
#   kp_start_compositor weston|sway <folder>
# weston is the reference; its headless back end offers no seat at all (no wl_seat global),
# so nothing there has the keyboard. sway's headless back end has a seat, which gets a keyboard
# from kp_add_keyboard. Exports XDG_RUNTIME_DIR and WAYLAND_DISPLAY for the programs started
# after it and leaves its log in <folder>/compositor.log; exits 77 (a skip) when the
# compositor is not installed and 1 when it opens no socket. The caller's exit runs
# kp_stop_compositor.

kp_compositor_pid=
kp_keyboard_pid=

kp_start_compositor() {
  local kind=$1 folder=$2 user=() runtime
  command -v "$kind" >/dev/null || { echo "SKIP: $kind is not installed (scripts/test installs it)"; exit 77; }
  unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM QT_LOGGING_RULES WAYLAND_DEBUG XDG_SESSION_TYPE
  export XDG_RUNTIME_DIR=$folder/run
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  runtime=$XDG_RUNTIME_DIR
  local socket=kp-wayland-$$
  case $kind in
  weston)
    weston --backend=headless-backend.so --use-pixman --width=800 --height=600 --idle-time=0 \
      --socket="$socket" --log="$folder/compositor.log" >/dev/null 2>&1 &
    ;;
  sway)
    # sway refuses to start as root; then it runs as nobody in a runtime folder of its own.
    # The programs under test stay root, keep theirs, and reach its socket by its full path.
    if [ "$(id -u)" = 0 ]; then
      chmod 755 "$folder"
      runtime=$folder/sway-run
      mkdir -m 700 "$runtime"
      chown nobody "$runtime"
      user=(setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups)
    fi
    # No bar, no background, no X server: only the windows under test.
    printf 'xwayland disable\n' >"$folder/sway.conf"
    chmod 644 "$folder/sway.conf"
    WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
      XDG_RUNTIME_DIR=$runtime "${user[@]}" sway --config "$folder/sway.conf" >"$folder/compositor.log" 2>&1 &
    ;;
  *) echo "FAIL: no compositor called $kind"; exit 1 ;;
  esac
  kp_compositor_pid=$!
  # sway names its socket itself, wayland-N.
  local _ found=
  for _ in $(seq 100); do
    found=$(cd "$runtime" && for s in "$socket" wayland-*; do [ -S "$s" ] && echo "$s"; done | head -1)
    [ -n "$found" ] && break
    sleep 0.1
  done
  [ -n "$found" ] || { echo "FAIL: $kind did not open its socket"; tail -5 "$folder/compositor.log"; exit 1; }
  export WAYLAND_DISPLAY=$runtime/$found
}

# Gives the compositor's seat a keyboard until the compositor stops: a virtual keyboard of
# wtype's, which types nothing. Exits 77 (a skip) when wtype is not installed.
kp_add_keyboard() {
  command -v wtype >/dev/null || { echo "SKIP: wtype is not installed (scripts/test installs it)"; exit 77; }
  wtype -s 600000 &
  kp_keyboard_pid=$!
}

kp_stop_compositor() {
  [ -n "$kp_keyboard_pid" ] && kill "$kp_keyboard_pid" 2>/dev/null
  [ -n "$kp_compositor_pid" ] && kill "$kp_compositor_pid" 2>/dev/null
  kp_keyboard_pid= kp_compositor_pid=
}

# A scratch folder in $work and, once the caller starts it, the program under test in $pid:
# at exit the program is killed, the compositor stopped and the folder removed.
kp_wayland_scratch() {
  work=$(mktemp -d)
  pid=
  trap kp_wayland_cleanup EXIT
}
kp_wayland_cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  kp_stop_compositor
  wait 2>/dev/null
  rm -rf "$work"
}
