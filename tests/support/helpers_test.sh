#!/usr/bin/env bash
# The shell tests' own base, which every other shell test leans on: what runs at exit however a
# script ends (its end, fail, fail inside $(...), SIGTERM, a trap set before), a skip, a poll;
# and the Wayland trace reader on the same messages as libwayland 1.21 and 1.23 write them.
#   helpers_test.sh
set -u
here=$(cd "$(dirname "$0")" && pwd)
source "$here/testlib.sh"
source "$here/compositor.sh"
kp_scratch

# Runs a few lines of script (which source "$testlib" themselves, so that some can do
# something first); both its streams go to $work/out and its status to $status. $side is a
# folder it can leave word in.
side=$work/side
mkdir "$side"
run_script() {
  printf '%s\n' "$1" >"$work/case.sh"
  testlib=$here/testlib.sh side=$side bash "$work/case.sh" >"$work/out" 2>&1
  status=$?
}

# expect <case> <status> <output, lines joined by "|"> <script>
expect() {
  kp_case=$1
  run_script "$4"
  local out
  out=$(paste -sd'|' "$work/out")
  [ "$status" = "$2" ] || fail "status $status, expected $2; it printed: $out"
  [ "$out" = "$3" ] || fail "printed \"$out\", expected \"$3\""
  pass "$1"
}

expect "the exit list runs last added first, and the script's status stays" 3 "body|second one|first" '
set -u; source "$testlib"
kp_on_exit echo first
kp_on_exit echo "second one"
echo body
exit 3'

expect "fail ends the script at once, names the case, shows the details, then cleans up" 1 \
  "FAIL (case 1): it broke|details|cleaned" '
set -u; source "$testlib"
kp_on_exit echo cleaned
fail_details() { echo details; }
kp_case="case 1"
fail "it broke"
echo not reached'

expect "fail inside \$(...) ends the whole script, not just the subshell" 1 "FAIL: deep down|cleaned" '
set -u; source "$testlib"
kp_on_exit echo cleaned
helper() { fail "deep down"; }
x=$(helper)
echo "not reached: $x"'

expect "SIGTERM during a poll ends the script through the exit list" 143 "cleaned" '
set -u; source "$testlib"
kp_on_exit echo cleaned
(sleep 0.5; kill -TERM $$) &
kp_poll 60 false
echo not reached'

expect "an EXIT trap set before the library was sourced still runs, after the list" 0 \
  "later|earlier trap" '
trap "echo earlier trap" EXIT
set -u; source "$testlib"
kp_on_exit echo later'

expect "a missing tool skips the test with 77 and says which" 77 \
  "SKIP: kp-no-such-tool is missing (scripts/test installs it)" '
set -u; source "$testlib"
kp_require bash kp-no-such-tool
echo not reached'

expect "kp_poll retries until the command succeeds, and gives up at its deadline" 0 "after 3 tries|gave up" '
set -u; source "$testlib"
tries=0
third() { tries=$((tries + 1)); [ "$tries" -ge 3 ]; }
kp_poll 30 third && echo "after $tries tries"
kp_poll 1 false || echo gave up'

# The scratch folder and the program in $pid go even when the script fails.
expect "a failing script leaves neither its scratch folder nor its program behind" 1 "FAIL: on purpose" '
set -u; source "$testlib"
kp_scratch
kp_temp_dir other
echo "$work $other" >"$side/folders"
sleep 300 &
pid=$!
echo "$pid" >"$side/pid"
fail "on purpose"'
kp_case="scratch folder and program"
read -r folder other <"$side/folders"
[ ! -e "$folder" ] && [ ! -e "$other" ] || fail "a folder was left: $(ls -d "$folder" "$other" 2>/dev/null)"
kp_process_ended "$(cat "$side/pid")" || fail "the program (sleep) still runs"
pass "both folders removed and the program ended"

# The same messages as each libwayland writes them, among lines the program printed itself;
# a title holds a "#", which is text, not an object id.
cat >"$work/trace-1.21" <<'EOF'
[2056622.736]  -> xdg_wm_base@3.get_xdg_surface(new id xdg_surface@13, wl_surface@7)
[2056622.765]  -> xdg_toplevel@14.set_title("Moves #1 @2")
qt.qpa.wayland: a line the program printed
[2057177.429] xdg_toplevel@14.configure(0, 0, array[0])
[2994108.170] discarded [unknown]@29.[event 0](0 fd, 8 byte)
[2057177.600] wl_keyboard@9.enter(5, wl_surface@7, array[0])
[2057177.601] wl_display@1.error(xdg_toplevel@14, 0, "broken")
EOF
cat >"$work/trace-1.23" <<'EOF'
[2419619.074] {Default Queue}  -> xdg_wm_base#3.get_xdg_surface(new id xdg_surface#13, wl_surface#7)
[2419619.103] {Default Queue}  -> xdg_toplevel#14.set_title("Moves #1 @2")
qt.qpa.wayland: a line the program printed
[2419620.715] {Default Queue} xdg_toplevel#14.configure(0, 0, array[0])
[2425704.034] {Default Queue} discarded wl_buffer#22.release()
[2425703.636] discarded [unknown]#18.[event 1](0 fd, 12 byte)
[2419624.660] wl_keyboard#9.enter(5, wl_surface#7, array[0])
[2419624.661] {Display Queue} wl_display#1.error(xdg_toplevel#14, 0, "broken")
EOF
cat >"$work/messages.expected" <<'EOF'
-> xdg_wm_base@3.get_xdg_surface(new id xdg_surface@13, wl_surface@7)
-> xdg_toplevel@14.set_title("Moves #1 @2")
xdg_toplevel@14.configure(0, 0, array[0])
wl_keyboard@9.enter(5, wl_surface@7, array[0])
wl_display@1.error(xdg_toplevel@14, 0, "broken")
EOF
for version in 1.21 1.23; do
  kp_case="a libwayland $version trace"
  kp_wayland_messages "$work/trace-$version" >"$work/messages"
  diff "$work/messages.expected" "$work/messages" >"$work/diff" ||
    fail "its messages are not read as expected (< expected, > read):"$'\n'"$(cat "$work/diff")"
  other=$(kp_wayland_other_lines "$work/trace-$version")
  [ "$other" = "qt.qpa.wayland: a line the program printed" ] || fail "the program's own lines read as: $other"
  pass "$kp_case: the messages in one form, the discarded events left out, the program's own line apart"
done
