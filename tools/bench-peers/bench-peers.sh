#!/usr/bin/env bash
# Measures the game against two peers from Debian, GNOME Taquin and the fifteen puzzle of
# sgt-puzzles, and a bare Qt Widgets window of the game's layout (bench_bare_window, the floor
# for start-up), under a virtual X display (Xvfb, no window manager), and prints one table with
# each one's figure also as a ratio to ours. As on a desktop, every program runs inside one
# private D-Bus session (dbus-run-session) with a private sound server (PulseAudio, a null
# output) running. Run by hand; see the README.
#
#   tools/bench-peers/bench-peers.sh [--install-peers] [--runs N] [--program PATH]
#
#   --install-peers  apt-get install gnome-taquin and sgt-puzzles first (else a peer that is
#                    not installed is left out)
#   --runs N         start-up runs per program, median taken (default 9, at least 7)
#   --program PATH   our executable (default: build/default/bin/kestrovani-puzzle, built first)
#
# Figures: start to the first window mapped, and to the first frame drawn into it (medians of N
# runs, one warm-up run first; a window is mapped before it is painted, and a program that
# measures its texts only when it first paints maps sooner, but shows nothing sooner); idle
# VmRSS and VmHWM from /proc 3 s after the window appeared; CPU while idle for 5 s (% of one
# core, from /proc/PID/stat); CPU during our two-second win pause (the real window, solved by
# bench_winpause); stripped size of the executable; shared libraries mapped at idle; wakeups
# while idle (context switches of all the process's threads over 10 s, per second).
set -euo pipefail

# Everything runs inside a private session bus of its own: the script starts itself again in one.
if [ -z "${KP_BENCH_SESSION:-}" ]; then
  command -v dbus-run-session >/dev/null || { echo "dbus-run-session is missing (apt-get install dbus)" >&2; exit 1; }
  KP_BENCH_SESSION=1 exec dbus-run-session -- bash "$0" "$@"
fi

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
runs=9
install_peers=0
program=""
while [ $# -gt 0 ]; do
  case $1 in
    --install-peers) install_peers=1 ;;
    --runs) runs=$2; shift ;;
    --program) program=$2; shift ;;
    -h|--help) sed -n '2,23p' "$0"; exit 0 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
  shift
done
[ "$runs" -ge 7 ] || { echo "--runs must be at least 7" >&2; exit 2; }

say() { printf '==> %s\n' "$*" >&2; }

for tool in Xvfb gcc cmake strip dbus-run-session pulseaudio pactl; do
  command -v "$tool" >/dev/null ||
    { echo "$tool is missing (apt-get install xvfb gcc cmake binutils dbus pulseaudio pulseaudio-utils)" >&2; exit 1; }
done
[ -f /usr/include/X11/Xlib.h ] || { echo "Xlib headers are missing (apt-get install libx11-dev)" >&2; exit 1; }
[ -f /usr/include/X11/extensions/Xdamage.h ] ||
  { echo "XDamage headers are missing (apt-get install libxdamage-dev)" >&2; exit 1; }

