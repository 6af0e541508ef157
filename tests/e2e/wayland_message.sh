#!/usr/bin/env bash
# The congratulation box on Wayland, read from the protocol trace of a real win (winmessage):
# the box's toplevel is the xdg child of the window the player sees, the puzzle window or the
# farewell window, and on a compositor with a keyboard that window has the keys again once
# the box closes.
#   wayland_message.sh <winmessage> weston|sway
# weston's headless back end has no seat, so there the focus can't be seen and only the
# parent is checked; sway (with a virtual keyboard) shows both, and skips where not installed.
set -u
winmessage=$1 compositor=$2
source "$(dirname "$0")/../support/compositor.sh"

kp_scratch
# What the trace told of the case under way, and the compositor's last words.
fail_details() {
  [ ! -s "${story:-}" ] || { echo "--- what the trace tells:"; cat "$story"; }
  kp_show "$work/compositor.log" "$compositor log (end)" 5
}

kp_start_compositor "$compositor" "$work"
focus=()
if [ "$compositor" = sway ]; then
  kp_add_keyboard
  focus=(--focus)
fi

box_title='Σε 1 κινησεις !'
puzzle_title='  Kestrovani Puzzle ®'
farewell_title=' Kestrovani Puzzle ®'

# What the messages of a trace (kp_wayland_messages) tell of the program's toplevels, in
# order, one a line, fields split by tabs:
#   parent <child's title> <parent's title, or "nil">
#   focus <title of the toplevel whose surface got the keyboard>
#   closed <title>
# Wayland ids are reused once freed, so each toplevel is known by its id and how many times
# that id has been a toplevel, and titles are resolved at the end.
story() {
  awk '
    function id(s) { sub(/[(,)].*/, "", s); return s }
    # The client creating a toplevel or an xdg_surface: the new id and what it is made from.
    /^-> xdg_surface@[0-9]+\.get_toplevel\(new id xdg_toplevel@/ {
      split($0, a, "new id "); t = id(a[2]); n[t]++; key = t "#" n[t]
      x = $0; sub(/.*-> /, "", x); x = id(x); sub(/\..*/, "", x)
      toplevel_of_xdg[x] = key; current[t] = key
    }
    /^-> xdg_wm_base@[0-9]+\.get_xdg_surface\(new id xdg_surface@/ {
      split($0, a, "new id "); x = id(a[2]); split(a[2], b, ", "); s = id(b[2])
      surface_xdg[s] = x
    }
    /^-> xdg_toplevel@[0-9]+\.set_title\(/ {
      t = $0; sub(/.*-> /, "", t); sub(/\..*/, "", t)
      s = $0; sub(/^[^"]*"/, "", s); sub(/"\)$/, "", s); title[current[t]] = s
    }
    /^-> xdg_toplevel@[0-9]+\.set_parent\(/ {
      t = $0; sub(/.*-> /, "", t); sub(/\..*/, "", t)
      p = $0; sub(/.*set_parent\(/, "", p); p = id(p)
      parent[current[t]] = (p in current) ? current[p] : "nil"
    }
    /^-> xdg_toplevel@[0-9]+\.destroy\(\)/ {
      t = $0; sub(/.*-> /, "", t); sub(/\..*/, "", t)
      ev[++m] = "closed\t" current[t]
    }
    /^wl_keyboard@[0-9]+\.enter\(/ {
      s = $0; sub(/.*wl_keyboard@[0-9]+\.enter\([^,]*, /, "", s); s = id(s)
      ev[++m] = "focus\t" toplevel_of_xdg[surface_xdg[s]]
    }
    END {
      for (k in parent) print "parent\t" title[k] "\t" (parent[k] == "nil" ? "nil" : title[parent[k]])
      for (i = 1; i <= m; i++) { split(ev[i], e, "\t"); print e[1] "\t" title[e[2]] }
    }' "$1"
}

# The lines of the story from the box's closing on.
after_box() { awk -F'\t' -v box="$box_title" 'seen; $1 == "closed" && $2 == box { seen = 1 }' "$1"; }

for case in puzzle farewell; do
  kp_case=$case story=
  [ "$case" = puzzle ] && front=$puzzle_title || front=$farewell_title
  trace=$work/$case.trace messages=$work/$case.messages
  WAYLAND_DEBUG=1 "$winmessage" "$case" "${focus[@]}" >"$work/$case.out" 2>"$trace" &
  pid=$!
  wait "$pid"
  status=$?
  pid=
  cat "$work/$case.out"
  if [ "$status" != 0 ]; then
    kp_wayland_other_lines "$trace" | head -20
    fail "winmessage ended with status $status"
  fi
  kp_wayland_messages "$trace" >"$messages"
  story=$work/$case.story
  story "$messages" >"$story"
  ! grep -q '^wl_display@1\.error(' "$messages" || fail "the compositor reported a protocol error"

  parent=$(awk -F'\t' -v box="$box_title" '$1 == "parent" && $2 == box { print $3 }' "$story")
  [ "$parent" = "$front" ] || fail "the box's parent is \"${parent:-never set}\", not \"$front\""
  pass "$case: the box \"$box_title\" is the xdg child of \"$front\""

  if [ ${#focus[@]} -eq 0 ]; then
    # Without a seat nothing has the keyboard: say so rather than pass over it.
    ! grep -q '"wl_seat"' "$messages" || fail "$compositor offers a seat; check the focus here too"
    echo "note: $case: $compositor has no seat, so the focus is not seen here"
    continue
  fi
  grep -qxF "focus	$box_title" "$story" || fail "the box never had the keyboard"
  first=$(after_box "$story" | awk -F'\t' '$1 == "focus" { print $2; exit }')
  [ "$first" = "$front" ] || fail "after the box closed the keyboard went to \"${first:-nothing}\", not \"$front\""
  pass "$case: once the box closed, \"$front\" had the keyboard again"
done
