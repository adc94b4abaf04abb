#!/usr/bin/env bash
# Runs the benchmarks whose figures README quotes, one after the other in one run, and prints
# README's benchmark figures from what they printed: the machine and its load, a table of every
# ratio (ours ÷ peer in CPU time for the same work, the programs' own wording), and the other
# figures each program printed. Every program runs under an X server of its own; its whole
# output is kept in the log folder named at the end.
#   BENCHMARK     bench_NAME or NAME: run only these (default: all of them, five to ten minutes)
#   VORDIX_BUILD  the Release build tree (default build-rel; configured when missing, -O3,
#                 one unit per module); the programs are brought up to date in it first
#   FIGURES_JOBS  the build's parallel jobs (default: the cores)
#   FIGURES_LOG   the folder for the programs' outputs (default: a new temporary folder)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
usage="bench/figures.sh [BENCHMARK...]"
. "$top/scripts/usage.sh"

# The benchmark programs README quotes, in the order of its table.
quoted=(bench_styles bench_menu_file bench_tokenizer bench_books bench_scripts bench_index
  bench_linkstore bench_cgm bench_images bench_xlist bench_render bench_browser bench_dvi
  bench_image_file bench_rw_btree)
programs=()
for name in "$@"; do
  case $name in -*) usage_error "$name is no option" ;; esac
  name=bench_${name#bench_}
  [ -f "$top/bench/$name.cpp" ] || usage_error "$name: no such benchmark"
  programs+=("$name")
done
[ $# -gt 0 ] || programs=("${quoted[@]}")

build=${VORDIX_BUILD:-$top/build-rel}
log=${FIGURES_LOG:-$(mktemp -d "${TMPDIR:-/tmp}/figures.XXXXXX")}
mkdir -p "$log"
# The build's own output goes to the log folder, shown only when it fails.
quietly() {
  "$@" >>"$log/build.log" 2>&1 || {
    tail -n 30 "$log/build.log" >&2
    echo "figures: the build failed; its output is in $log/build.log" >&2
    exit 1
  }
}
if [ ! -f "$build/build.ninja" ]; then
  quietly cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVORDIX_UNITY=ON
fi
kind=$(sed -n 's/^CMAKE_BUILD_TYPE:STRING=//p' "$build/CMakeCache.txt")
[ "$kind" = Release ] || usage_error "$build is a ${kind:-plain} build; the figures need Release"
flags=$(sed -n 's/^CMAKE_CXX_FLAGS_RELEASE:STRING=//p' "$build/CMakeCache.txt")
quietly cmake --build "$build" -j "${FIGURES_JOBS:-$(nproc)}" --target "${programs[@]}"

load() { cut -d' ' -f1-3 /proc/loadavg; }

load_before=$(load)
began=$(date +%s)
for program in "${programs[@]}"; do
  # Context and errors go to standard error, the table and the figures to standard output.
  if ! "$top/scripts/with-x" "$build/$program" >"$log/$program.out" 2>"$log/$program.err"; then
    echo "figures: $program failed; see $log/$program.err" >&2
  fi
done
seconds=$(($(date +%s) - began))

cpu=$(grep -m1 'model name' /proc/cpuinfo | sed 's/.*: //')
memory=$(awk '/MemTotal/ { printf "%.0f GiB", $2 / 1048576 }' /proc/meminfo)
echo "Machine: $(nproc --all) cores ($cpu), $memory; load average $load_before before the run," \
  "$(load) after it. Build: $(basename "$build") (Release, \`$flags\`), commit" \
  "$(git -C "$top" rev-parse --short HEAD); benchmarks ran $seconds s, $(date -u +%Y-%m-%d)."
echo
echo "| benchmark | work | ours, per CPU second | peer, per CPU second | ours ÷ peer in CPU time |"
echo "| --- | --- | --- | --- | --- |"
for program in "${programs[@]}"; do
  awk -v program="$program" -f "$top/bench/support/figures-table.awk" "$log/$program.out"
done
echo
echo "Other figures (a peer that does other work gets no ratio; each program says why):"
echo
for program in "${programs[@]}"; do
  awk -v program="$program" -v others=1 -f "$top/bench/support/figures-table.awk" \
    "$log/$program.out"
done
echo
echo "figures: the programs' whole outputs are in $log" >&2
