#!/usr/bin/env bash
# layer_symbols.sh NM LIST: fails when an object of a layer refers to a symbol that only layers
# it does not see define. A declaration written by hand instead of an include would pass the
# include rule, and this finds it. LIST has a line per layer: "<layer> <layers it sees>:<objects>".
set -euo pipefail
nm=$1 list=$2
declare -A owners
while IFS=: read -r layer_and_sees objects; do
  layer=${layer_and_sees%% *}
  for object in $objects; do
    while read -r symbol _; do
      owners[$symbol]+=" $layer "
    done < <("$nm" -P -g --defined-only "$object")
  done
done < "$list"

status=0
while IFS=: read -r layer_and_sees objects; do
  layer=${layer_and_sees%% *}
  sees=" ${layer_and_sees#* } "
  for object in $objects; do
    while read -r symbol _; do
      defined=${owners[$symbol]:-}
      [ -n "$defined" ] || continue
      seen=no
      for owner in $defined; do
        [[ $sees == *" $owner "* ]] && seen=yes
      done
      if [ $seen = no ]; then
        echo "$layer: $(basename "$object") refers to $symbol, defined in:$defined"
        status=1
      fi
    done < <("$nm" -P -u "$object")
  done
done < "$list"
[ $status = 0 ] && echo "$(wc -l < "$list") layers, no reference to a layer they do not use"
exit $status
