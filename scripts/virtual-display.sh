# shellcheck shell=bash
# Sourced by the scripts that run Wine on a virtual X display: scripts/test-windows,
# scripts/run-windows and tests/package/unpacked_start_test.sh. Xvfb itself takes a display that no
# other X server holds (-displayfd), so that runs side by side on one machine never meet on one.

# start_virtual_display LOG [XVFB_ARGUMENT...]
# Starts Xvfb with the arguments (its screen, say) and its output in LOG, waits until it accepts
# clients and exports DISPLAY; virtual_display_pid is its process, for the caller to end. Fails when
# no display is up within 30 s.
start_virtual_display() {
  local log=$1
  shift
  local handover
  handover=$(mktemp -d)
  mkfifo "$handover/display"
  Xvfb -displayfd 3 -nolisten tcp "$@" 3>"$handover/display" >"$log" 2>&1 &
  virtual_display_pid=$!
  local number=""
  read -r -t 30 number <"$handover/display" || true
  rm -rf "$handover"
  if ! [[ "$number" =~ ^[0-9]+$ ]]; then
    echo "Xvfb did not start a display; its output is in $log" >&2
    kill "$virtual_display_pid" 2>/dev/null || true
    return 1
  fi
  export DISPLAY=:$number
}
