# Shared steps of scripts/run and scripts/test: install what is missing, then build.
# Sourced, not run.

KP_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

kp_say() { printf '==> %s\n' "$*"; }

# Prints the packages of a set of scripts/packages.txt: run (to build and start the game) or
# test (those and the test tools). A package outside both sets is an error, not one quietly left
# out.
kp_packages() {
  case $1 in
    run | test) ;;
    *) echo "kp_packages: no package set '$1' (run or test)" >&2; return 1 ;;
  esac
  awk -v want="$1" '
    { sub(/#.*/, ""); gsub(/^[ \t]+|[ \t]+$/, "") }
    $0 == "" { next }
    /^\[.*\]$/ { set = substr($0, 2, length($0) - 2); next }
    set == "run" || (set == "test" && want == "test") { print; next }
    set != "test" { printf "%s:%d: %s is in no set ([run] or [test])\n", FILENAME, FNR, $0 >"/dev/stderr"; bad = 1 }
    END { exit bad }
  ' "$KP_ROOT/scripts/packages.txt"
}

kp_installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }

# Installs the packages of the given set (run or test) that are not installed yet. A line
# "a | b" names one package under the name each release gives it: the first that is
# installed will do, or else the first that apt offers is installed.
kp_install_missing() {
  local wanted missing=() choices=() line pkg sudo=()
  wanted=$(kp_packages "$1") || return 1
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  while read -r line; do
    case $line in
      *'|'*) choices+=("$line") ;;
      *) kp_installed "$line" || missing+=("$line") ;;
    esac
  done <<<"$wanted"
  local updated=
  if [ ${#choices[@]} -gt 0 ]; then
    for line in "${choices[@]}"; do
      local names=() found=
      IFS='|' read -r -a names <<<"${line// /}"
      for pkg in "${names[@]}"; do kp_installed "$pkg" && { found=$pkg; break; }; done
      [ -n "$found" ] && continue
      [ -n "$updated" ] || { "${sudo[@]}" apt-get update -qq; updated=1; }
      for pkg in "${names[@]}"; do
        # Read whole: grep -q would stop apt-cache mid-write, a failed pipe under pipefail.
        local candidate
        candidate=$(apt-cache policy "$pkg" 2>/dev/null | awk '$1 == "Candidate:" { print $2 }')
        [ -n "$candidate" ] && [ "$candidate" != "(none)" ] && { found=$pkg; break; }
      done
      [ -n "$found" ] || { echo "no release here has any of: $line" >&2; return 1; }
      missing+=("$found")
    done
  fi
  [ ${#missing[@]} -eq 0 ] && return 0
  kp_say "installing: ${missing[*]}"
  [ -n "$updated" ] || "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# Configures and builds the given preset incrementally: the named targets, or everything.
# Configures the first time, and again whenever packages have changed since (dpkg's status is
# newer than our stamp): a build first configured by scripts/run, with the run set alone, left
# out the test programs whose libraries were missing, and CMake would not look again by itself.
kp_build() {
  local preset=$1
  shift
  cd "$KP_ROOT" || return 1
  local stamp="build/$preset/kp-configured"
  if [ ! -f "build/$preset/CMakeCache.txt" ] || [ ! -f "$stamp" ] || [ /var/lib/dpkg/status -nt "$stamp" ]; then
    cmake --preset "$preset" >/dev/null || return 1
    touch "$stamp"
  fi
  if [ $# -gt 0 ]; then
    cmake --build --preset "$preset" --target "$@"
  else
    cmake --build --preset "$preset"
  fi
}

# CI builds with warnings as errors; everyone else with the development preset.
# KP_PRESET names another preset (asan: the sanitizer build).
kp_preset() {
  if [ -n "${KP_PRESET:-}" ]; then echo "$KP_PRESET"
  elif [ "${CI:-}" = "true" ]; then echo ci
  else echo default
  fi
}

# LeakSanitizer cannot run everywhere (under ptrace, in some containers). Where it can't, the
# sanitizer run goes on with leak checks off and says so, instead of failing every test.
kp_check_leak_sanitizer() {
  local probe
  probe=$(mktemp -d)
  printf 'int main() { return 0; }\n' >"$probe/p.cpp"
  if g++ -fsanitize=address "$probe/p.cpp" -o "$probe/p" 2>/dev/null \
     && ! ASAN_OPTIONS=detect_leaks=1 "$probe/p" 2>&1 | grep -q 'LeakSanitizer has encountered a fatal error'; then
    rm -rf "$probe"
    return 0
  fi
  rm -rf "$probe"
  kp_say "LeakSanitizer does not run on this machine: leak checks are off for this run"
  export KP_ASAN_EXTRA="detect_leaks=0"
}
