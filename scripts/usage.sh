# Sourced by the scripts, after they set `usage` to their command line: "--help" (or "-h") as
# the first argument prints that line and the script's opening comment on standard output and
# ends the script; usage_error says what is wrong on standard error and ends it with status 2.
usage_text() {
  echo "Usage: $usage"
  awk 'NR > 1 && /^#/ { sub(/^# ?/, ""); print; next } NR > 1 { exit }' "$0"
}

usage_error() {
  echo "${0##*/}: $*" >&2
  echo "Usage: $usage   (--help says more)" >&2
  exit 2
}

case ${1-} in
  -h | --help) usage_text; exit 0 ;;
esac
