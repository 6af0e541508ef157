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
  [ ! -s "$work/trace.txt" ] || { echo "--- program output (not the trace):"; grep -v '^\[' "$work/trace.txt" | head -20; }
}

kp_start_compositor weston "$work"

WAYLAND_DEBUG=1 "$program" >"$work/trace.txt" 2>&1 &
pid=$!

# The compositor's window ids in the trace: the toplevel, its xdg_surface and its wl_surface.
title_call() { grep -m1 -F '.set_title("  Kestrovani Puzzle ®")' "$work/trace.txt"; }
drawn() {
  local toplevel xdg surface
  toplevel=$(title_call | grep -o 'xdg_toplevel@[0-9]*') || return 1
  xdg=$(grep -m1 "get_toplevel(new id $toplevel)" "$work/trace.txt" | grep -o 'xdg_surface@[0-9]*' | head -1)
  surface=$(grep -m1 "get_xdg_surface(new id $xdg," "$work/trace.txt" | grep -o 'wl_surface@[0-9]*' | head -1)
  [ -n "$surface" ] || return 1
  # The compositor configured the window, the program acknowledged it and attached a picture.
  awk -v xdg="$xdg" -v surface="$surface" '
    index($0, " " xdg ".configure(") && !index($0, "->") { configured = 1 }
    configured && index($0, "-> " xdg ".ack_configure(") { acked = 1 }
    acked && index($0, "-> " surface ".attach(wl_buffer@") { found = 1 }
    END { exit !found }' "$work/trace.txt"
}
# Drawn, or ended without.
drawn_or_ended() { drawn || kp_process_ended "$pid"; }
kp_poll 30 drawn_or_ended
kp_process_ended "$pid" && { wait "$pid"; fail "the program ended (status $?) before its window was drawn"; }
[ -n "$(title_call)" ] || fail "no toplevel window with the caption \"  Kestrovani Puzzle ®\""
pass "a toplevel window with the caption \"  Kestrovani Puzzle ®\""
toplevel=$(title_call | grep -o 'xdg_toplevel@[0-9]*')
grep -qF -- "-> $toplevel.set_min_size(319, 195)" "$work/trace.txt" &&
  grep -qF -- "-> $toplevel.set_max_size(319, 195)" "$work/trace.txt" || fail "the window is not fixed at 319x195"
pass "fixed at 319x195"
drawn || fail "the window was not configured, acknowledged and drawn"
pass "configured by the compositor and drawn"

# Still running once drawn: nothing X11-only stopped it.
kp_process_ended "$pid" && fail "the program ended after its window was drawn"
! grep -q ' wl_display@1.error(' "$work/trace.txt" || fail "the compositor reported a protocol error"
pass "still running, no protocol error"
# The window's app_id is the desktop file's id (KP_APP_ID, from the build), so docks match the
# window to its menu entry and icon.
grep -qF -- "-> $toplevel.set_app_id(\"${KP_APP_ID:?not set}\")" "$work/trace.txt" ||
  fail "the window's app_id is not \"$KP_APP_ID\": $(grep -o "$toplevel.set_app_id(.*)" "$work/trace.txt" | head -1)"
pass "app_id \"$KP_APP_ID\""
kp_stop_program
# Every line is the protocol trace: the program itself printed nothing.
[ -z "$(grep -v '^\[' "$work/trace.txt")" ] || fail "the program printed more than the protocol trace"
pass "nothing printed besides the trace"
