# Sourced by the start-up benchmarks. Waits (at most 5 s) until the X server has let the
# navigator's windows go: a navigator started while the server still counts the last one as
# running would hand over to it.
wait_windows_gone() {
  for _ in $(seq 1000); do
    xdotool search --class Vordix >/dev/null 2>&1 || return 0
    sleep 0.005
  done
}
