#!/usr/bin/env bash
# Measures opening an online book from a search result, as a reader meets it: the navigator
# on the sample libraries (scripts/run's options), a word of a sample book typed into the
# search tab, and the book's result clicked, until the online-book viewer shows a window. The
# first open starts the viewer; the second (a section of another book, the viewer running)
# only sends it the request. Prints the medians over the runs with the machine's figures.
# Nothing is asserted. RUNS defaults to 5; VORDIX_BUILD names the build directory.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
usage="bench/books-open.sh [RUNS]"
. "$top/scripts/usage.sh"
[ $# -le 1 ] || usage_error "one argument at most"
case ${1-5} in *[!0-9]* | "" | 0) usage_error "${1-}: RUNS is a number of runs" ;; esac
build=${VORDIX_BUILD:-$top/build}
runs=${1:-5}

. "$top/bench/support/navigator-run.sh"

# Ends the navigator; the viewer it started goes with the run's X server.
stop_all() {
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  pid=
}

# The line of the results pane's first row, whose icon stands 10 to 30 lines below the top of
# the pane's lower third; empty while the pane shows no row.
first_row() { # window height
  local top=$(($2 * 2 / 3)) ink
  ink=$(xwd -silent -id "$1" | convert xwd:- -crop "30x20+20+$((top + 10))" +repage \
          -format '%[fx:standard_deviation>0]' info: 2>/dev/null) || return 0
  [ "$ink" = 1 ] && echo $((top + 20))
  return 0
}

# The visible windows other than the navigator's, one id a line, sorted.
other_windows() { # navigator window
  xdotool search --onlyvisible --name . 2>/dev/null | grep -vx "$1" | sort || true
}

# Waits until a window that was not in the known list shows; prints when, in ns.
wait_new_window() { # navigator-window known-windows-file
  for _ in $(seq 6000); do
    if [ -n "$(comm -13 "$2" <(other_windows "$1"))" ]; then
      now_ns
      return 0
    fi
    sleep 0.005
  done
  return 1
}

# A digest of the results pane's heading, which counts the results.
heading() { # window height
  xwd -silent -id "$1" | convert xwd:- -crop "400x20+0+$(($2 * 2 / 3 - 26))" +repage rgb:- | md5sum
}

# Searches the word in the search tab; prints the first row's line once the heading has
# changed (it counts the new results) and a row shows.
search_for() { # window height word
  local before row=
  before=$(heading "$1" "$2")
  # The viewer's windows may stand over the navigator's: it comes to the front first.
  xdotool windowraise "$1"
  xdotool mousemove --window "$1" 340 77 click --repeat 3 1
  xdotool type --delay 0 "$3"
  xdotool key Return
  for _ in $(seq 2000); do
    if [ "$(heading "$1" "$2")" != "$before" ]; then
      row=$(first_row "$1" "$2")
      [ -n "$row" ] && break
    fi
  done
  echo "$row"
}

# Clicks the result on that line; prints the ms until a new window shows.
open_result() { # window row known-file
  other_windows "$1" > "$3"
  local t0 shown
  t0=$(now_ns)
  xdotool mousemove --window "$1" 150 "$2" click 1
  shown=$(wait_new_window "$1" "$3") || return 1
  echo $(( (shown - t0) / 1000000 ))
}

# One run: the first open starts the viewer; the second, a section of another book, finds it
# running. Prints both in ms.
one_run() {
  rm -rf "$home"/.vordixrc "$home"/.jqrpriv
  # The search tab is the one open at the start (the settings keep it).
  printf 'saveOnExit=1\nnetAvailable=0\nVordState:\ncurVord=Search\n' > "$home/.vordixrc"
  HOME=$home "$build/vordix" "${sample[@]}" -xrm '*watchLibrary: False' >/dev/null 2>&1 &
  pid=$!
  local win height row first second=
  win=$(xdotool search --sync --onlyvisible --name "Ostrel $release\$" | head -n 1)
  read -r height < <(xwininfo -id "$win" | awk '/Height:/ { print $2 }')
  row=$(search_for "$win" "$height" belly)
  [ -n "$row" ] && first=$(open_result "$win" "$row" "$home/known") || { stop_all; return 1; }
  row=$(search_for "$win" "$height" psf)
  [ -n "$row" ] && second=$(open_result "$win" "$row" "$home/known") || second=
  stop_all
  echo "$first $second"
}

# Each run gets an X server of its own, which takes the viewer along when it goes.
if [ -n "${VORDIX_BENCH_IN_X:-}" ]; then
  one_run
  exit
fi
[ -x "$build/vordix" ] && [ -x "$build/brevia" ] && [ -f "$build/samples/brevia.stamp" ] ||
  cmake --build "$build" --target vordix_program brevia_viewer brevia_library engine_data_dir >/dev/null
echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | sed 's/.*: //'), load $(cut -d' ' -f1-3 /proc/loadavg)"
firsts=() seconds=()
for _ in $(seq "$runs"); do
  read -r f s < <(VORDIX_BENCH_IN_X=1 "$top/scripts/with-x" "$0" 2>/dev/null) || continue
  [ -n "${f:-}" ] || continue
  firsts+=("$f")
  [ -n "${s:-}" ] && seconds+=("$s")
done
echo "open a book from a search result, viewer started: median $(printf '%s\n' "${firsts[@]}" | median) ms over ${#firsts[@]} runs (each: ${firsts[*]} ms)"
echo "open a book from a search result, viewer running: median $(printf '%s\n' "${seconds[@]}" | median) ms over ${#seconds[@]} runs (each: ${seconds[*]} ms)"
