#!/usr/bin/env bash
# Splits an example source in a fresh directory and shows what was written.
# Usage: demo.sh UNITSPLIT SOURCE DIRECTORY
set -euo pipefail
unitsplit=$1
source=$2
dir=$3
name=$(basename "$source")

rm -rf "$dir"
mkdir -p "$dir"
cp "$source" "$dir/"
cd "$dir"

echo "== unitsplit $name   (in $dir)"
status=0
"$unitsplit" "$name" < /dev/null || status=$?
echo "== exit status $status"

echo "== files written (lines, bytes)"
for f in *; do
  [ "$f" = "$name" ] && continue
  printf '   %-14s %5d %7d\n' "$f" "$(wc -l < "$f")" "$(wc -c < "$f")"
done

echo "== LIB.CMD   (^M is CR, \$ ends each line)"
cat -A LIB.CMD
exit "$status"
