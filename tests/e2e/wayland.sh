#!/usr/bin/env bash
# The real program on a headless Wayland compositor (weston): it chooses the Wayland platform
# by itself, its top-level window gets its caption and fixed size and is drawn, it keeps
# running, and it prints nothing. The compositor's side is read from a WAYLAND_DEBUG trace.
#   wayland.sh <kestrovani-puzzle>
set -u
program=$1

source "$(dirname "$0")/../support/compositor.sh"

kp_scratch
fail_details() {
  kp_show "$work/compositor.log" "weston log (end)" 5
  [ ! -s "$work/trace.txt" ] || { echo "--- program output (not the trace):"; kp_wayland_other_lines "$work/trace.txt" | head -20; }
}

kp_start_compositor weston "$work"

WAYLAND_DEBUG=1 "$program" >"$work/trace.txt" 2>&1 &
pid=$!

# The trace's messages so far, into $work/messages.txt, read by the checks below.
read_trace() { kp_wayland_messages "$work/trace.txt" >"$work/messages.txt"; }

# The compositor's window ids in the trace: the toplevel, its xdg_surface and its wl_surface.
title_call() { grep -m1 -F '.set_title("  Kestrovani Puzzle ®")' "$work/messages.txt"; }
drawn() {
  local toplevel xdg surface
  toplevel=$(title_call | grep -o 'xdg_toplevel@[0-9]*') || return 1
  xdg=$(grep -m1 "get_toplevel(new id $toplevel)" "$work/messages.txt" | grep -o 'xdg_surface@[0-9]*' | head -1)
  surface=$(grep -m1 "get_xdg_surface(new id $xdg," "$work/messages.txt" | grep -o 'wl_surface@[0-9]*' | head -1)
  [ -n "$surface" ] || return 1
  # The compositor configured the window, the program acknowledged it and attached a picture.
  awk -v xdg="$xdg" -v surface="$surface" '
    index($0, xdg ".configure(") == 1 { configured = 1 }
    configured && index($0, "-> " xdg ".ack_configure(") == 1 { acked = 1 }
    acked && index($0, "-> " surface ".attach(wl_buffer@") == 1 { found = 1 }
    END { exit !found }' "$work/messages.txt"
}
# Drawn, or ended without.
drawn_or_ended() { read_trace; drawn || kp_process_ended "$pid"; }
kp_poll 30 drawn_or_ended
read_trace
kp_process_ended "$pid" && { wait "$pid"; fail "the program ended (status $?) before its window was drawn"; }
[ -n "$(title_call)" ] || fail "no toplevel window with the caption \"  Kestrovani Puzzle ®\""
pass "a toplevel window with the caption \"  Kestrovani Puzzle ®\""
toplevel=$(title_call | grep -o 'xdg_toplevel@[0-9]*')
grep -qxF -- "-> $toplevel.set_min_size(319, 195)" "$work/messages.txt" &&
  grep -qxF -- "-> $toplevel.set_max_size(319, 195)" "$work/messages.txt" || fail "the window is not fixed at 319x195"
pass "fixed at 319x195"
drawn || fail "the window was not configured, acknowledged and drawn"
pass "configured by the compositor and drawn"

# Still running once drawn: nothing X11-only stopped it.
kp_process_ended "$pid" && fail "the program ended after its window was drawn"
read_trace
! grep -q '^wl_display@1\.error(' "$work/messages.txt" || fail "the compositor reported a protocol error"
pass "still running, no protocol error"
# The window's app_id is the desktop file's id (KP_APP_ID, from the build), so docks match the
# window to its menu entry and icon.
grep -qxF -- "-> $toplevel.set_app_id(\"${KP_APP_ID:?not set}\")" "$work/messages.txt" ||
  fail "the window's app_id is not \"$KP_APP_ID\": $(grep -o "$toplevel.set_app_id(.*)" "$work/messages.txt" | head -1)"
pass "app_id \"$KP_APP_ID\""
kp_stop_program
# Every line is the protocol trace: the program itself printed nothing.
[ -z "$(kp_wayland_other_lines "$work/trace.txt")" ] || fail "the program printed more than the protocol trace"
pass "nothing printed besides the trace"
