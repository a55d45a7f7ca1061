#!/usr/bin/env bash
# The Windows tool under Wine, on a folder with a link back up to itself
# (made on the Linux side: Wine makes none). Wine shows the link as a plain
# folder, so only knowing each folder by its volume and file index keeps the
# walk from listing the design again for every turn round the loop.
#
# Usage: walk_link_loop.sh WINE WINDOWS_CLI DESIGN
set -uo pipefail
wine=$1 cli=$2 design=$3
work=$(mktemp -d "${TMPDIR:-/tmp}/ridewright-link-loop.XXXXXX")
trap 'rm -rf "$work"' EXIT
export WINEDEBUG=${WINEDEBUG:--all}
mkdir -p "$work/walk"
cp "$design" "$work/walk/x.TD4"
ln -s .. "$work/walk/up"
cd "$work"
"$wine" "$cli" verify walk >out 2>err
status=$?
cat out err
fail=0
[ "$status" -eq 0 ] || { echo "exit status $status, not 0"; fail=1; }
[ "$(grep -c 'x.TD4: checksum OK' out)" -eq 1 ] || { echo "x.TD4 was not checked exactly once"; fail=1; }
grep -q 'The same folder as walk (walked once)' err || { echo "the loop was not named"; fail=1; }
exit $fail
