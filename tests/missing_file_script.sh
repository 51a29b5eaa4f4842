#!/usr/bin/env bash
# Usage: missing_file_script.sh UNITSPLIT
# A FILE that is not there, in a script whose standard input is a pipe: the
# run fails at once and reads nothing, so the script's own input is still
# there for what follows (a terminal is asked instead: terminal_prompt.sh).
set -euo pipefail

if [[ $# -ne 1 ]]; then
  echo "usage: $0 UNITSPLIT" >&2
  exit 2
fi
unitsplit=$(realpath "$1")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"
printf '      SUBROUTINE A\r\n      END\r\n' >REAL.FOR

fail() {
  echo "FAIL: $1" >&2
  exit 1
}

# The names after the missing one are the loop's, not the run's.
printf 'NOPE.FOR\nREAL.FOR\n' >list.txt
shown=$(while read -r f; do "$unitsplit" "$f" 2>>err.txt && echo "split $f" || echo "status $? $f"; done <list.txt)
[[ "$shown" == "status 1 NOPE.FOR"*"split REAL.FOR" ]] || fail "the loop showed: $shown"
[[ "$(cat err.txt)" == "unitsplit: NOPE.FOR: no such file" ]] || fail "standard error was: $(cat err.txt)"
[[ -f A.FOR ]] || fail "REAL.FOR was not split"
rm -f A.FOR LIB.CMD err.txt

# Nothing of the pipe is read: it all reaches the next reader.
rest=$(printf 'REAL.FOR\nMORE\n' | { "$unitsplit" NOPE.FOR >out.txt 2>err.txt && echo "status 0" || echo "status $?"; cat; })
[[ "$rest" == $'status 1\nREAL.FOR\nMORE' ]] || fail "after the run the pipe held: $rest"
[[ ! -s out.txt ]] || fail "standard output was: $(cat out.txt)"
[[ "$(ls)" == $'REAL.FOR\nerr.txt\nlist.txt\nout.txt' ]] || fail "the directory holds: $(ls)"
echo "OK: a missing FILE in a script fails and reads nothing"
