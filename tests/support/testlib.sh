# The base of every shell test: what happens at exit, what a failure, a skip and a wait mean.
# Sourced, not run (xsession.sh, compositor.sh and soundserver.sh source it too):
#   source tests/support/testlib.sh
#
# At exit: kp_on_exit <command...> adds a command to a list that runs, last added first, when
#   the script ends however it ends (its end, exit, fail, Ctrl-C, SIGTERM). One trap does it;
#   a test never sets its own `trap ... EXIT`, which would drop everything registered here.
#   Folders from kp_temp_dir and kp_scratch go after every command has run.
# A failure: fail <what went wrong> prints "FAIL: ..." and ends the script at once with status
#   1. The scripts drive one program step after step, and a step after a failed one would only
#   test a state nobody meant; ending at once is safe because the exit list cleans up. Where a
#   table of independent cases runs, the case under way ($kp_case) is named in the message. A
#   script that has more to show on a failure (what the program printed, say) defines
#   fail_details, which fail calls before it ends.
# A skip: a tool the test needs is missing (kp_require), or the machine lacks something else
#   (kp_skip): "SKIP: ..." and status 77, which CTest counts as skipped where the test has
#   SKIP_RETURN_CODE 77.
# A wait: kp_poll <seconds> <command...> polls until the command succeeds or the deadline
#   passes. No test waits a fixed time for something to happen: a busy machine only makes a
#   poll slower.

[ -z "${kp_testlib_loaded:-}" ] || return 0
kp_testlib_loaded=1

kp_exit_actions=()
kp_temp_dirs=()

kp_on_exit() { kp_exit_actions+=("$(printf '%q ' "$@")"); }

# Runs the exit list now, once: the trap calls it. (kp_cleanup is the same, for a script that
# still has a trap of its own that calls it.)
kp_run_exit_actions() {
  local status=$? i
  set +eu
  for ((i = ${#kp_exit_actions[@]} - 1; i >= 0; i--)); do eval "${kp_exit_actions[i]}"; done
  kp_exit_actions=()
  [ ${#kp_temp_dirs[@]} -eq 0 ] || rm -rf "${kp_temp_dirs[@]}"
  kp_temp_dirs=()
  return "$status"
}
kp_cleanup() { kp_run_exit_actions; }

# A trap set before this file was sourced (a tool that uses the sound server helpers, say)
# joins the list as its first command instead of being replaced.
kp_adopt_exit_trap() {
  local current
  current=$(trap -p EXIT)
  [ -n "$current" ] || return 0
  eval "set -- $current"  # trap -- '<command>' EXIT
  kp_exit_actions+=("$3")
}
kp_adopt_exit_trap
trap kp_run_exit_actions EXIT
# A signal ends the script through its exit, so the list runs then too.
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM
# fail in a subshell (a helper inside $(...)) ends the script too, not just the subshell.
trap 'declare -F fail_details >/dev/null && fail_details; exit 1' USR1

# Makes a folder that is removed at exit; its path goes in the variable named.
#   kp_temp_dir <variable>
kp_temp_dir() {
  local dir
  dir=$(mktemp -d) || fail "cannot make a scratch folder"
  kp_temp_dirs+=("$dir")
  printf -v "$1" %s "$dir"
}

# A scratch folder in $work and, once the caller starts it, the program under test in $pid:
# at exit the program is killed if it still runs (set pid= once it has been waited for), and
# the folder goes.
kp_scratch() {
  kp_temp_dir work
  pid=
  kp_on_exit kp_stop_program
}
kp_stop_program() {
  [ -z "${pid:-}" ] || kp_stop "$pid"
  pid=
}

# Ends a child process of the script and waits until it is gone: SIGTERM (stopped or not),
# and SIGKILL if it is still there 10 s later.  kp_stop <pid>
kp_stop() {
  kill -TERM "$1" 2>/dev/null || return 0
  kill -CONT "$1" 2>/dev/null
  kp_poll 10 kp_process_ended "$1" || kill -KILL "$1" 2>/dev/null
  wait "$1" 2>/dev/null
}

# The name of the case under way, for failures in a table of cases.
kp_case=

fail() {
  local where=
  [ -z "${kp_case:-}" ] || where=" ($kp_case)"
  if [ "$BASHPID" != "$$" ]; then
    # Inside $(...) the message would be taken for the helper's output.
    echo "FAIL$where: $*" >&2
    kill -USR1 "$$"
    exit 1
  fi
  echo "FAIL$where: $*"
  declare -F fail_details >/dev/null && fail_details
  exit 1
}

pass() { echo "ok: $*"; }

# Ends the script as skipped, with the reason.
kp_skip() {
  echo "SKIP: $*"
  exit 77
}

# Skips the test unless every command named is installed.  kp_require <command...>
kp_require() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || kp_skip "$tool is missing (scripts/test installs it)"
  done
}

# Prints a file under a heading when it holds anything, for fail_details.
#   kp_show <file> <heading> [lines]   (the last [lines] only, when given)
kp_show() {
  [ -s "$1" ] || return 0
  echo "--- $2:"
  if [ -n "${3:-}" ]; then tail -n "$3" "$1"; else cat "$1"; fi
}

# Now in microseconds, whatever the locale's decimal sign.
kp_now() { echo "${EPOCHREALTIME//[!0-9]/}"; }

# Runs the command every tenth of a second until it succeeds, for up to <seconds>; fails
# (returns 1) if it never does.  kp_poll <seconds> <command...>
kp_poll() {
  local deadline=$(($(kp_now) + $1 * 1000000))
  shift
  until "$@"; do
    [ "$(kp_now)" -ge "$deadline" ] && return 1
    sleep 0.1
  done
}

# Waits up to 30 s (or [seconds]) for the caller's child process $1 to end and sets
# exit_status to its status, or to nothing while it still runs. (Not in a $(...): only the
# parent can wait.)  wait_for_exit <pid> [seconds]
wait_for_exit() {
  exit_status=
  kp_poll "${2:-30}" kp_process_ended "$1" || return 0
  wait "$1"
  exit_status=$?
}
kp_process_ended() { ! kill -0 "$1" 2>/dev/null; }

# A process namespace with its own /proc, for a test whose programs look for others of their
# kind across the machine (Orca asks pgrep) or must all end with it. Sets kp_apart to the
# command that makes one here: as root directly; as anyone else inside a user namespace, where
# the user is root (where the system allows user namespaces); empty where neither works. The
# new /proc is mounted over the old one's copy, made private first so the mount stays inside
# (unshare --mount-proc makes the whole tree private instead, which fails in a chroot, where /
# is no mount). --kill-child: when the test is killed (CTest's time limit), the namespace and
# all in it go too.
kp_process_namespace() {
  local own_proc='mount --make-rprivate /proc && mount -t proc proc /proc && exec "$@"' user
  for user in "" "--user --map-root-user"; do
    kp_apart=(unshare $user --pid --fork --kill-child --mount --propagation unchanged
              bash -c "$own_proc" kp-apart)
    "${kp_apart[@]}" true >/dev/null 2>&1 && return
  done
  kp_apart=()
}
