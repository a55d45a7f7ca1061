#!/usr/bin/env bash
# make-preview over a folder asks the disk about each design's preview about
# as often as the Linux tool does: a Windows file system finds a name in any
# letter case at once, so the four spellings the Linux tool tries one by one
# are one look-up here. Counted from Wine's trace of the file calls.
#
# Usage: preview_lookups.sh WINE WINDOWS_CLI DESIGN
set -euo pipefail
wine=$1 cli=$(realpath "$2") design=$(realpath "$3")

work=$(mktemp -d "${TMPDIR:-/tmp}/ridewright-lookups.XXXXXX")
trap 'rm -rf "$work"' EXIT
designs=10
mkdir -p "$work/d"
for i in $(seq 1 "$designs"); do cp "$design" "$work/d/t$i.TD4"; done

(cd "$work" && WINEDEBUG=+file "$wine" "$cli" make-preview d --view 2 >out.txt 2>trace.txt)
written=$(grep -c ' -> ' "$work/out.txt" || true)
if [ "$written" != "$designs" ]; then
  echo "make-preview wrote $written previews of $designs"
  exit 1
fi
# Every call that names a preview, however spelled: existence and attribute
# queries, searches and opens.
lookups=$(grep -E 'trace:file:(GetFileAttributesW|GetFileAttributesExW|FindFirstFileExW|CreateFileW) L"[^"]*\.[Tt][Pp]4"' \
  "$work/trace.txt" | wc -l)
each=$((lookups / designs))
echo "preview look-ups: $lookups for $designs designs ($each each)"
# The Linux tool's own count is 12 a design (strace: four spellings twice,
# three existence checks before the write, one after).
if [ "$each" -gt 6 ]; then
  echo "too many: more than 6 a design"
  exit 1
fi
