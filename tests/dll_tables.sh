#!/usr/bin/env bash
# The plug-in DLL exports exactly REALPluginMain and imports only Windows system DLLs.
set -euo pipefail
objdump=$1 dll=$2
dump=$("$objdump" -p "$dll")

exports=$(printf '%s\n' "$dump" | awk '/\[Ordinal\/Name Pointer\] Table/ {on=1; next} on && /^[ \t]*\[/ {print $NF; next} on {on=0}')
imports=$(printf '%s\n' "$dump" | awk '/DLL Name:/ {print tolower($3)}' | sort -u)
allowed="kernel32.dll user32.dll gdi32.dll winspool.drv comdlg32.dll msvcrt.dll"

status=0
if [ "$exports" != "REALPluginMain" ]; then
  echo "FAIL: exports are [$exports], expected exactly REALPluginMain"
  status=1
fi
for dll in $imports; do
  case " $allowed " in *" $dll "*) ;; *) echo "FAIL: imports $dll"; status=1 ;; esac
done
printf '%s\n' "$imports" | grep -qx kernel32.dll || { echo "FAIL: no kernel32.dll import"; status=1; }
if [ $status -eq 0 ]; then
  echo "exports: $exports"
  echo "imports: $(echo $imports)"
fi
exit $status
