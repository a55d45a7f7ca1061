#!/usr/bin/env bash
# The track view's window under a real X server with openbox managing it:
# opened with its key, zoomed with the wheel and back with 0, in and out
# with + and -, turned by a drag and back with [, closed with Ctrl+W. The
# window's pixels are read back with xwd to see each step change the
# picture, or bring it back.
#
# Usage: track_view_under_wm.sh RIDEWRIGHT DESIGN.TD4
# With RIDEWRIGHT_SHOTS naming a folder, each step's picture is left there
# as a PNG (converted with ImageMagick's convert, where it is installed).
# It starts its own X server through xvfb-run; exit status 77 means a tool it
# needs is missing (scripts/install-deps installs them).
set -euo pipefail

app=$1
design=$2

. "$(dirname "${BASH_SOURCE[0]}")/under_openbox.sh"
run_under_openbox track_view_under_wm "1280x900x24" "xdotool xwd" "$@"
start_openbox

name=$(basename "$design")
"$app" "$design" 2>"$work/stderr" &
pid=$!
win=$(timeout 30 xdotool search --sync --all --onlyvisible --pid "$pid" --name "^Ridewright - $name" | head -n 1) || true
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

keys() { xdotool key --delay 60 "$@"; sleep 0.5; }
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

# The view window's pixels as a checksum, and as a PNG when asked for.
shot() {
  xwd -silent -id "$view" >"$work/$1.xwd"
  if [ -n "${RIDEWRIGHT_SHOTS:-}" ] && command -v convert >/dev/null 2>&1; then
    mkdir -p "$RIDEWRIGHT_SHOTS"
    convert "xwd:$work/$1.xwd" "$RIDEWRIGHT_SHOTS/$1.png"
  fi
  md5sum <"$work/$1.xwd" | cut -d' ' -f1
}
expect_same() { [ "$1" = "$2" ] && echo "ok [$3]" || fail "$3: the picture differs"; }
expect_changed() { [ "$1" != "$2" ] && echo "ok [$3]" || fail "$3: the picture did not change"; }

keys ctrl+shift+4
expect_active "Track View - $name" "Ctrl+Shift+4 opens the track view's window"
view=$(xdotool getactivewindow)
xdotool windowsize --sync "$view" 900 640
sleep 1
whole=$(shot 1-whole)

xdotool mousemove --window "$view" 300 250
sleep 0.2
xdotool click --repeat 3 --delay 100 4
sleep 1
zoomed=$(shot 2-wheel-zoomed)
expect_changed "$whole" "$zoomed" "the wheel zooms"
keys 0
expect_same "$whole" "$(shot 3-fitted)" "0 shows the whole track again"
keys plus
expect_changed "$whole" "$(shot 3-plus)" "+ zooms in"
keys minus
expect_same "$whole" "$(shot 3-minus)" "- zooms back out"

xdotool mousemove --window "$view" 300 300 mousedown 1
for x in 320 340 360 380 400; do
  xdotool mousemove --window "$view" "$x" 300
  sleep 0.05
done
xdotool mouseup 1
sleep 1
turned=$(shot 4-dragged)
expect_changed "$whole" "$turned" "a drag turns the track"
keys bracketleft
expect_same "$whole" "$(shot 5-turned-back)" "[ turns it back"

keys ctrl+w
expect_active "Ridewright - $name" "Ctrl+W closes it"

kill -KILL "$pid"
wait "$pid" 2>/dev/null || true
pid=
if [ $failures -ne 0 ]; then
  sed 's/^/  stderr: /' "$work/stderr" >&2
  echo "track_view_under_wm: $failures failed" >&2
  exit 1
fi
echo "track_view_under_wm: all passed"
