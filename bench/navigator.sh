#!/usr/bin/env bash
# Measures the navigator on the sample navigation library and prints the figures with the
# machine's: start-up to mapped main window (the program under a private X server and a
# fresh home directory, run after run), search to results through the window (typed into the
# search tab, until the first result row shows) and through the library's sources alone (from
# bench_navlib, against the manual program as the peer). Medians over the runs; nothing is
# asserted. RUNS defaults to 7; VORDIX_BUILD names the build directory.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
usage="bench/navigator.sh [RUNS]"
. "$top/scripts/usage.sh"
[ $# -le 1 ] || usage_error "one argument at most"
case ${1-7} in *[!0-9]* | "" | 0) usage_error "${1-}: RUNS is a number of runs" ;; esac
. "$top/bench/support/windows-gone.sh"
build=${VORDIX_BUILD:-$top/build}
runs=${1:-7}

# Each measurement gets an X server of its own, so no other window or program shares it.
if [ -z "${VORDIX_BENCH_IN_X:-}" ]; then
  # The build's own lines are left out; when it fails, its last ones say why.
  if ! [ -x "$build/vordix" ] || ! [ -x "$build/bench_navlib" ] || ! [ -e "$build/samples/brevia.stamp" ]; then
    log=$(mktemp)
    if ! "$top/scripts/build" "$build" >"$log" 2>&1; then
      tail -n 30 "$log" >&2
      rm -f "$log"
      echo "navigator.sh: the build in $build failed (above); nothing was measured" >&2
      exit 1
    fi
    rm -f "$log"
  fi
  VORDIX_BENCH_IN_X=1 exec "$top/scripts/with-x" "$0" "$@"
fi

echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | sed 's/.*: //'), load $(cut -d' ' -f1-3 /proc/loadavg)"
# Searching the manual pages costs with their number: the figures are read beside it.
manual_pages() {
  local dirs
  IFS=: read -ra dirs < <(man -w 2>/dev/null || true)
  [ "${#dirs[@]}" -gt 0 ] || { echo 0; return; }
  find "${dirs[@]}" -path '*/man*/*' \( -type f -o -type l \) 2>/dev/null | wc -l
}
echo "manual:  $(manual_pages) manual pages (files and links) in the search path ($(man -w 2>/dev/null || echo none))"
echo "memory:  $(awk '/MemTotal/ { printf "%.1f GiB", $2 / 1048576 }' /proc/meminfo); X server: Xvfb on $DISPLAY"

. "$top/bench/support/navigator-run.sh"

# Ends the navigator and waits until the X server has let its windows go.
stop_navigator() {
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  pid=
  wait_windows_gone
}

# One start: from the program's launch until its main window is viewable ("mapped"), and
# until its title names the release, which it gets once the library is open ("ready").
# A fresh home each time, so no saved settings or state change what is opened.
startup_ms() {
  rm -rf "$home"/.vordixrc
  local t0 mapped= ready=
  t0=$(now_ns)
  HOME=$home "$build/vordix" "${sample[@]}" >/dev/null 2>&1 &
  pid=$!
  for _ in $(seq 3000); do
    if [ -z "$mapped" ] && xdotool search --onlyvisible --class Vordix >/dev/null 2>&1; then
      mapped=$(now_ns)
    fi
    if [ -n "$mapped" ] && xdotool search --onlyvisible --name "Ostrel $release\$" >/dev/null 2>&1; then
      ready=$(now_ns)
      break
    fi
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.005
  done
  stop_navigator
  if [ -z "$ready" ]; then
    echo "startup: the main window did not appear with the library open" >&2
    return 1
  fi
  echo "$(( (mapped - t0) / 1000000 )) $(( (ready - t0) / 1000000 ))"
}

mapped=() ready=()
for _ in $(seq "$runs"); do
  read -r m r < <(startup_ms)
  mapped+=("$m") ready+=("$r")
done
echo "start-up to mapped window:  median $(printf '%s\n' "${mapped[@]}" | median) ms over $runs runs (each: ${mapped[*]} ms)"
echo "start-up to library opened: median $(printf '%s\n' "${ready[@]}" | median) ms (each: ${ready[*]} ms)"

