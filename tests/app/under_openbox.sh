# Sourced by the tests that drive the window program under a real X server
# with openbox managing it (window_keys_under_wm.sh, editor_keys_under_wm.sh,
# track_view_under_wm.sh): the server, the window manager and the
# environment Qt needs, set up the one way they all need it.

# Runs the calling script again under its own X server, then exits with its
# status; in that second run it returns at once. NAME words the skip, TOOLS
# are what the run needs beside xvfb-run, xauth, xprop and openbox (exit 77,
# a skip, when one is missing), ARGS the script's own.
#   run_under_openbox NAME SCREEN "TOOLS" ARGS...
run_under_openbox() {
  local name=$1 screen=$2 tools=$3 tool
  shift 3
  [ -n "${RIDEWRIGHT_UNDER_XVFB:-}" ] && return 0
  for tool in xvfb-run xauth xprop openbox $tools; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "$name: $tool is missing, skipped" >&2
      exit 77
    fi
  done
  export RIDEWRIGHT_UNDER_XVFB=1
  # As in window_quits_cleanly.sh: the group holds xvfb-run, the server and
  # the window manager, and whatever outlives the run is ended with it.
  timeout 100 xvfb-run -a -s "-screen 0 $screen" bash "$0" "$@" &
  local group=$! status=0
  wait "$group" || status=$?
  kill -TERM -- "-$group" 2>/dev/null || true
  exit "$status"
}

# In the second run: Qt on the server, a work folder of the test's own in
# $work (recent files and folders go to a settings folder there), removed
# at exit with the program started as $pid and openbox, which is started and
# waited for: a window mapped while openbox is still starting may never be
# managed, so it must first announce itself on the root window.
start_openbox() {
  export QT_QPA_PLATFORM=xcb
  unset QT_QPA_PLATFORMTHEME XDG_CURRENT_DESKTOP
  if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    XDG_RUNTIME_DIR=$(mktemp -d)
    export XDG_RUNTIME_DIR
  fi
  work=$(mktemp -d)
  export XDG_CONFIG_HOME=$work/config
  trap 'kill -KILL ${pid:-} ${wm:-} 2>/dev/null; rm -rf "$work"; true' EXIT

  openbox --sm-disable >/dev/null 2>&1 &
  wm=$!
  local deadline=$((SECONDS + 10))
  until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
    if [ $SECONDS -ge $deadline ]; then
      echo "FAIL: openbox did not start" >&2
      exit 1
    fi
    sleep 0.1
  done
}

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
