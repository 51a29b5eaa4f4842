#!/usr/bin/env bash
# Usage: gfortran_symbols.sh UNITSPLIT SOURCE
# Splits SOURCE in a scratch directory, compiles every unit file on its own
# and the whole source at once, and compares the global symbols defined.
# Exits 77 (skipped) when gfortran or nm is not installed.
set -euo pipefail

if [[ $# -ne 2 ]]; then
  echo "usage: $0 UNITSPLIT SOURCE" >&2
  exit 2
fi
unitsplit=$(realpath "$1")
source_file=$(realpath "$2")

for tool in gfortran nm; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIP: $tool is not installed"
    exit 77
  fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/unitsplit-symbols-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/split" "$work/whole"
name=$(basename "$source_file")
cp "$source_file" "$work/split/$name"

cd "$work/split"
"$unitsplit" "$name" </dev/null >"$work/console.txt"
rm "$name"

# The unit files are every file the run wrote except the response file.
units=()
for f in *; do
  [[ "$f" == LIB.CMD ]] && continue
  units+=("$f")
done
if [[ ${#units[@]} -eq 0 ]]; then
  echo "FAIL: no unit files written" >&2
  cat "$work/console.txt" >&2
  exit 1
fi

# A source may end inside a unit that has no END; the split keeps it so, but
# a compiler needs the END. It is added to that unit's file and to the whole
# source alike, so both sides still compile the same statements.
last_unit=$(tr -d '\r' <"$work/console.txt" | awk '$2 == "Writing" { f = $3 } END { print f }')
last_statement=$(tr -d '\r' <"$last_unit" | grep -v -E '^([Cc*!]|[[:space:]]*$)' | tail -n 1)
missing_end=0
if ! grep -q -i -E '^ {6,}end *$' <<<"$last_statement"; then
  missing_end=1
  printf '      END\r\n' >>"$last_unit"
fi

symbols() {
  nm --defined-only -g "$@" | awk 'NF >= 3 { print $3 }' | sort -u
}

objects=()
for f in "${units[@]}"; do
  gfortran -c -std=legacy -x f77 "$f" -o "$work/split/$f.o"
  objects+=("$work/split/$f.o")
done
symbols "${objects[@]}" >"$work/split.sym"

cp "$source_file" "$work/whole/whole.f"
if [[ $missing_end -eq 1 ]]; then
  printf '      END\r\n' >>"$work/whole/whole.f"
fi
gfortran -c -std=legacy -x f77 "$work/whole/whole.f" -o "$work/whole/whole.o"
symbols "$work/whole/whole.o" >"$work/whole.sym"

if ! diff -u "$work/whole.sym" "$work/split.sym"; then
  echo "FAIL: the split units define other symbols than the whole source" >&2
  exit 1
fi
echo "OK: ${#units[@]} unit files define the same $(wc -l <"$work/whole.sym") symbols" \
  "(END added to the last unit: $missing_end)"
