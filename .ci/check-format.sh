#!/usr/bin/env bash
# Fails when a C++ file of the project differs from .clang-format's style,
# and shows the difference.
set -euo pipefail
cd "$(dirname "$0")/.."
status=0
while IFS= read -r file; do
  if ! clang-format --style=file "$file" | diff -u --label "$file" --label "$file (formatted)" "$file" -; then
    status=1
  fi
done < <(git ls-files '*.cc' '*.h')
if [ "$status" -ne 0 ]; then
  echo "check-format: run clang-format -i on the files above" >&2
fi
exit "$status"
