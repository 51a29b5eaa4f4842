#!/usr/bin/env bash
# Times unitsplit, by its default rules, by --modern, with --makefile and with
# --replace over an earlier split, against the least system-call work the same
# split needs (io_floor, and io_floor --rename over an earlier split), a
# general-purpose splitter (csplit) and a plain copy (cat), on generated
# sources, and shows medians, ranges, the ratios the speed and memory targets
# are stated in, and each command's peak memory.
#
# Usage: bench/compare.sh [--quick] [--rounds N] [BUILD_DIR]
#   BUILD_DIR  a build with the bench targets (default: build)
#   --rounds N timed runs of every command on every source (default 5, quick 3)
#   --quick    small sources, for a smoke run of the script itself
#
# Every run is made in a fresh empty directory on the file system of the
# sources, with the sources in the page cache; the commands take turns, their
# order rotating from round to round, so that a slow spell of a shared machine
# falls on all of them alike.
set -euo pipefail
export LC_ALL=C  # a point in $EPOCHREALTIME and in the figures

rounds=""
quick=0
build=build
while (($#)); do
  case $1 in
    --quick) quick=1 ;;
    --rounds) rounds=${2:?--rounds needs a number}; shift ;;
    -h|--help) sed -n '2,18s/^# \{0,1\}//p' "$0"; exit 0 ;;
    *) build=$1 ;;
  esac
  shift
done
((quick)) && rounds=${rounds:-3}
rounds=${rounds:-5}

build=$(cd "$build" && pwd)
for tool in "$build/unitsplit" "$build/bench/make_source" "$build/bench/io_floor"; do
  [[ -x $tool ]] || { echo "compare.sh: $tool is missing; build first" >&2; exit 2; }
done
command -v csplit > /dev/null || { echo "compare.sh: csplit (coreutils) is missing" >&2; exit 2; }
[[ -x /usr/bin/time ]] || { echo "compare.sh: /usr/bin/time is missing: apt-get install time" >&2; exit 2; }

work=$(mktemp -d -t unitsplit-compare-XXXXXX)
trap 'rm -rf "$work"' EXIT
trap 'exit 130' INT TERM
mkdir "$work/in" "$work/run"
results=$work/results
: > "$results"

# --- the sources -----------------------------------------------------------
# name, then the make_source arguments
if ((quick)); then
  sources=("UNITS40K 2000 105" "ONENAME --name SOLVE 999 25" "DISTINCT --width 5 999 25"
           "ONEUNIT 1 250000" "ONEUNITLF --lf 1 250000" "SMALL 5000 6")
else
  sources=("UNITS40K 40000 105" "ONENAME --name SOLVE 999 105" "DISTINCT --width 5 999 105"
           "ONEUNIT 1 4350000" "ONEUNITLF --lf 1 4350000" "SMALL 100000 6")
fi
names=()
for entry in "${sources[@]}"; do
  read -r name args <<< "$entry"
  # shellcheck disable=SC2086  # the arguments are words on purpose
  "$build/bench/make_source" $args > "$work/in/$name.FOR"
  names+=("$name")
done
size() { stat -c %s "$work/in/$1.FOR"; }
if [[ $(size ONENAME) != "$(size DISTINCT)" ]]; then
  echo "compare.sh: the two 999-unit sources differ in size" >&2; exit 1
fi

describe() {
  awk -v n="$1" -v b="$(size "$1")" -v l="$(wc -l < "$work/in/$1.FOR")" \
    'BEGIN { printf "  %-9s %8.1f MiB %9d lines\n", n, b / 1048576, l }'
}
echo "unitsplit compare: $(nproc) cores, $(stat -f -c %T "$work") file system, $rounds rounds$( ((quick)) && echo ', quick')"
echo "sources:"
for name in "${names[@]}"; do describe "$name"; done

