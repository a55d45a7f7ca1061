#!/usr/bin/env bash
# A batch cut short by SIGTERM, its report piped: every file written by then
# has its "IN -> OUT" line, so a script reading the report knows what was
# done. (The line follows the file, so one file may lack its line when the
# signal falls between the two.)
set -euo pipefail
cli=$1 design=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/in" "$work/out"
for i in $(seq 1 4000); do cp "$design" "$work/in/d$i.TD4"; done

"$cli" mirror -d "$work/out" "$work/in" | cat > "$work/lines" &
pipeline=$!
tool=
for _ in $(seq 1 500); do
  tool=$(pgrep -n -f "^$cli mirror -d $work/out" || true)
  [ -n "$tool" ] && break
  sleep 0.01
done
[ -n "$tool" ] || { echo "the tool did not start"; exit 1; }
for _ in $(seq 1 3000); do
  [ "$(find "$work/out" -name '*.TD4' | wc -l)" -ge 300 ] && break
  sleep 0.01
done
kill -TERM "$tool" 2>/dev/null || true
wait "$pipeline" || true

files=$(find "$work/out" -name '*.TD4' | wc -l)
lines=$(grep -c ' -> ' "$work/lines" || true)
echo "written $files, reported $lines"
if [ "$files" -ge 4000 ]; then
  echo "the batch ended before the signal; nothing to check"
  exit 77
fi
[ "$lines" -ge $((files - 1)) ] && [ "$lines" -le "$files" ]
