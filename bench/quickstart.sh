#!/usr/bin/env bash
# Measures the README's quick start as a new user meets it: a fresh clone, then scripts/run on
# a few cores until the navigator's first window is mapped (build included), then the second
# start of the same clone (nothing left to build). Prints the seconds to the first window, the
# CPU time the whole run took (build and start; the machine's load changes it far less than the
# wall time) and the load average beside each figure.
#   REPOSITORY        what to clone (default: this checkout; a clone takes its committed HEAD)
#   STARTS            the second starts measured (default 3)
#   QUICKSTART_CORES  the cores scripts/run may use (taskset list, default 0,1)
#   QUICKSTART_CACHE  "on" lets the compiler cache serve the build (default off: a machine
#                     that never built the project)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
usage="bench/quickstart.sh [REPOSITORY] [STARTS]"
. "$top/scripts/usage.sh"
[ $# -le 2 ] || usage_error "two arguments at most"
case ${1-} in -*) usage_error "$1 is no option" ;; esac
case ${2-3} in *[!0-9]* | "") usage_error "${2-}: STARTS is a number of starts" ;; esac
. "$top/bench/support/windows-gone.sh"
repo=${1:-$top}
seconds=${2:-3}
cores=${QUICKSTART_CORES:-0,1}

# Each measurement gets an X server of its own, so no other window counts as the first.
if [ -z "${QUICKSTART_IN_X:-}" ]; then
  QUICKSTART_IN_X=1 exec "$top/scripts/with-x" "$0" "$@"
fi
if [ "${QUICKSTART_CACHE:-off}" != on ]; then
  export CCACHE_DISABLE=1
elif [ -z "${CCACHE_DIR:-}" ]; then
  # The navigator gets a home of its own below; the cache stays the user's.
  CCACHE_DIR=$(ccache -k cache_dir)
  export CCACHE_DIR
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/quickstart.XXXXXX")
run=
# The X server resets whenever its last client leaves, and refuses connections meanwhile; a
# client held open for the whole measurement keeps the navigator's start from meeting a reset.
xev -root >/dev/null 2>&1 &
holder=$!
trap 'stop_run; kill "$holder" 2>/dev/null; rm -rf "$work"' EXIT
clone=$work/vordix
home=$work/home
mkdir "$home"

load() { cut -d' ' -f1-3 /proc/loadavg; }

# Ends the navigator that the current scripts/run started (scripts/run then stops what it
# started itself and ends) and waits until the X server has let its windows go.
stop_run() {
  [ -n "$run" ] || return 0
  local script navigator
  for script in $(pgrep -P "$run" || true); do
    for navigator in $(pgrep -P "$script" || true); do
      kill "$navigator" 2>/dev/null || true
    done
  done
  wait "$run" 2>/dev/null || true
  run=
  wait_windows_gone
}

# Runs scripts/run in the clone until a window is mapped; prints the seconds it took, the CPU
# time of the run and the load average.
start_once() {
  local label=$1 began now cpu
  began=$(date +%s%N)
  # The subshell's `times` reports, once scripts/run has ended, the CPU time of everything it ran.
  (
    HOME=$home taskset -c "$cores" "$clone/scripts/run" >"$work/run.log" 2>&1 || true
    times >"$work/times"
  ) &
  run=$!
  # Bounded: a cold build on two busy cores stays far below the hour.
  until xdotool search --onlyvisible --name . >/dev/null 2>&1; do
    if ! kill -0 "$run" 2>/dev/null || [ $(($(date +%s%N) - began)) -gt 3600000000000 ]; then
      echo "quickstart: no window from scripts/run; its output:" >&2
      tail -n 20 "$work/run.log" >&2
      exit 1
    fi
    sleep 0.02
  done
  now=$(date +%s%N)
  local shown_load
  shown_load=$(load)
  stop_run
  # Second line of `times`: the children's user and system time, as 1m2.345s.
  cpu=$(sed -n 2p "$work/times" | awk '{
    t = 0
    for (i = 1; i <= 2; i++) { split($i, p, "m"); sub("s", "", p[2]); t += p[1] * 60 + p[2] }
    printf "%.1f", t }')
  printf '%-14s %7s s to the first window   CPU %7s s   load %s\n' "$label" \
    "$(awk -v ns=$((now - began)) 'BEGIN { printf "%.1f", ns / 1e9 }')" "$cpu" "$shown_load"
}

echo "machine: $(nproc --all) cores ($(grep -m1 'model name' /proc/cpuinfo | sed 's/.*: //')), scripts/run on cores $cores; compiler cache ${QUICKSTART_CACHE:-off}"
echo "clone of $repo at $(git -C "$repo" rev-parse --short HEAD); load before: $(load)"
git clone -q "$repo" "$clone"
start_once "first start"
for n in $(seq "$seconds"); do
  start_once "second start"
done
