#!/usr/bin/env bash
# The plug-in DLL is of its architecture's format (pei-i386 PE32 or pei-x86-64 PE32+), exports
# exactly REALPluginMain, imports only Windows system DLLs, and links no C++ exception runtime
# (the layers are built without exceptions; its debug file beside it names what was linked).
#   dll_tables.sh OBJDUMP DLL FILE-FORMAT MAGIC
set -euo pipefail
objdump=$1 dll=$2 format=$3 magic=$4
dump=$("$objdump" -p "$dll")

exports=$(printf '%s\n' "$dump" | awk '/\[Ordinal\/Name Pointer\] Table/ {on=1; next} on && /^[ \t]*\[/ {print $NF; next} on {on=0}')
imports=$(printf '%s\n' "$dump" | awk '/DLL Name:/ {print tolower($3)}' | sort -u)
allowed="kernel32.dll user32.dll gdi32.dll winspool.drv comdlg32.dll msvcrt.dll"

status=0
[[ $(grep -m1 'file format' <<<"$dump") == *"file format $format" ]] || { echo "FAIL: not a $format file"; status=1; }
[[ $(grep -m1 '^Magic' <<<"$dump") == *"($magic)" ]] || { echo "FAIL: not $magic"; status=1; }
if [ "$exports" != "REALPluginMain" ]; then
  echo "FAIL: exports are [$exports], expected exactly REALPluginMain"
  status=1
fi
for dll in $imports; do
  case " $allowed " in *" $dll "*) ;; *) echo "FAIL: imports $dll"; status=1 ;; esac
done
printf '%s\n' "$imports" | grep -qx kernel32.dll || { echo "FAIL: no kernel32.dll import"; status=1; }
# A throw, the personality routine that runs catch blocks, or the unwinder that carries both.
nm=${objdump%objdump}nm
symbols=$("$nm" "$2.debug" | awk '{print $NF}')
exception_runtime=$(grep -E '^_*(cxa_throw|cxa_begin_catch|gxx_personality_(v0|seh0)|Unwind_RaiseException)$' \
  <<<"$symbols" | sort -u || true)
if [ -n "$exception_runtime" ]; then
  echo "FAIL: links the C++ exception runtime: $(echo $exception_runtime)"
  status=1
fi
if [ $status -eq 0 ]; then
  echo "$format $magic, exports: $exports"
  echo "imports: $(echo $imports)"
fi
exit $status