# --- the commands ------------------------------------------------------------
# Each runs in an empty directory with the source as ../SRC; standard output is
# thrown away except for cat, whose output is the copy.
#
# To add a command: name it in `commands`, give it a case in run_command, say
# in runs_on where it does not run, set up its directory in prepare_run if it
# needs more than an empty one, and add its ratio with `target` below.
commands=(unitsplit modern makefile replace dryrun floor refloor csplit cat)
run_command() {  # command source
  local src=../../in/$2.FOR
  case $1 in
    unitsplit) /usr/bin/time -f %M -o "$work/rss" "$build/unitsplit" "$src" > /dev/null ;;
    # What a dry run remembers grows with the units: its memory is the figure.
    dryrun) /usr/bin/time -f %M -o "$work/rss" "$build/unitsplit" --dry-run "$src" > /dev/null ;;
    # The same split by the modern rules: the same units, read as fixed form
    # for the .FOR name, written as NAME.FOR, then NAME.001.FOR and on.
    modern) /usr/bin/time -f %M -o "$work/rss" "$build/unitsplit" --modern "$src" > /dev/null ;;
    # The makefile's entries are gathered while the units are written, and
    # the makefile (units.mk) is written at the end.
    makefile) /usr/bin/time -f %M -o "$work/rss" "$build/unitsplit" --makefile "$src" > /dev/null ;;
    # Over the split a plain run left (prepare_run): every unit file takes
    # the place of the old one of its name.
    replace) /usr/bin/time -f %M -o "$work/rss" "$build/unitsplit" --replace "$src" > /dev/null ;;
    floor) /usr/bin/time -f %M -o "$work/rss" "$build/bench/io_floor" "$src" > /dev/null ;;
    # The floor of a split over an earlier one: the floor's work and one
    # rename per unit, over the files the floor left (prepare_run).
    refloor) /usr/bin/time -f %M -o "$work/rss" "$build/bench/io_floor" --rename "$src" > /dev/null ;;
    # The CR before the LF is part of the line csplit matches: without \r? no
    # line of a CR LF source would match and nothing would be split.
    csplit) /usr/bin/time -f %M -o "$work/rss" csplit -s -z "$src" $'/^ *END *\r\\?$/+1' '{*}' ;;
    cat) /usr/bin/time -f %M -o "$work/rss" cat "$src" > COPY.FOR ;;
    true) /usr/bin/time -f %M -o "$work/rss" true ;;
  esac
}

# Whether the command runs on the source at all: the floor takes CR LF line
# ends only, the dry run is there for its memory on many units, and the
# options' costs are stated on the 40,000 units.
runs_on() {  # command source
  case $1 in
    floor) [[ $2 != ONEUNITLF ]] ;;
    dryrun) [[ $2 == SMALL ]] ;;
    makefile | replace | refloor) [[ $2 == UNITS40K ]] ;;
    *) return 0 ;;
  esac
}

# Makes the empty directory ready for a command that runs over something there,
# outside the timed part: the split to be replaced, written out to the disk so
# that none of its writing falls into the timed run.
prepare_run() {  # command source directory
  local src=../../in/$2.FOR
  case $1 in
    replace) (cd "$3" && "$build/unitsplit" "$src" > /dev/null) ;;
    refloor) (cd "$3" && "$build/bench/io_floor" "$src" > /dev/null) ;;
    *) return 0 ;;
  esac
  sync -f "$3"
}

files_in() { find "$1" -mindepth 1 -maxdepth 1 ! -name LIB.CMD ! -name units.mk -printf . | wc -c; }

# Times one command in a fresh directory; the first round also counts the files
# it wrote, so that both modes of unitsplit and the floor are seen to make the
# same split.
time_one() {  # command source round
  local dir=$work/run/$2-$1
  runs_on "$1" "$2" || return 0
  mkdir "$dir"
  prepare_run "$1" "$2" "$dir"
  local start end
  start=${EPOCHREALTIME/./}
  (cd "$dir" && run_command "$1" "$2") || { echo "compare.sh: $1 failed on $2" >&2; exit 1; }
  end=${EPOCHREALTIME/./}
  echo "$2 $1 $3 $((end - start)) $(tail -n 1 "$work/rss")" >> "$results"
  if (($3 == 1)); then echo "$2 $1 $(files_in "$dir")" >> "$work/counts"; fi
  rm -rf "$dir"
  sync -f "$work"  # the next run starts without this one's writes pending
}

