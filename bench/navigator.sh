#!/usr/bin/env bash
# Measures the navigator on the sample navigation library and prints the figures with the
# machine's: start-up to mapped main window (the program under a private X server and a
# fresh home directory, run after run), and search to results (the search road through the
# library's sources, from bench_navlib). Medians over the runs; nothing is asserted.
# Usage: bench/navigator.sh [runs]   (default 7; VORDIX_BUILD names the build directory)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${VORDIX_BUILD:-$top/build}
runs=${1:-7}

# Each measurement gets an X server of its own, so no other window or program shares it.
if [ -z "${VORDIX_BENCH_IN_X:-}" ]; then
  [ -x "$build/vordix" ] && [ -x "$build/bench_navlib" ] || "$top/scripts/build" "$build" >/dev/null
  VORDIX_BENCH_IN_X=1 exec "$top/scripts/with-x" "$0" "$@"
fi

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR == 0) print "n/a"; else if (NR % 2) print v[(NR + 1) / 2]; else printf "%.1f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
now_ns() { date +%s%N; }

echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | sed 's/.*: //'), load $(cut -d' ' -f1-3 /proc/loadavg)"
echo "memory:  $(awk '/MemTotal/ { printf "%.1f GiB", $2 / 1048576 }' /proc/meminfo); X server: Xvfb on $DISPLAY"

mapfile -t sample < <("$top/scripts/sample-args")
[ ${#sample[@]} -gt 0 ] || exit 1
export XUSERFILESEARCHPATH="$top/data/app-defaults/%N"
home=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$home"' EXIT

# One start: from the program's launch until its main window is viewable. A fresh home
# each time, so no saved settings or state change what is opened.
startup_ms() {
  rm -rf "$home"/.vordixrc
  local t0 t1
  t0=$(now_ns)
  HOME=$home "$build/vordix" "${sample[@]}" >/dev/null 2>&1 &
  pid=$!
  for _ in $(seq 3000); do
    if xdotool search --onlyvisible --class Vordix >/dev/null 2>&1; then
      t1=$(now_ns)
      kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null || true; pid=
      echo $(( (t1 - t0) / 1000000 ))
      return 0
    fi
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.01
  done
  kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null || true; pid=
  echo "startup: the main window did not appear" >&2
  return 1
}

times=()
for i in $(seq "$runs"); do
  times+=("$(startup_ms)")
done
echo "start-up to mapped window: median $(printf '%s\n' "${times[@]}" | median) ms over $runs runs (each: ${times[*]} ms)"

echo "search to results (sample library, query \"copy\"; medians of $runs repetitions):"
"$build/bench_navlib" --benchmark_repetitions="$runs" --benchmark_report_aggregates_only=true \
  --benchmark_format=console 2>/dev/null | grep -E '_median|^-|^Benchmark' || true
