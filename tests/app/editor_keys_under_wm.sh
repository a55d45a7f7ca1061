#!/usr/bin/env bash
# The track editor under a real X server with openbox managing it, driven
# from the keyboard only: a design from nothing, a circuit built in the
# editor, saved and opened again from it, with the keys the editor's after
# every dialog.
#
# Usage: editor_keys_under_wm.sh RIDEWRIGHT RIDEWRIGHT-CLI
# It starts its own X server through xvfb-run; exit status 77 means a tool it
# needs is missing (scripts/install-deps installs them).
set -euo pipefail

app=$1
cli=$2

. "$(dirname "${BASH_SOURCE[0]}")/under_openbox.sh"
run_under_openbox editor_keys_under_wm "1280x900x24" "xdotool" "$@"
start_openbox

"$app" 2>"$work/stderr" &
pid=$!
win=$(timeout 30 xdotool search --sync --all --onlyvisible --pid "$pid" --name '^Ridewright$' | head -n 1) || true
if [ -z "$win" ]; then
  echo "FAIL: no window within 30 s" >&2
  sed 's/^/  stderr: /' "$work/stderr" >&2
  exit 1
fi
deadline=$((SECONDS + 10))
until [ "$(xdotool getactivewindow 2>/dev/null)" = "$win" ]; do
  [ $SECONDS -lt $deadline ] || { echo "FAIL: the window never had the focus" >&2; exit 1; }
  sleep 0.1
done

keys() { xdotool key --delay 60 "$@"; sleep 0.2; }
words() { xdotool type --delay 30 "$1"; sleep 0.2; }
active_name() { xdotool getwindowname "$(xdotool getactivewindow)" 2>/dev/null; }

# Waits up to 5 s for the active window's caption to match a pattern.
expect_active() {
  local deadline=$((SECONDS + 5))
  until [[ "$(active_name)" == $1 ]]; do
    if [ $SECONDS -ge $deadline ]; then
      fail "$2: the active window is '$(active_name)'"
      return
    fi
    sleep 0.05
  done
  echo "ok [$2]"
}

# File > New Design: the ride type typed, a station of one piece.
keys ctrl+n
expect_active 'New Design' "Ctrl+N shows the new design dialog"
words "wooden roller coaster"
keys Tab ctrl+a
words "1"
keys Return
expect_active 'Track Editor - New Design\*' "the editor opens on the new design"

# Two right turns, a flat, two right turns: back at the station.
keys ctrl+f
words "right quarter turn 3"
keys Return Return ctrl+f
words "flat"
keys Return ctrl+f
words "right quarter turn 3"
keys Return Return

keys ctrl+s
expect_active 'Save As' "Ctrl+S in the editor shows the save dialog"
words "$work/circuit.TD4"
keys Return
expect_active 'Track Editor - circuit.TD4' "saved without a question: the track closes"
state=$("$cli" pieces "$work/circuit.TD4" 2>&1 | tail -n 1) || true
[[ "$state" == "closed circuit; 6 pieces, "* ]] || fail "the saved track: $state"

# Changed and opened again from the editor: the unsaved change is asked
# about, and the keys are the editor's after both dialogs.
keys Up Delete
expect_active 'Track Editor - circuit.TD4\*' "Up, Delete"
keys ctrl+o
expect_active 'Warning' "Ctrl+O asks about the unsaved change"
keys Return
sleep 1
words "$work/circuit.TD4"
keys Return
expect_active 'Track Editor - circuit.TD4' "opened again"
keys Up Delete
expect_active 'Track Editor - circuit.TD4\*' "the keys reach the editor after the dialogs"
keys ctrl+z
expect_active 'Track Editor - circuit.TD4' "Ctrl+Z in the editor"

kill -KILL "$pid"
wait "$pid" 2>/dev/null || true
pid=
if [ $failures -ne 0 ]; then
  sed 's/^/  stderr: /' "$work/stderr" >&2
  echo "editor_keys_under_wm: $failures failed" >&2
  exit 1
fi
echo "editor_keys_under_wm: all passed"
