#!/usr/bin/env bash
# Usage: terminal_prompt.sh UNITSPLIT
# The prompt in a real terminal (a tmux pane): a name that is not there is
# told on a line of its own before the prompt returns (FILE missing at a
# terminal is asked for again, unlike in a script), and the typed name
# that exists is split. Exits 77 (skipped) when tmux is not installed.
set -euo pipefail

if [[ $# -ne 1 ]]; then
  echo "usage: $0 UNITSPLIT" >&2
  exit 2
fi
unitsplit=$(realpath "$1")
if ! command -v tmux >/dev/null 2>&1; then
  echo "SKIP: tmux is not installed"
  exit 77
fi

scratch=$(mktemp -d)
socket=unitsplit-test-$$
trap 'tmux -L "$socket" kill-server 2>/dev/null || true; rm -rf "$scratch"' EXIT
printf '      SUBROUTINE A\r\n      END\r\n' >"$scratch/REAL.FOR"

tmux -L "$socket" new-session -d -x 100 -y 20 \
  "cd '$scratch' && '$unitsplit' NOPE.FOR; echo \"status \$?\"; sleep 60"
# Each step waits for what the pane should show, a few seconds at most.
wait_for() {
  for _ in $(seq 100); do
    tmux -L "$socket" capture-pane -p | grep -qF -- "$1" && return 0
    sleep 0.05
  done
  echo "FAIL: the pane never showed: $1" >&2
  tmux -L "$socket" capture-pane -p >&2
  exit 1
}
wait_for "Name of Fortran file to be split?"
tmux -L "$socket" send-keys "WRONG.FOR" Enter
wait_for "unitsplit: WRONG.FOR: no such file"
tmux -L "$socket" send-keys "  REAL.FOR  x" Enter
wait_for "status 0"

expected='unitsplit: NOPE.FOR: no such file
Name of Fortran file to be split?
WRONG.FOR
unitsplit: WRONG.FOR: no such file
Name of Fortran file to be split?
  REAL.FOR  x
    1. Writing A.FOR             2 lines
      2 lines read     1 routines
  End of file

status 0'
shown=$(tmux -L "$socket" capture-pane -p | sed -e 's/ *$//' | sed -e :a -e '/^\n*$/{$d;N;ba' -e '}')
if [[ "$shown" != "$(sed -e 's/ *$//' <<<"$expected")" ]]; then
  echo "FAIL: the pane shows" >&2
  echo "$shown" >&2
  exit 1
fi
echo "OK: the prompt tells a wrong name and takes the next"
