#!/usr/bin/env bash
# Usage: gfortran_modern_symbols.sh UNITSPLIT SOURCE [FORM-FLAG...]
# Splits SOURCE with "UNITSPLIT --modern [FORM-FLAG...]" in a scratch
# directory, compiles every unit file on its own through the preprocessor
# (modules before the units that use them) and the whole source at once, and
# checks that both define the same global symbols and that each unit file
# defines its own unit: a conditional the unit is inside must be whole in
# its file.
# FORM-FLAG is --free-form or --fixed-form, passed to the split and, as the
# compiler's own form option, to the compile of the whole source.
# Exits 77 (skipped) when gfortran or nm is not installed.
set -euo pipefail

if [[ $# -lt 2 ]]; then
  echo "usage: $0 UNITSPLIT SOURCE [FORM-FLAG...]" >&2
  exit 2
fi
unitsplit=$(realpath "$1")
source_file=$(realpath "$2")
shift 2
form_flags=("$@")

for tool in gfortran nm; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIP: $tool is not installed"
    exit 77
  fi
done

# With a form flag the source's name need not say it is Fortran at all.
compiler_flags=(-cpp)
for flag in "${form_flags[@]+"${form_flags[@]}"}"; do
  case "$flag" in
    --free-form) compiler_flags+=(-x f95-cpp-input -ffree-form) ;;
    --fixed-form) compiler_flags+=(-x f95-cpp-input -ffixed-form) ;;
    *) echo "unknown form flag: $flag" >&2; exit 2 ;;
  esac
done

work=$(mktemp -d -t unitsplit-modern-XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir "$work/split" "$work/whole" "$work/objects" "$work/modules" "$work/whole/modules"
name=$(basename "$source_file")
cp "$source_file" "$work/split/$name"

cd "$work/split"
if ! "$unitsplit" --modern ${form_flags[@]+"${form_flags[@]}"} "$name" </dev/null >"$work/console.txt" 2>&1; then
  echo "FAIL: the split did not end well" >&2
  cat "$work/console.txt" >&2
  exit 1
fi
rm "$name"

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

symbols() {
  nm --defined-only -g "$@" | awk 'NF >= 3 { print $3 }' | sort -u
}

module_files() {
  (cd "$work/modules" && ls -1 2>/dev/null) | sort
}

# Compiling one unit needs the module files of the units it uses: compile
# what compiles, then try the rest again, until a round makes no progress.
# The module files each unit's compile made are kept in made.UNIT.
pending=("${units[@]}")
while [[ ${#pending[@]} -gt 0 ]]; do
  failed=()
  for f in "${pending[@]}"; do
    module_files >"$work/before"
    if gfortran -c -cpp -J "$work/modules" -I "$work/modules" "$f" -o "$work/objects/$f.o" \
         2>"$work/errors.$f"; then
      module_files | comm -13 "$work/before" - >"$work/made.$f"
    else
      failed+=("$f")
    fi
  done
  if [[ ${#failed[@]} -eq ${#pending[@]} ]]; then
    for f in "${failed[@]}"; do
      echo "FAIL: $f does not compile alone:" >&2
      cat "$work/errors.$f" >&2
    done
    exit 1
  fi
  pending=("${failed[@]+"${failed[@]}"}")
done

# A unit file defines its own unit when its object defines the name as a
# procedure (name_, or name with BIND(C)) or as a module's (__name_MOD_...),
# when it is a program (main) or an unnamed block data, when its compile made
# the module file name.mod or a submodule file parent@name.smod, or when its
# procedure is bound to another C name and its object defines something.
defines_own_unit() {
  local file=$1 unit
  unit=$(tr '[:upper:]' '[:lower:]' <<<"${file%%.*}")
  local defined
  defined=$(symbols "$work/objects/$file.o")
  if grep -qx -e "${unit}_" -e "$unit" -e main -e __BLOCK_DATA__ <<<"$defined"; then return 0; fi
  if grep -q "^__${unit}_MOD_" <<<"$defined"; then return 0; fi
  if grep -qx -e "$unit.mod" -e ".*@$unit.smod" "$work/made.$file"; then return 0; fi
  if grep -qi 'bind *( *c *, *name' "$file" && [[ -n "$defined" ]]; then return 0; fi
  return 1
}

for f in "${units[@]}"; do
  if ! defines_own_unit "$f"; then
    echo "FAIL: $f does not define its own unit" >&2
    symbols "$work/objects/$f.o" >&2
    exit 1
  fi
done
symbols "$work/objects/"*.o >"$work/split.sym"

cp "$source_file" "$work/whole/$name"
(cd "$work/whole" &&
  gfortran -c "${compiler_flags[@]}" -J modules "$name" -o whole.o)
symbols "$work/whole/whole.o" >"$work/whole.sym"

if ! diff -u "$work/whole.sym" "$work/split.sym"; then
  echo "FAIL: the split units define other symbols than the whole source" >&2
  exit 1
fi
echo "OK: ${#units[@]} unit files define the same $(wc -l <"$work/whole.sym") symbols"
