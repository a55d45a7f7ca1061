#!/usr/bin/env bash
# A folder mounted inside itself (a bind mount, which no link check sees):
# the walk lists each design once, and says which folder it came back to.
# Needs a mount namespace of its own (unshare, as root), else skipped.
set -uo pipefail
cli=$1 design=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/walk/again"
cp "$design" "$work/walk/x.TD4"
unshare -m true 2>/dev/null || { echo "no mount namespace here"; exit 77; }
cd "$work"
unshare -m bash -c 'mount --bind walk walk/again && exec "$0" verify walk' "$cli" >out 2>err
status=$?
cat out err
[ -s out ] || { echo "the walk did not run"; exit 1; }
fail=0
[ "$status" -eq 0 ] || { echo "exit status $status, not 0"; fail=1; }
[ "$(grep -c 'x.TD4: checksum OK' out)" -eq 1 ] || { echo "x.TD4 was not checked exactly once"; fail=1; }
grep -q '^ridewright-cli: walk/again: The same folder as walk (walked once)$' err \
  || { echo "the folder met again was not named"; fail=1; }
exit $fail
