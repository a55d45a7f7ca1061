#!/usr/bin/env bash
# The window program under a real X server with openbox managing it, driven
# from the keyboard only: the keys reach the window through the desktop's own
# key scheme, and after a question box is answered the keyboard is the
# window's again without a click.
#
# Usage: window_keys_under_wm.sh RIDEWRIGHT DESIGN.TD4
# It starts its own X server through xvfb-run; exit status 77 means a tool it
# needs is missing (scripts/install-deps installs them).
set -euo pipefail

app=$1
design=$2

. "$(dirname "${BASH_SOURCE[0]}")/under_openbox.sh"
run_under_openbox window_keys_under_wm "1024x768x24" "xdotool" "$@"
start_openbox

cp "$design" "$work/loop.TD4"
# A preview beside it (the game's layout: a table of row offsets, then each
# row as two runs of 127 pixels), and the mirrored design's preview there
# already, so saving the mirror asks before replacing it.
perl -e 'print pack("v", 400 + 258 * $_) for 0 .. 199;
         print pack("C*", 127, 0, (40) x 127, 255, 127, (90) x 127) for 0 .. 199' >"$work/loop.TP4"
printf 'x' >"$work/loopMirror.TP4"

"$app" "$work/loop.TD4" 2>"$work/stderr" &
pid=$!
win=$(timeout 30 xdotool search --sync --all --onlyvisible --pid "$pid" --name '^Ridewright - ' | head -n 1) || true
if [ -z "$win" ]; then
  echo "FAIL: no window within 30 s" >&2
  sed 's/^/  stderr: /' "$work/stderr" >&2
  exit 1
fi
# Openbox gives a new window the focus; wait until it has it.
deadline=$((SECONDS + 10))
until [ "$(xdotool getactivewindow 2>/dev/null)" = "$win" ]; do
  [ $SECONDS -lt $deadline ] || { echo "FAIL: the window never had the focus" >&2; exit 1; }
  sleep 0.1
done

caption() { xdotool getwindowname "$win"; }

# Waits up to 5 s for the caption to match a pattern.
expect_caption() {
  local deadline=$((SECONDS + 5))
  until [[ "$(caption)" == $1 ]]; do
    if [ $SECONDS -ge $deadline ]; then
      fail "$2: the caption is '$(caption)'"
      return
    fi
    sleep 0.05
  done
  echo "ok [$2]"
}

# The track view, turned from the keyboard, made the preview from the File
# menu: a change to undo like any other.
xdotool key ctrl+4 bracketright bracketleft bracketleft alt+f m
expect_caption 'Ridewright - loop.TD4\*' "Ctrl+4, [ and ], File > Make Preview Picture"
xdotool key ctrl+z
expect_caption 'Ridewright - loop.TD4' "Ctrl+Z after Make Preview Picture"
xdotool key ctrl+2

# Make High Speed changes the design (a '*' in the caption); undo and both
# redo keys take it back and forth.
xdotool key ctrl+h
expect_caption 'Ridewright - loop.TD4\*' "Ctrl+H"
xdotool key ctrl+z
expect_caption 'Ridewright - loop.TD4' "Ctrl+Z"
xdotool key ctrl+y
expect_caption 'Ridewright - loop.TD4\*' "Ctrl+Y"
xdotool key ctrl+z ctrl+shift+z
expect_caption 'Ridewright - loop.TD4\*' "Ctrl+Shift+Z"

# Mirror from the Tools menu, save (Return takes the offered name), answer
# Yes to the question about the preview there: then Ctrl+H again must reach
# the window, with no click in between.
xdotool key alt+t m
expect_caption 'Ridewright - loopMirror.TD4\*' "Tools > Make Mirror Image"
xdotool key ctrl+s
sleep 1.5
[ -n "${SHOTS:-}" ] && import -window root "$SHOTS/save-dialog.png"
xdotool key Return
sleep 1
[ -n "${SHOTS:-}" ] && import -window root "$SHOTS/after-return.png"
question=$(timeout 10 xdotool search --sync --all --onlyvisible --pid "$pid" --name '^Warning$' | head -n 1) || true
if [ -z "$question" ]; then
  fail "no question about replacing loopMirror.TP4"
else
  sleep 0.5
  xdotool key Return
  expect_caption 'Ridewright - loopMirror.TD4' "saved after Yes"
  [ -f "$work/loopMirror.TD4" ] || fail "loopMirror.TD4 was not written"
  sleep 0.5
  xdotool key alt+t m
  expect_caption 'Ridewright - loop.TD4*' "the keys reach the window after the question"
fi

# The design has unsaved changes, so a polite close would ask about them;
# quitting is window_quits_cleanly's part.
kill -KILL "$pid"
wait "$pid" 2>/dev/null || true
pid=
if [ $failures -ne 0 ]; then
  sed 's/^/  stderr: /' "$work/stderr" >&2
  echo "window_keys_under_wm: $failures failed" >&2
  exit 1
fi
echo "window_keys_under_wm: all passed"