# What starting a command under the timer costs; it is in every figure below.
for ((round = 1; round <= rounds; round++)); do time_one true START "$round"; done
for name in "${names[@]}"; do
  cat "$work/in/$name.FOR" > /dev/null  # into the page cache
  for ((round = 1; round <= rounds; round++)); do
    for ((i = 0; i < ${#commands[@]}; i++)); do
      time_one "${commands[(i + round - 1) % ${#commands[@]}]}" "$name" "$round"
    done
  done
  printf '.' >&2
done
echo >&2

# --- the figures -------------------------------------------------------------
count() { awk -v s="$1" -v c="$2" '$1 == s && $2 == c { print $3 }' "$work/counts"; }
for name in "${names[@]}"; do
  [[ -n $(count "$name" floor) ]] || continue
  for command in unitsplit modern makefile replace refloor; do
    runs_on "$command" "$name" || continue
    if [[ $(count "$name" "$command") != "$(count "$name" floor)" ]]; then
      echo "compare.sh: $name: $command wrote $(count "$name" "$command") unit files, the floor $(count "$name" floor)" >&2
      exit 1
    fi
  done
done

# median, min, max in seconds and peak memory in KiB of one command on one source
stats() {
  awk -v s="$1" -v c="$2" '$1 == s && $2 == c { print $4, $5 }' "$results" | sort -n |
    awk '{ t[NR] = $1; if ($2 > m) m = $2 }
         END { med = NR % 2 ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2
               printf "%.3f %.3f %.3f %d\n", med / 1e6, t[1] / 1e6, t[NR] / 1e6, m }'
}
median() { stats "$1" "$2" | cut -d ' ' -f 1; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }

echo
echo "starting a command under the timer: $(median START true)s (median), not subtracted below"
printf '%-9s %-9s %8s  %-17s %9s  %s\n' source command median 'min..max (s)' 'peak KiB' 'files'
for name in "${names[@]}"; do
  for command in "${commands[@]}"; do
    runs_on "$command" "$name" || continue
    read -r med lo hi kib <<< "$(stats "$name" "$command")"
    files=$(count "$name" "$command")
    case $command in
      unitsplit | modern | replace) files="$files + LIB.CMD" ;;
      makefile) files="$files + LIB.CMD, units.mk" ;;
    esac
    printf '%-9s %-9s %7ss  %-17s %9d  %s\n' "$name" "$command" "$med" "$lo..$hi" "$kib" "$files"
  done
done

target() {  # text value operator limit
  local met
  met=$(awk -v v="$2" -v l="$4" -v o="$3" 'BEGIN { print ((o == "<=" ? v <= l : v >= l) ? "met" : "NOT met") }')
  printf '  %-44s %8s   target %s %s: %s\n' "$1" "$2" "$3" "$4" "$met"
}
peak_of() {  # command: the largest peak memory over all sources, in KiB
  local name kib peak=0
  for name in "${names[@]}"; do
    runs_on "$1" "$name" || continue
    kib=$(stats "$name" "$1" | cut -d ' ' -f 4)
    ((kib > peak)) && peak=$kib
  done
  echo "$peak"
}
mib() { awk -v k="$1" 'BEGIN { printf "%.2f", k / 1024 }'; }
echo
echo "ratios of medians:"
target "unitsplit / floor, ${names[0]}" "$(ratio "$(median UNITS40K unitsplit)" "$(median UNITS40K floor)")" '<=' 1.0
target "csplit / unitsplit, ${names[0]}" "$(ratio "$(median UNITS40K csplit)" "$(median UNITS40K unitsplit)")" '>=' 6
target "unitsplit ONENAME / DISTINCT (999 units)" "$(ratio "$(median ONENAME unitsplit)" "$(median DISTINCT unitsplit)")" '<=' 1.5
target "unitsplit / cat, ONEUNIT" "$(ratio "$(median ONEUNIT unitsplit)" "$(median ONEUNIT cat)")" '<=' 1.5
target "unitsplit / cat, ONEUNITLF (LF line ends)" "$(ratio "$(median ONEUNITLF unitsplit)" "$(median ONEUNITLF cat)")" '<=' 1.5
target "unitsplit peak memory, any source (MiB)" "$(mib "$(peak_of unitsplit)")" '<=' 4
target "--dry-run peak memory, SMALL (MiB)" "$(mib "$(peak_of dryrun)")" '<=' 6
target "--modern / default, ${names[0]}" "$(ratio "$(median UNITS40K modern)" "$(median UNITS40K unitsplit)")" '<=' 1.2
target "--modern / default, ONEUNIT" "$(ratio "$(median ONEUNIT modern)" "$(median ONEUNIT unitsplit)")" '<=' 1.2
target "--modern ONENAME / DISTINCT (999 units)" "$(ratio "$(median ONENAME modern)" "$(median DISTINCT modern)")" '<=' 1.5
target "--modern peak memory, any source (MiB)" "$(mib "$(peak_of modern)")" '<=' 4
target "--makefile / default, ${names[0]}" "$(ratio "$(median UNITS40K makefile)" "$(median UNITS40K unitsplit)")" '<=' 1.05
target "--replace / floor --rename, ${names[0]}" "$(ratio "$(median UNITS40K replace)" "$(median UNITS40K refloor)")" '<=' 1.05
echo "  also: unitsplit / floor, SMALL $(ratio "$(median SMALL unitsplit)" "$(median SMALL floor)")," \
  "ONEUNIT $(ratio "$(median ONEUNIT unitsplit)" "$(median ONEUNIT floor)");" \
  "csplit / unitsplit, SMALL $(ratio "$(median SMALL csplit)" "$(median SMALL unitsplit)")"
echo "  also, ${names[0]}: --replace / default $(ratio "$(median UNITS40K replace)" "$(median UNITS40K unitsplit)")," \
  "floor --rename / floor $(ratio "$(median UNITS40K refloor)" "$(median UNITS40K floor)")"
