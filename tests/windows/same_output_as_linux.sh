#!/usr/bin/env bash
# The Windows tool, run under Wine, against the Linux tool on the same files:
# every file either writes must be byte for byte the same, and so must each
# exit status. What each prints differs only in the paths' separators: the
# Windows tool prints "\" ("\\\\" in a JSON line) where the Linux tool prints
# "/", and never a "/" in a path. The inputs are the real design in
# tests/data and designs made from it (mirrored, converted, sped up, given a
# preview, in a folder whose name is outside ASCII).
#
# Usage: same_output_as_linux.sh LINUX_CLI WINE WINDOWS_CLI DATA_DIR
set -euo pipefail
linux_cli=$1 wine=$2 windows_cli=$3 data=$4

work=$(mktemp -d "${TMPDIR:-/tmp}/ridewright-same-output.XXXXXX")
trap 'rm -rf "$work"' EXIT
export WINEDEBUG=${WINEDEBUG:--all}

# The inputs, made by the Linux tool once.
inputs=$work/inputs
mkdir -p "$inputs/designs/sub" "$inputs/designs/Schöne Bahn ループ" "$inputs/pictures" "$inputs/out"
cp "$data/wooden-simple.TD4" "$inputs/designs/"
cp "$data/wooden-simple.TD4" "$inputs/designs/Schöne Bahn ループ/Ärger.td4"
# One name in two folders: under -d each keeps its folder.
cp "$data/wooden-simple.TD4" "$inputs/designs/Schöne Bahn ループ/Wooden-Simple.td4"
(
  cd "$inputs/designs"
  "$linux_cli" mirror wooden-simple.TD4 -o sub/mirrored.TD4 >/dev/null
  "$linux_cli" convert wooden-simple.TD4 -o sub/original.TD4 >/dev/null
  "$linux_cli" high-speed sub/mirrored.TD4 -o sub/fast.TD4 >/dev/null
  "$linux_cli" make-preview sub/fast.TD4 --view 2 >/dev/null
  mv sub/fast.TP4 sub/fast.tp4
  "$linux_cli" decode wooden-simple.TD4 ../decoded.bin >/dev/null
  "$linux_cli" render wooden-simple.TD4 -o ../pictures/track.png --size 300x200 --view 3 >/dev/null
  printf 'not a design\n' > sub/notes.TD4
)

cases=(
  "verify designs"
  "info designs"
  "info -q --json designs"
  "scan designs"
  "scan --csv designs"
  "scan --json designs --sort excitement --reverse"
  "duplicates designs"
  "duplicates --json designs"
  "choices designs/wooden-simple.TD4"
  "decode designs -d out"
  "encode decoded.bin out.TD4"
  "mirror designs -d out"
  "mirror designs/wooden-simple.TD4"
  "convert designs/sub/fast.TD4 -o out/old.TD4"
  "high-speed designs -d out"
  "set designs -d out --mode 3 --speed 14"
  "set designs/sub/fast.TD4 -o out/slow.TD4 --speed 7"
  "set designs/wooden-simple.TD4 -o out/x.TD4 --vehicle Golfers"
  "preview designs -d out"
  "plan designs -d out"
  "render designs/sub/fast.TD4 -o out/fast.png --size 320x240 --view 1"
  "make-preview designs --view 2"
  "make-preview designs -d out --force"
  "import-preview pictures/track.png -o out/track.TP4 --fill"
  "verify missing.TD4 designs/sub/notes.TD4"
  "mirror designs/wooden-simple.TD4 -o designs/sub/mirrored.TD4"
  "decode designs/wooden-simple.TD4 -o no-such-folder/x.bin"
  "info designs/sub"
)

# What the Windows tool printed with its separators read back as "/".
with_slashes() {
  sed -e '/^[[{]/{s|\\\\|/|g;b' -e '}' -e 's|\\|/|g' "$1"
}
# A path printed with "/" by the Windows tool: one of the inputs' folders
# (or a name in one) followed by "/".
mixed_separators() {
  grep -E '(designs|sub|pictures|out|ループ|no-such-folder)/' "$1" >/dev/null
}

failed=0
for case in "${cases[@]}"; do
  read -r -a args <<<"$case"
  for side in linux windows; do
    rm -rf "${work:?}/$side"
    cp -r "$inputs" "$work/$side"
  done
  status_linux=0 status_windows=0
  (cd "$work/linux" && "$linux_cli" "${args[@]}" >../linux.out 2>../linux.err) || status_linux=$?
  (cd "$work/windows" && "$wine" "$windows_cli" "${args[@]}" >../windows.out 2>../windows.err) || status_windows=$?
  problem=""
  [ "$status_linux" = "$status_windows" ] || problem+=" status $status_linux/$status_windows;"
  for stream in out err; do
    with_slashes "$work/windows.$stream" >"$work/windows-read.$stream"
    cmp -s "$work/linux.$stream" "$work/windows-read.$stream" || problem+=" std$stream differs;"
    ! mixed_separators "$work/windows.$stream" || problem+=" std$stream has a path with /;"
  done
  diff -r "$work/linux" "$work/windows" >/dev/null || problem+=" written files differ;"
  if [ -n "$problem" ]; then
    failed=1
    echo "DIFFERENT: ridewright-cli $case:$problem"
    diff "$work/linux.out" "$work/windows-read.out" | head -n 10 || true
    diff "$work/linux.err" "$work/windows-read.err" | head -n 10 || true
    diff -r "$work/linux" "$work/windows" | head -n 10 || true
  else
    echo "same: ridewright-cli $case (status $status_linux)"
  fi
done
exit "$failed"
