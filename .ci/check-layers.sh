#!/usr/bin/env bash
# Fails when an include of the product runs up a layer, or when the product
# includes test support. Usage: .ci/check-layers.sh
#
# The layers, lowest first: a file under src/LAYER/ includes files of its own
# layer and of the layers before it only. src/testing/ is test support: no
# product file includes it; the unit tests beside the code (*_test.cc) may.
# A quoted include under src/ that names no layer is refused too, so that a
# new or renamed folder is placed in the order here first.
set -euo pipefail
cd "$(dirname "$0")/.."

layers=(vector base catalogue records analysis output driver)

rank() {
  local i
  for i in "${!layers[@]}"; do
    [ "${layers[$i]}" = "$1" ] && echo "$i" && return
  done
  echo -1
}

status=0
refuse() {
  echo "$1:$2: $3" >&2
  status=1
}

while IFS= read -r file; do
  layer=${file#src/}
  layer=${layer%%/*}
  [ "$layer" = testing ] && continue
  own=$(rank "$layer")
  if [ "$own" -lt 0 ]; then
    refuse "$file" 1 "src/$layer/ is no layer (${layers[*]}, testing)"
    continue
  fi
  # line:included path, for "a/b.h" and <a/b.h> alike.
  while IFS=: read -r line target; do
    top=${target%%/*}
    if [ "$top" = testing ]; then
      case $file in
        *_test.cc) ;;
        *) refuse "$file" "$line" "product file includes test support \"$target\"" ;;
      esac
      continue
    fi
    other=$(rank "$top")
    if [ "$other" -gt "$own" ]; then
      refuse "$file" "$line" "$layer includes \"$target\" of the layer above it, $top"
    fi
  done < <(grep -nE '^\s*#\s*include\s*[<"][^">]*/' "$file" |
    sed -E 's/^([0-9]+):\s*#\s*include\s*[<"]([^">]*)[">].*/\1:\2/')
done < <(git ls-files 'src/*.cc' 'src/*.h')

# A quoted include in src/ names a file from the src/ root, by its layer.
while IFS=: read -r file line target; do
  top=${target%%/*}
  if [ "$target" = "$top" ] || { [ "$top" != testing ] && [ "$(rank "$top")" -lt 0 ]; }; then
    refuse "$file" "$line" "\"$target\" is not included by its layer (${layers[*]}, testing)"
  fi
done < <(git ls-files -z 'src/*.cc' 'src/*.h' | xargs -0 grep -nE '^\s*#\s*include\s*"' |
  sed -E 's/^([^:]+):([0-9]+):\s*#\s*include\s*"([^"]*)".*/\1:\2:\3/')

if [ "$status" -ne 0 ]; then
  echo "check-layers: the includes above break the layers (${layers[*]}, lowest first)" >&2
else
  echo "check-layers: every include keeps to the layers (${layers[*]})"
fi
exit "$status"
