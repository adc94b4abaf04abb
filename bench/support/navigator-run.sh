# Shared by the benchmarks that drive the navigator on the sample libraries (sourced; needs
# $top and $build): the median of numbers read one a line, the clock in nanoseconds, and the
# navigator's options, release, resources and a fresh home directory, removed at exit with
# the navigator the benchmark started ($pid).
median() { sort -n | awk 'NF { v[++n] = $1 } END { if (n == 0) print "n/a"; else if (n % 2) print v[(n + 1) / 2]; else printf "%.1f\n", (v[n / 2] + v[n / 2 + 1]) / 2 }'; }
now_ns() { date +%s%N; }

mapfile -t sample < <(VORDIX_BUILD=$build "$top/scripts/sample-args")
[ ${#sample[@]} -gt 0 ] || exit 1
release=${sample[3]}
export XUSERFILESEARCHPATH="$top/data/app-defaults/%N"
home=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$home"' EXIT