# One search through the window: the query typed into the search tab, then Return pressed,
# until the first row shows in the results pane (the pane's icon column is no longer plain).
# The key is pressed, and the pane looked at every 2 ms, by one small X client, so the figure
# holds no time of starting programs to press keys or take pictures.
# Prints the real time and the processor time that the navigator and the programs it ran and
# waited for (the manual program) spent, both in ms: on a machine busy with other work the
# processor time is the steadier figure.
cpu_ms() { # pid: user + system time of the process and its waited-for children
  awk -v hz="$(getconf CLK_TCK)" '{ print int(($14 + $15 + $16 + $17) * 1000 / hz) }' "/proc/$1/stat"
}
window_search_ms() { # query
  printf 'saveOnExit=1\nnetAvailable=0\nVordState:\ncurVord=Search\n' > "$home/.vordixrc"
  HOME=$home "$build/vordix" "${sample[@]}" -xrm '*watchLibrary: False' >/dev/null 2>&1 &
  pid=$!
  local win
  win=$(xdotool search --sync --onlyvisible --name "Ostrel $release\$" | head -n 1)
  xdotool windowfocus --sync "$win"
  read -r height < <(xwininfo -id "$win" | awk '/Height:/ { print $2 }')
  local pane=$((height * 2 / 3)) rows=$((height / 3 - 60)) c0 ms cpu=
  xdotool type --delay 0 "$1"
  c0=$(cpu_ms "$pid")
  if ms=$("$top/bench/support/rows-drawn.py" "$win" 20 "$pane" 30 "$rows"); then
    cpu=$(( $(cpu_ms "$pid") - c0 ))
  fi
  stop_navigator
  [ -n "$cpu" ] && echo "$ms $cpu"
}

for query in copy "copy files"; do
  through=() cpu=()
  for _ in $(seq "$runs"); do
    read -r t c < <(window_search_ms "$query") || continue
    through+=("$t") cpu+=("$c")
  done
  echo "search to results in the window (query \"$query\", all sources): median $(printf '%s\n' "${through[@]}" | median) ms real, $(printf '%s\n' "${cpu[@]}" | median) ms CPU (each: ${through[*]} ms real; ${cpu[*]} ms CPU)"
done

# The quick start's script (its own build tree, the monitor daemon and the portmapper it starts):
# from choosing Session > Exit (the menu opened with the pointer, then X typed) until scripts/run has returned, having
# stopped what it started.
run_exit_ms() {
  HOME=$home "$top/scripts/run" >/dev/null 2>&1 &
  local job=$! win t0
  win=$(xdotool search --sync --onlyvisible --name "Ostrel $release\$" | head -n 1)
  xdotool mousemove --window "$win" 30 20 click 1
  sleep 0.3 # the menu posts
  t0=$(now_ns)
  xdotool key x
  wait "$job" || true
  echo "$(( ($(now_ns) - t0) / 1000000 ))"
  wait_windows_gone
}
exits=()
for _ in $(seq "$runs"); do exits+=("$(run_exit_ms)"); done
echo "scripts/run, Session > Exit to its return: median $(printf '%s\n' "${exits[@]}" | median) ms (each: ${exits[*]} ms)"

echo "search to results (sample library, query \"copy\"; medians of $runs repetitions, real time):"
report=$("$build/bench_navlib" --benchmark_repetitions="$runs" --benchmark_report_aggregates_only=true \
  --benchmark_format=csv 2>/dev/null | grep '_median"' || true)
field() { echo "$report" | awk -F, -v n="$1" '$1 ~ n { print $3 " " $5 }'; }
read -r man_ms _ < <(field 'BM_SearchCopy_ManPages/')
read -r again_ms _ < <(field BM_SearchCopy_ManPagesAgain)
read -r card_ms _ < <(field BM_SearchCopy_TaskCards)
read -r peer_ms _ < <(field BM_ManKeywordProgram)
read -r retrieve_us _ < <(field BM_RetrieveCopyFiles)
echo "  manual pages (man -k and filtering): ${man_ms:-n/a} ms"
echo "  the same search again (listing kept): ${again_ms:-n/a} ms"
echo "  task cards (keyword index):          ${card_ms:-n/a} ms"
echo "  How-Do-I \"copy files\" retrieval:    ${retrieve_us:-n/a} us"
echo "  peer, the manual program alone:      ${peer_ms:-n/a} ms$(awk -v a="${man_ms:-0}" -v b="${peer_ms:-0}" 'BEGIN { if (b > 0) printf "  (manual-page search / peer = %.2f)", a / b }')"
