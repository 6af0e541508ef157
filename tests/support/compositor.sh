# A headless Wayland compositor of a test's own, in a private runtime folder. Sourced, not run.
#   kp_start_compositor weston|sway <folder>
# weston is the reference; its headless back end offers no seat at all (no wl_seat global),
# so nothing there has the keyboard. sway's headless back end has a seat, which gets a keyboard
# from kp_add_keyboard. Exports XDG_RUNTIME_DIR and WAYLAND_DISPLAY for the programs started
# after it and leaves its log in <folder>/compositor.log; skips the test when the compositor
# is not installed and fails it when it opens no socket within 30 s. The compositor stops at
# exit.

source "$(dirname "${BASH_SOURCE[0]}")/testlib.sh"

kp_compositor_pid=
kp_keyboard_pid=

kp_start_compositor() {
  local kind=$1 folder=$2 user=() runtime
  kp_require "$kind"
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
  *) fail "no compositor called $kind" ;;
  esac
  kp_compositor_pid=$!
  kp_on_exit kp_stop_compositor
  local found=
  kp_poll 30 kp_compositor_socket "$runtime" "$socket" ||
    fail "$kind did not open its socket within 30 s; its log ends:"$'\n'"$(tail -5 "$folder/compositor.log" 2>&1)"
  export WAYLAND_DISPLAY=$runtime/$found
}
# The compositor's socket in <runtime>, in $found: <socket>, or wayland-N, as sway names its
# own.  kp_compositor_socket <runtime> <socket>
kp_compositor_socket() {
  local s
  for s in "$1/$2" "$1"/wayland-*; do
    [ -S "$s" ] && { found=${s##*/}; return 0; }
  done
  return 1
}

# Gives the compositor's seat a keyboard until the compositor stops: a virtual keyboard of
# wtype's, which types nothing. Skips the test when wtype is not installed.
kp_add_keyboard() {
  kp_require wtype
  wtype -s 600000 &
  kp_keyboard_pid=$!
}

# Stops the keyboard and the compositor and waits until they are gone, so neither writes into
# a folder being removed.
kp_stop_compositor() {
  local p
  for p in $kp_keyboard_pid $kp_compositor_pid; do kp_stop "$p"; done
  kp_keyboard_pid= kp_compositor_pid=
}

# A WAYLAND_DEBUG trace, read the same whichever libwayland wrote it. 1.21 writes
#   [1234567.890]  -> xdg_toplevel@15.set_title("  Kestrovani Puzzle ®")
# and 1.23 names the object xdg_toplevel#15 and may put the event queue's name first:
#   [1234567.890] {Default Queue}  -> xdg_toplevel#15.set_title("  Kestrovani Puzzle ®")
# kp_wayland_messages prints every message of the trace in one form, without its time:
#   -> xdg_toplevel@15.set_title("  Kestrovani Puzzle ®")   a request the program sent
#   xdg_toplevel@15.configure(0, 0, array[0])              an event it received
# An event the program discarded, as it came for an object it had already destroyed, is left
# out. kp_wayland_other_lines prints the rest of the file: what the program printed itself.
#   kp_wayland_messages <trace>;  kp_wayland_other_lines <trace>
kp_wayland_messages() { kp_wayland_read messages "$1"; }
kp_wayland_other_lines() { kp_wayland_read other "$1"; }
kp_wayland_read() {
  awk -v want="$1" '
    !match($0, /^\[ *[0-9]+\.[0-9]+\] /) { if (want == "other") print; next }
    want == "other" { next }
    {
      line = substr($0, RLENGTH + 1)
      if (match(line, /^[{][^}]*[}] /)) line = substr(line, RLENGTH + 1)
      if (sub(/^discarded /, "", line)) next
      sent = sub(/^ -> /, "", line)
      if (sub(/^discarded /, "", line)) next
      # Outside the quoted strings a "#" is only ever an object id.
      n = split(line, part, "\"")
      line = ""
      for (i = 1; i <= n; i++) {
        if (i % 2) gsub(/#/, "@", part[i])
        line = line (i > 1 ? "\"" : "") part[i]
      }
      print (sent ? "-> " : "") line
    }' "$2"
}
