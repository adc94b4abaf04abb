# Sourced by the scripts, after they set `usage` to their command line: "--help" (or "-h") as
# the first argument prints that line and the script's opening comment on standard output and
# ends the script; usage_error says what is wrong on standard error and ends it with status 2,
# and no_options does so for an argument that looks like an option.
usage_text() {
  echo "Usage: $usage"
  awk 'NR > 1 && /^#/ { sub(/^# ?/, ""); print; next } NR > 1 { exit }' "$0"
}

usage_error() {
  echo "${0##*/}: $*" >&2
  echo "Usage: $usage   (--help says more)" >&2
  exit 2
}

# For a script that takes no arguments: an option is named as a wrong option.
no_arguments() {
  [ $# -eq 0 ] || no_options "$1"
  [ $# -eq 0 ] || usage_error "takes no arguments"
}

# For a script whose arguments are all names (of programs, files, folders): one that starts
# with "-" is a wrong option, not a name.
no_options() {
  local arg
  for arg; do
    case $arg in -*) usage_error "$arg is no option" ;; esac
  done
}

case ${1-} in
  -h | --help) usage_text; exit 0 ;;
esac
