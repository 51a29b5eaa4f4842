#!/usr/bin/env bash
# Fails when clang-tidy (the checks of .clang-tidy) finds anything in a C++
# file of the project. Usage: .ci/check-tidy.sh [BUILD_DIR]
#
# The compile commands come from BUILD_DIR/compile_commands.json. Without
# BUILD_DIR a build of its own is configured (not built) in build-tidy:
# clang's flags, with the fuzz targets, so that every file is in it.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-}
if [ -z "$build" ]; then
  build=build-tidy
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ \
    -DUNITSPLIT_FUZZ=ON -DUNITSPLIT_TESTS=ON >/dev/null
fi
database=$build/compile_commands.json
[ -f "$database" ] || { echo "check-tidy: no $database; configure a build first" >&2; exit 2; }

# Every product and test file must be in the database, so that none is
# skipped unseen; the fuzz targets and benchmarks are checked when the build
# has them.
files=()
missing=0
while IFS= read -r file; do
  if grep -qF "\"$PWD/$file\"" "$database"; then
    files+=("$file")
  else
    case $file in
      src/* | tests/*) echo "check-tidy: $file is not in $database" >&2 && missing=1 ;;
      *) echo "check-tidy: note: $file is not in this build, not checked" ;;
    esac
  fi
done < <(git ls-files '*.cc')
[ "$missing" -eq 0 ] || exit 2

# A build configured by g++ carries flags clang does not know; they change
# nothing that is checked.
extra=(-extra-arg=-Wno-unknown-warning-option -extra-arg=-Wno-ignored-optimization-argument
  -extra-arg=-Wno-unused-command-line-argument)
log=$(mktemp)
trap 'rm -f "$log"' EXIT
jobs=$(nproc 2>/dev/null || echo 4)
printf '%s\n' "${files[@]}" |
  xargs -P "$jobs" -n 4 clang-tidy -p "$build" --quiet "${extra[@]}" >"$log" 2>&1 || status=$?
if [ "${status:-0}" -ne 0 ] || grep -qE '(warning|error):' "$log"; then
  grep -vE '^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$' "$log" >&2
  echo "check-tidy: clang-tidy found the faults above" >&2
  exit 1
fi
echo "check-tidy: ${#files[@]} files, no finding"
