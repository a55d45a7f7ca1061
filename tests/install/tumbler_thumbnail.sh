#!/usr/bin/env bash
# Xfce's thumbnail service (tumbler, which Thunar asks) makes a design's
# thumbnail with the thumbnailer entry as installed: it is asked over D-Bus on
# a private session bus, and the thumbnail must appear in the cache where a
# file manager looks for it. tumbler reads the thumbnailer's output back
# through a file it created itself, so this is the check that the picture
# lands in that file.
#
# Usage: tumbler_thumbnail.sh THUMBNAILER SOURCE_DIR DESIGN.TD4
# Exit status 77 means tumbler or a tool it needs is missing
# (scripts/install-deps installs them).
set -euo pipefail

thumbnailer=$1
source_dir=$2
design=$3

tumblerd=
for candidate in /usr/lib/*/tumbler-1/tumblerd /usr/lib/tumbler-1/tumblerd; do
  [ -x "$candidate" ] && tumblerd=$candidate && break
done
if [ -z "$tumblerd" ]; then
  echo "tumbler_thumbnail: tumblerd is missing, skipped" >&2
  exit 77
fi
for tool in dbus-run-session gdbus update-mime-database md5sum file timeout; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "tumbler_thumbnail: $tool is missing, skipped" >&2
    exit 77
  fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A desktop of its own: the file types and the thumbnailer entry as the
# package installs them, and the built thumbnailer first on the PATH, which
# the entry names without a folder.
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache XDG_DATA_HOME=$work/data
export XDG_DATA_DIRS=$work/data:/usr/local/share:/usr/share
export PATH=$(dirname "$thumbnailer"):$PATH
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_DATA_HOME/mime/packages" "$XDG_DATA_HOME/thumbnailers"
cp "$source_dir/data/io.github.ridewright.Ridewright.xml" "$XDG_DATA_HOME/mime/packages/"
update-mime-database "$XDG_DATA_HOME/mime"
cp "$source_dir/data/ridewright.thumbnailer" "$XDG_DATA_HOME/thumbnailers/"
mkdir -p "$work/designs"
cp "$design" "$work/designs/alone.TD4"

uri="file://$work/designs/alone.TD4"
expected="$XDG_CACHE_HOME/thumbnails/normal/$(printf '%s' "$uri" | md5sum | cut -d' ' -f1).png"
export TUMBLER_URI=$uri TUMBLER_EXPECTED=$expected TUMBLER_DAEMON=$tumblerd

# Everything on the private bus; timeout ends the lot should tumbler hang.
timeout 120 dbus-run-session -- bash -c '
  set -euo pipefail
  "$TUMBLER_DAEMON" >"$XDG_CACHE_HOME/tumblerd.log" 2>&1 &
  daemon=$!
  trap "kill $daemon 2>/dev/null || true" EXIT
  bus=org.freedesktop.thumbnails.Thumbnailer1
  owned=false
  for _ in $(seq 100); do
    if gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
         --method org.freedesktop.DBus.NameHasOwner "$bus" 2>/dev/null | grep -q true; then
      owned=true
      break
    fi
    sleep 0.1
  done
  if ! $owned; then
    echo "tumbler_thumbnail: tumblerd did not take $bus" >&2
    cat "$XDG_CACHE_HOME/tumblerd.log" >&2
    exit 1
  fi
  gdbus call --session --dest "$bus" --object-path /org/freedesktop/thumbnails/Thumbnailer1 \
    --method "$bus.Queue" "[\"$TUMBLER_URI\"]" "[\"application/x-ridewright-track-design\"]" \
    normal default 0 >/dev/null
  for _ in $(seq 300); do
    [ -s "$TUMBLER_EXPECTED" ] && exit 0
    sleep 0.1
  done
  echo "tumbler_thumbnail: no thumbnail at $TUMBLER_EXPECTED" >&2
  find "$XDG_CACHE_HOME" -type f >&2
  cat "$XDG_CACHE_HOME/tumblerd.log" >&2
  exit 1
'

# A design without a preview gets its track drawn in a preview's shape, 128
# pixels wide in the normal size.
kind=$(file -b "$expected")
case "$kind" in
  "PNG image data, 128 x 101,"*) echo "tumbler_thumbnail: $kind" ;;
  *) echo "tumbler_thumbnail: the cached thumbnail is not the track: $kind" >&2; exit 1 ;;
esac
