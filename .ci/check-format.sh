#!/usr/bin/env bash
# Fails when a C++ file of the project differs from .clang-format's style,
# and shows the difference. The files are formatted on every core at once;
# only those that differ are formatted again, one by one, to show how.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t differ < <(git ls-files -z '*.cc' '*.h' |
  xargs -0 -P "$(nproc 2>/dev/null || echo 4)" -n 8 sh -c \
    'for file; do clang-format --style=file "$file" | cmp -s "$file" - || echo "$file"; done' sh)
for file in "${differ[@]}"; do
  clang-format --style=file "$file" | diff -u --label "$file" --label "$file (formatted)" "$file" - || true
done
if [ ${#differ[@]} -ne 0 ]; then
  echo "check-format: run clang-format -i on the files above" >&2
  exit 1
fi
