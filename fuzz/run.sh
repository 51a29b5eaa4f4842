#!/usr/bin/env bash
# fuzz/run.sh BUILD_DIR [SECONDS]
#
# Runs the saved regression inputs through the fuzz targets, then fuzzes
# all at once for SECONDS (default 60) each, from a copy of the committed
# seed corpus and from the sample sources of examples/ and tests/fixtures/,
# so that the corpus in the tree stays as it is. Exits non-zero on any
# finding and prints the input that shows it.
set -uo pipefail

build=${1:?usage: fuzz/run.sh BUILD_DIR [SECONDS]}
seconds=${2:-60}
here=$(cd "$(dirname "$0")" && pwd)
bin=$build/fuzz

# The whole-run target writes a few files per input: keep them in memory.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
  scratch=$(mktemp -d -p /dev/shm unitsplit-fuzz.XXXXXX)
else
  scratch=$(mktemp -d)
fi
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/tmp"
export TMPDIR=$scratch/tmp

max_len() { case $1 in analysis) echo 256 ;; run | modern) echo 8192 ;; esac; }

# The Fortran sources of the examples and the tests, read where they are.
samples=()
while IFS= read -r -d '' f; do samples+=("$f"); done < <(
  find "$here/../examples" "$here/../tests/fixtures" -type f \
    -regextype posix-extended -iregex '.*\.(for|f|f[0-9][0-9])' -print0 | sort -z)

# gather_seeds TARGET DIR: the samples that suit TARGET, as seeds in DIR.
# Both whole-run targets take every source; the line target takes each
# distinct line of the fixed-form ones.
gather_seeds() {
  mkdir -p "$2"
  case $1 in
    run | modern)
      local i=0
      for f in "${samples[@]}"; do
        i=$((i + 1))
        cp "$f" "$2/$i-${f##*/}"
      done
      ;;
    analysis)
      local fixed=()
      for f in "${samples[@]}"; do
        case ${f,,} in *.for | *.f) fixed+=("$f") ;; esac
      done
      cat "${fixed[@]}" | tr -d '\r' | LC_ALL=C sort -u |
        awk -v dir="$2" '{ f = sprintf("%s/line%04d", dir, NR); printf "%s", $0 > f; close(f) }'
      ;;
  esac
}

show_input() {
  echo "--- input $1 ($(wc -c <"$1") bytes):"
  od -A d -c "$1" | head -40
  echo "--- base64:"
  base64 -w 76 "$1"
}

status=0

# Every input that once showed a fault is run again, first.
for target in analysis run modern; do
  dir=$here/regressions/$target
  inputs=()
  if [ -d "$dir" ]; then
    while IFS= read -r -d '' f; do inputs+=("$f"); done < <(find "$dir" -type f ! -name '*.md' -print0 | sort -z)
  fi
  [ ${#inputs[@]} -eq 0 ] && continue
  if ! "$bin/${target}_fuzz" "${inputs[@]}" >"$scratch/$target-regressions.log" 2>&1; then
    echo "FINDING: ${target}_fuzz fails on a saved regression input"
    grep -E 'Running:|INVARIANT|ERROR|SUMMARY' "$scratch/$target-regressions.log" | tail -20
    status=1
  else
    echo "${target}_fuzz: ${#inputs[@]} regression inputs pass"
  fi
done

pids=()
for target in analysis run modern; do
  # New inputs go to the first directory, a copy of the committed seeds.
  mkdir "$scratch/$target-corpus"
  [ -d "$here/corpus/$target" ] && cp -r "$here/corpus/$target/." "$scratch/$target-corpus"
  gather_seeds "$target" "$scratch/$target-samples"
  "$bin/${target}_fuzz" -max_len="$(max_len $target)" -timeout=10 -rss_limit_mb=2048 \
    -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$scratch/$target-" \
    "$scratch/$target-corpus" "$scratch/$target-samples" >"$scratch/$target.log" 2>&1 &
  pids+=($!)
done

i=0
for target in analysis run modern; do
  if wait "${pids[$i]}"; then
    runs=$(grep -E '^stat::number_of_executed_units' "$scratch/$target.log" | awk '{print $2}')
    seeds=$(grep -oE 'seed corpus: files: [0-9]+' "$scratch/$target.log" | awk '{print $4}')
    echo "${target}_fuzz: no finding in ${seconds} s (${seeds:-?} seeds, $runs runs)"
  else
    echo "FINDING: ${target}_fuzz"
    grep -E -A12 'INVARIANT FAILED|ERROR:|SUMMARY:' "$scratch/$target.log" | head -60
    for artifact in "$scratch/$target-"crash-* "$scratch/$target-"timeout-* "$scratch/$target-"oom-* "$scratch/$target-"leak-*; do
      [ -f "$artifact" ] && show_input "$artifact"
    done
    status=1
  fi
  i=$((i + 1))
done
exit $status