if [ "$install_peers" = 1 ]; then
  say "installing the peers"
  sudo=(); [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends gnome-taquin sgt-puzzles >/dev/null
fi

work=$(mktemp -d)
xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  kp_sound_server_stop 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Our program and the win-pause benchmark, built from this tree (default preset).
say "building the game and bench_winpause (default preset)"
# shellcheck source=../../scripts/lib.sh
source "$root/scripts/lib.sh"
kp_build default kestrovani-puzzle bench_winpause bench_bare_window >/dev/null
[ -n "$program" ] || program=$root/build/default/bin/kestrovani-puzzle
winpause=$root/build/default/bin/bench_winpause
bare=$root/build/default/bin/bench_bare_window
gcc -O2 -Wall "$here/firstwindow.c" -o "$work/firstwindow" -lX11 -lXdamage

# The programs, by name: ours first, then the peers that are installed.
names=(ours bare-window)
commands=("$program" "$bare")
peer_binary() { dpkg -L "$1" 2>/dev/null | grep -E "/$2\$" | head -n1; }
taquin=$(peer_binary gnome-taquin gnome-taquin || true)
fifteen=$(peer_binary sgt-puzzles 'sgt-fifteen|fifteen' || true)
[ -n "$taquin" ] && { names+=(gnome-taquin); commands+=("$taquin"); }
[ -n "$fifteen" ] && { names+=(sgt-fifteen); commands+=("$fifteen"); }
[ ${#names[@]} -gt 2 ] || say "no peer installed (use --install-peers); measuring ours and the bare window"

# A display of our own, with the same plain environment for every program.
display_no=$((90 + RANDOM % 100))
Xvfb ":$display_no" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY=":$display_no"
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$display_no" ] && break; sleep 0.1; done
unset WAYLAND_DISPLAY QT_QPA_PLATFORM
export NO_AT_BRIDGE=1
# A sound server of our own, idle until a program plays something.
# shellcheck source=../../tests/support/soundserver.sh
source "$root/tests/support/soundserver.sh"
kp_sound_setup
KP_SOUND_KEEPALIVE=0 kp_sound_server_start >&2 || exit 1
ticks=$(getconf CLK_TCK)

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
status_kib() { awk -v k="$2:" '$1 == k {print $2}' "/proc/$1/status"; }
median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }
# "<thread> <context switches so far>" for each thread of process $1.
switches() {
  local t
  for t in /proc/"$1"/task/*; do
    awk -v t="${t##*/}" '/^(non)?voluntary_ctxt_switches:/ {n += $2} END {print t, n}' "$t/status" 2>/dev/null || true
  done
}
# Wakeups per second of process $1 over $2 seconds: the context switches of its threads,
# counted for threads alive at both ends (and for those started in between, from zero).
wakeups_per_s() {
  switches "$1" >"$work/switches0"; sleep "$2"; switches "$1" >"$work/switches1"
  awk -v s="$2" 'NR == FNR {was[$1] = $2; next} {d += $2 - ($1 in was ? was[$1] : 0)} END {printf "%.1f", d / s}' \
    "$work/switches0" "$work/switches1"
}
stop() { kill "$1" 2>/dev/null || true; for _ in $(seq 50); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.1; done; kill -9 "$1" 2>/dev/null || true; }

declare -A figure
for i in "${!names[@]}"; do
  name=${names[$i]} cmd=${commands[$i]}
  say "$name: $cmd"
  maps=() frames=()
  for run in $(seq 0 "$runs"); do  # run 0 warms the caches and is not counted
    read -r pid map_ms frame_ms < <("$work/firstwindow" 30 "$cmd") || { echo "$name: no window" >&2; exit 1; }
    [ "$run" -gt 0 ] && { maps+=("$map_ms"); frames+=("$frame_ms"); }
    if [ "$run" -lt "$runs" ]; then stop "$pid"; fi
  done
  figure[$name,map]=$(printf '%s\n' "${maps[@]}" | median)
  figure[$name,frame]=$(printf '%s\n' "${frames[@]}" | median)
  # The last run stays up: let it settle, then take its memory, idle CPU and libraries.
  sleep 3
  figure[$name,rss]=$(status_kib "$pid" VmRSS)
  figure[$name,hwm]=$(status_kib "$pid" VmHWM)
  t0=$(cpu_ticks "$pid"); sleep 5; t1=$(cpu_ticks "$pid")
  figure[$name,idle]=$(awk -v d=$((t1 - t0)) -v hz="$ticks" 'BEGIN {printf "%.1f", 100 * d / hz / 5}')
  figure[$name,wakeups]=$(wakeups_per_s "$pid" 10)
  figure[$name,libs]=$(awk '$6 ~ /\.so(\.|$)/ {print $6}' "/proc/$pid/maps" | sort -u | wc -l)
  stop "$pid"
  strip -o "$work/stripped" "$cmd"
  figure[$name,size]=$(( $(stat -c %s "$work/stripped") / 1024 ))
done

say "ours: the win pause, in the real window"
figure[ours,pause]=$("$winpause" 5 2>/dev/null | awk '/^winpause_cpu_percent/ {print $2}')

# The table: one row a figure, ours first, each peer with its ratio to ours.
rows=(map "start to first window mapped, ms (median of $runs)"
      frame "start to first frame drawn, ms (median of $runs)"
      rss "idle VmRSS, KiB" hwm "idle VmHWM, KiB"
      idle "CPU while idle 5 s, % of a core" wakeups "wakeups while idle, per s (10 s)" pause "CPU in the 2 s win pause, % of a core"
      size "executable, stripped, KiB" libs "shared libraries loaded")
{
  printf '%-42s %10s' "figure" "ours"
  for name in "${names[@]:1}"; do printf ' %14s %8s' "$name" "ratio"; done
  printf '\n'
  for ((r = 0; r < ${#rows[@]}; r += 2)); do
    key=${rows[r]} label=${rows[r + 1]}
    ours=${figure[ours,$key]:-n/a}
    printf '%-42s %10s' "$label" "$ours"
    for name in "${names[@]:1}"; do
      v=${figure[$name,$key]:-n/a}
      ratio=$(awk -v a="$v" -v b="$ours" 'BEGIN { if (a == "n/a" || b == "n/a" || b + 0 == 0) print "-"; else printf "%.2f", a / b }')
      printf ' %14s %8s' "$v" "$ratio"
    done
    printf '\n'
  done
  for key in map frame; do
    awk -v a="${figure[ours,$key]}" -v b="${figure[bare-window,$key]}" -v k="$key" \
      'BEGIN { if (b + 0 > 0) printf "start of ours against the bare window, to the first %s: %.2fx\n", k, a / b }'
  done
}
