#!/usr/bin/env bash
# Fails when clang-tidy (the checks of .clang-tidy) finds anything in a C++
# file of the project. Usage: .ci/check-tidy.sh [--all | --since REV] [BUILD_DIR]
#
# Which files: every product file (src/ less its tests, fuzz/, bench/), each
# time; the test files (the *_test.cc files, tests/, src/testing/) only
# where they changed, because they are most of the cost (GoogleTest's
# headers) and a test file that has not changed cannot have a new finding
# of its own. "Changed" is against a commit at which every file was checked
# and found clean: the one named in .ci/tidy-base, a commit of main's
# history, so that a fresh clone of main checks whatever landed since,
# however many merges that was. A test file counts as changed when it
# differs from that commit (in the work tree, committed or not), or when a
# test header it includes, directly or through another, does. Every test
# file is checked when .clang-tidy or this script changed since then, when
# the commit is not in the history (a shallow clone, a rewritten history),
# or with --all. --since REV takes REV instead of .ci/tidy-base (before a
# merge, say, the branch's merge base with main).
#
# What is left out: a new finding in a test file that comes only from a
# product header it includes (a macro or template the test instantiates).
# Findings in a product header itself are seen through the product files.
# After an upgrade of clang-tidy, or when the list of test files to check has
# grown long, run with --all and, when it is clean, write the commit it ran
# at into .ci/tidy-base.
#
# The compile commands come from BUILD_DIR/compile_commands.json. Without
# BUILD_DIR a build of its own is configured (not built) in build-tidy:
# clang's flags, with the fuzz targets, so that every file is in it.
set -euo pipefail
cd "$(dirname "$0")/.."

base=
all=0
case ${1:-} in
  --all) all=1 && shift ;;
  --since) base=${2:?usage: .ci/check-tidy.sh [--all | --since REV] [BUILD_DIR]} && shift 2 ;;
esac
if [ "$all" -eq 0 ] && [ -z "$base" ]; then
  base=$(sed -n '/^[0-9a-f]\{7,\}/{s/[^0-9a-f].*//;p;q}' .ci/tidy-base)
fi

build=${1:-}
if [ -z "$build" ]; then
  build=build-tidy
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ \
    -DUNITSPLIT_FUZZ=ON -DUNITSPLIT_TESTS=ON >/dev/null
fi
database=$build/compile_commands.json
[ -f "$database" ] || { echo "check-tidy: no $database; configure a build first" >&2; exit 2; }

is_test() {
  case $1 in
    *_test.cc | *_test.h | tests/* | src/testing/*) return 0 ;;
    *) return 1 ;;
  esac
}

# The files that differ from the base, or nothing when every test file is
# to be checked.
if [ "$all" -eq 0 ]; then
  if ! git cat-file -e "$base^{commit}" 2>/dev/null || ! git merge-base --is-ancestor "$base" HEAD; then
    echo "check-tidy: note: $base is not in this history; every test file is checked"
    all=1
  fi
fi
changed=()
if [ "$all" -eq 0 ]; then
  mapfile -t changed < <(git diff --name-only "$base" --)
  for file in "${changed[@]}"; do
    case $file in
      .clang-tidy | .ci/check-tidy.sh)
        echo "check-tidy: note: $file changed since $base; every test file is checked"
        all=1
        ;;
    esac
  done
fi

# The test headers that changed, and those that include one of them, until
# no more are found; then the test files that include any of them.
declare -A wanted=()
if [ "$all" -eq 0 ]; then
  headers=()
  for file in "${changed[@]}"; do
    case $file in *.h) is_test "$file" && headers+=("$file") ;; esac
  done
  declare -A seen=()
  while [ ${#headers[@]} -gt 0 ]; do
    header=${headers[0]}
    headers=("${headers[@]:1}")
    [ -n "${seen[$header]:-}" ] && continue
    seen[$header]=1
    # An include names the header by its path under src/ or by its name
    # beside it; matching the name alone takes a few too many, never too few.
    while IFS= read -r includer; do
      is_test "$includer" || continue
      case $includer in
        *.h) headers+=("$includer") ;;
        *) wanted[$includer]=1 ;;
      esac
    done < <(git ls-files -z '*.cc' '*.h' |
      xargs -0 grep -lE "^\s*#\s*include\s*\"([^\"]*/)?${header##*/}\"" || true)
  done
  for file in "${changed[@]}"; do
    case $file in *.cc) is_test "$file" && wanted[$file]=1 ;; esac
  done
fi

# Every product file and every test file to check must be in the database,
# so that none is skipped unseen; the fuzz targets and benchmarks are
# checked when the build has them.
files=()
missing=0
tests_checked=0
tests_left=0
while IFS= read -r file; do
  if is_test "$file" && [ "$all" -eq 0 ] && [ -z "${wanted[$file]:-}" ]; then
    tests_left=$((tests_left + 1))
    continue
  fi
  if grep -qF "\"$PWD/$file\"" "$database"; then
    files+=("$file")
    is_test "$file" && tests_checked=$((tests_checked + 1))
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
# One file a call: the slow test files then spread over every core.
printf '%s\n' "${files[@]}" |
  xargs -P "$jobs" -n 1 clang-tidy -p "$build" --quiet "${extra[@]}" >"$log" 2>&1 || status=$?
if [ "${status:-0}" -ne 0 ] || grep -qE '(warning|error):' "$log"; then
  grep -vE '^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$' "$log" >&2
  echo "check-tidy: clang-tidy found the faults above" >&2
  exit 1
fi
if [ "$all" -eq 1 ]; then
  echo "check-tidy: ${#files[@]} files, every test file among them, no finding"
else
  echo "check-tidy: ${#files[@]} files, $tests_checked test files changed since $base among them" \
    "($tests_left left out), no finding"
fi
