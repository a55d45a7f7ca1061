#!/usr/bin/env bash
# Explorer's thumbnail handler, run under Wine by thumbnail_provider_tests,
# against the Linux thumbnailer on the same files. The files are made here by
# the Linux tool from the real design in tests/data; the Linux thumbnailer's
# PNG of each goes beside them for the test program to compare with.
#
# Usage: thumbnails_as_on_linux.sh LINUX_THUMBNAILER LINUX_CLI WINE TEST_PROGRAM DLL DATA_DIR
set -euo pipefail
thumbnailer=$1 cli=$2 wine=$3 program=$4 dll=$5 data=$6

work=$(mktemp -d "${TMPDIR:-/tmp}/ridewright-thumbnails.XXXXXX")
trap 'rm -rf "$work"' EXIT
export WINEDEBUG=${WINEDEBUG:--all}

cp "$data/wooden-simple.TD4" "$work/loop.TD4"
cp "$data/wooden-simple.TD4" "$work/alone.TD4"
# loop's preview is another design's, so a thumbnail of loop's own track
# cannot pass for it.
"$cli" mirror "$data/wooden-simple.TD4" -o "$work/other.TD4" >/dev/null
"$cli" make-preview "$work/other.TD4" --view 2 >/dev/null
mv "$work/other.TP4" "$work/loop.TP4"
"$cli" make-preview "$work/other.TD4" --view 1 >/dev/null
mv "$work/other.TP4" "$work/picture.TP4"
rm "$work/other.TD4"
cp "$work/picture.TP4" "$work/lower.tp4"
printf 'not a design\n' > "$work/notes.TD4"
printf 'not a design either\n' > "$work/readme.txt"

for made in loop.TD4:256 alone.TD4:256 picture.TP4:256 picture.TP4:5000; do
  file=${made%:*} size=${made#*:}
  "$thumbnailer" -s "$size" "$work/$file" "$work/${file%.*}-$size.png"
done
# What the Windows handler must refuse, the Linux thumbnailer refuses too.
for refused in notes.TD4 readme.txt; do
  if "$thumbnailer" -s 256 "$work/$refused" "$work/refused.png" 2>/dev/null; then
    echo "thumbnails_as_on_linux: the Linux thumbnailer drew $refused" >&2
    exit 1
  fi
done

"$wine" "$program" "$dll" "$work"
