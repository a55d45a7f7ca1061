#!/usr/bin/env bash
# The window program under a real X server, quit the ways a user quits it:
# Alt+X, File > Exit from the keyboard, the title bar's close button, and the
# session ending while the About box is open or while the file given at
# start is being reported. Each must end with status 0 and
# no crash report on stderr.
#
# Usage: window_quits_cleanly.sh RIDEWRIGHT WM_CLOSE
# It starts its own X server through xvfb-run; exit status 77 means a tool it
# needs is missing (scripts/install-deps installs them).
set -euo pipefail

app=$1
wm_close=$2

if [ -z "${RIDEWRIGHT_UNDER_XVFB:-}" ]; then
  for tool in xvfb-run xauth xdotool xprop; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "window_quits_cleanly: $tool is missing, skipped" >&2
      exit 77
    fi
  done
  export RIDEWRIGHT_UNDER_XVFB=1
  # timeout leads a process group of its own, which holds xvfb-run and the
  # server; whatever of the group outlives the run is ended with it, so no
  # X server is left behind whichever way the run ends.
  timeout 200 xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" "$@" &
  group=$!
  status=0
  wait "$group" || status=$?
  kill -TERM -- "-$group" 2>/dev/null || true
  exit "$status"
fi

export QT_QPA_PLATFORM=xcb
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  XDG_RUNTIME_DIR=$(mktemp -d)
  export XDG_RUNTIME_DIR
fi
err=$(mktemp)
trap 'rm -f "$err"; [ -n "${pid:-}" ] && kill -KILL "$pid" 2>/dev/null; true' EXIT

failures=0
pid=
win=

fail() {
  echo "FAIL [$case_name]: $*" >&2
  sed 's/^/  stderr: /' "$err" >&2
  failures=$((failures + 1))
}

# Prints the ids of the program's visible windows (main window, menus, boxes).
visible_windows() {
  xdotool search --all --onlyvisible --pid "$pid" 2>/dev/null || true
}

# Waits until the program shows at least $1 windows; false after 10 s.
wait_for_windows() {
  local deadline=$((SECONDS + 10))
  while [ "$(visible_windows | wc -l)" -lt "$1" ]; do
    [ $SECONDS -lt $deadline ] || return 1
    sleep 0.05
  done
}

# Starts the program (with the arguments after the case's name) and waits
# for its window to be shown and focused.
start() {
  case_name=$1
  shift
  failures_before=$failures
  : >"$err"
  "$app" "$@" 2>"$err" &
  pid=$!
  win=$(timeout 15 xdotool search --sync --all --onlyvisible --pid "$pid" --name '^Ridewright$' | head -n 1) || true
  if [ -z "$win" ]; then
    give_up "no window within 15 s"
    return 1
  fi
  # No window manager to give it the focus: set it, as a click would.
  if ! timeout 10 xdotool windowfocus --sync "$win"; then
    give_up "the window did not take the focus"
    return 1
  fi
}

give_up() {
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  pid=
  fail "$@"
}

# Waits for the program to end by itself and checks how it ended.
expect_clean_exit() {
  local deadline=$((SECONDS + 15)) status=0
  while kill -0 "$pid" 2>/dev/null; do
    if [ $SECONDS -ge $deadline ]; then
      give_up "still running 15 s after being told to quit"
      return
    fi
    sleep 0.05
  done
  wait "$pid" || status=$?
  pid=
  if [ "$status" -ne 0 ]; then
    fail "exit status $status"
  elif grep -qiE 'double free|corruption|abort|segmentation' "$err"; then
    fail "crash report on stderr"
  elif [ $failures -eq "$failures_before" ]; then
    echo "ok [$case_name]"
  fi
}

# Types keys into the focused window, the way the keyboard does (XTEST).
type_keys() {
  xdotool key "$@"
}

if start "Alt+X"; then
  type_keys alt+x
  expect_clean_exit
fi

if start "File > Exit"; then
  type_keys alt+f
  # The menu is a window of its own; the item's letter works once it is up.
  if wait_for_windows 2; then
    type_keys x
    expect_clean_exit
  else
    fail "Alt+F opened no menu"
  fi
fi

if start "title bar close button"; then
  "$wm_close" "$win"
  expect_clean_exit
fi

if start "SIGTERM with the About box open"; then
  # Off the screen's centre, so a box centred on the screen is told apart
  # from one centred on the window.
  xdotool windowmove --sync "$win" 40 30
  type_keys alt+h
  if wait_for_windows 2; then
    type_keys a
  fi
  about=$(timeout 10 xdotool search --sync --all --onlyvisible --pid "$pid" --name 'About Ridewright' | head -n 1) || true
  if [ -z "$about" ]; then
    fail "Help > About showed no box"
  else
    # The box belongs to the window and is centred on the screen.
    if ! xprop -id "$about" WM_TRANSIENT_FOR | grep -qi "$(printf '0x%x' "$win")\$"; then
      fail "the About box is not the window's: $(xprop -id "$about" WM_TRANSIENT_FOR)"
    fi
    eval "$(xdotool getdisplaygeometry --shell | sed 's/^/S_/')"
    eval "$(xdotool getwindowgeometry --shell "$about" | sed 's/^/A_/')"
    cx=$((A_X + A_WIDTH / 2)) cy=$((A_Y + A_HEIGHT / 2))
    dx=$((cx - S_WIDTH / 2)) dy=$((cy - S_HEIGHT / 2))
    if [ ${dx#-} -gt 16 ] || [ ${dy#-} -gt 16 ]; then
      fail "the About box (centre $cx,$cy) is not centred on the ${S_WIDTH}x$S_HEIGHT screen"
    fi
  fi
  kill -TERM "$pid"
  expect_clean_exit
fi

if start "SIGTERM while a file given at start is reported" /nonexistent/loop.TD4; then
  # The window and the box saying the file cannot be opened.
  if wait_for_windows 2; then
    kill -TERM "$pid"
    expect_clean_exit
  else
    give_up "no box about the missing file"
  fi
fi

if [ $failures -ne 0 ]; then
  echo "window_quits_cleanly: $failures failed" >&2
  exit 1
fi
echo "window_quits_cleanly: all passed"
