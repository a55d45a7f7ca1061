#!/usr/bin/env bash
# A sub-folder the tool may not read: the walk says which and why, checks
# the designs it could reach, and ends with status 2. Run as a user without
# the right to read it (nobody, when the tests run as root).
set -uo pipefail
cli=$1 design=$2
work=$(mktemp -d)
trap 'chmod -R u+rwx "$work"; rm -rf "$work"' EXIT
mkdir -p "$work/walk/a" "$work/walk/locked"
cp "$design" "$work/walk/a/x.TD4"
cp "$design" "$work/walk/locked/y.TD4"
cp "$design" "$work/walk/z.TD4"
chmod -R a+rX "$work"
chmod 000 "$work/walk/locked"

as_user=()
if [ "$(id -u)" -eq 0 ]; then
  command -v setpriv >/dev/null || { echo "setpriv is missing"; exit 77; }
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
cd "$work"
"${as_user[@]}" "$cli" verify walk >out 2>err
status=$?
cat out err
fail=0
[ "$status" -eq 2 ] || { echo "exit status $status, not 2"; fail=1; }
grep -q '^ridewright-cli: walk/locked: Permission denied' err || { echo "the locked folder was not named"; fail=1; }
grep -q '^walk/a/x.TD4: checksum OK' out || { echo "walk/a/x.TD4 was not checked"; fail=1; }
grep -q '^walk/z.TD4: checksum OK' out || { echo "walk/z.TD4 was not checked"; fail=1; }
exit $fail
