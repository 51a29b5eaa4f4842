#!/usr/bin/env bash
# Measures how fast unitsplit splits a large source, against the time it takes
# merely to read and to copy the same bytes, and its peak memory.
# Usage: bench/throughput.sh [BUILD_DIR] [UNITS] [LINES_PER_UNIT]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
units=${2:-20000}
lines=${3:-1000}
work=$(mktemp -d "${TMPDIR:-/tmp}/unitsplit-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"

"$build/bench/make_source" "$units" "$lines" > BIG.FOR
bytes=$(stat -c %s BIG.FOR)
echo "source: $units units of $lines lines, $((bytes / 1048576)) MiB"

seconds() { /usr/bin/time -f %e -o "$work/t" "$@" > /dev/null; cat "$work/t"; }
rate() { awk -v b="$bytes" -v s="$1" 'BEGIN { if (s > 0) printf "%.0f MiB/s", b / 1048576 / s; else print "-" }'; }

cat BIG.FOR > /dev/null  # into the page cache, so every run reads alike
read_s=$(seconds cat BIG.FOR)
mkdir copy && copy_s=$(seconds cp BIG.FOR copy/BIG.FOR) && rm -rf copy
mkdir split && cd split
/usr/bin/time -f '%e %M' -o "$work/t" "$build/unitsplit" ../BIG.FOR > "$work/console"
read -r split_s split_kb < "$work/t"
cd ..
echo "read (cat):        ${read_s} s  $(rate "$read_s")"
echo "copy (cp):         ${copy_s} s  $(rate "$copy_s")"
echo "split (unitsplit): ${split_s} s  $(rate "$split_s"), peak memory ${split_kb} KiB"
echo "files written: $(ls split | wc -l); console: $(tail -c 40 "$work/console" | tr -d '\r' | tr '\n' ' ')"
