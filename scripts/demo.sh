#!/usr/bin/env bash
# The demonstration: runs the main job's host program under Wine, then shows where the PDFs
# of its documents landed and what they hold. Arguments: the program, then its own arguments.
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$here/env.sh"
program=$1
shift
out=$(mktemp)
trap 'rm -f "$out"' EXIT

# Printing tests elsewhere on this machine share the Wine prefix, and two printing processes in
# one prefix fail; the printer settings changed on the way are theirs too.
flock /tmp/winprintzrq-printing.lock wine "$program" "$@" | tr -d '\r' | tee "$out"
status=${PIPESTATUS[0]}
titles=$(sed -n 's/^ *document: //p' "$out")
[ -n "$titles" ] || exit "$status"

# cups-pdf names each file after the document's title and writes it once the job has gone
# through its filters.
find_pdf() {
  local pdf
  for _ in $(seq 300); do
    pdf=$(ls "$ZRQ_PDF_DIR/$1"*.pdf 2>/dev/null | head -n1)
    if [ -n "$pdf" ] && pdfinfo "$pdf" >/dev/null 2>&1; then
      printf '%s\n' "$pdf"
      return 0
    fi
    sleep 0.1
  done
  return 1
}

echo
echo "5. Where the PDFs landed ($ZRQ_PDF_DIR)"
for title in $titles; do
  if ! pdf=$(find_pdf "$title"); then
    echo "  FAILED: no PDF for $title appeared within 30 s"
    status=1
    continue
  fi
  info=$(pdfinfo -f 1 -l 1 "$pdf")
  pages=$(sed -n 's/^Pages: *//p' <<<"$info")
  read -r width height < <(sed -n 's/^Page *1 size: *\([0-9.]*\) x \([0-9.]*\).*/\1 \2/p' <<<"$info")
  rotation=$(sed -n 's/^Page *1 rot: *//p' <<<"$info")
  orientation=portrait
  # A page is landscape when it is wider than high or turned by a quarter, not both.
  wide=$(awk -v w="$width" -v h="$height" 'BEGIN { print (w > h) ? 1 : 0 }')
  turned=$(( (${rotation:-0} / 90) % 2 ))
  [ $((wide ^ turned)) -eq 1 ] && orientation=landscape
  first=$(pdftotext -l 1 "$pdf" - 2>/dev/null | sed -n '/[^[:space:]]/{p;q}')
  echo "  $(realpath "$pdf")"
  echo "    $pages page(s), $orientation ($width x $height pt, rotation ${rotation:-0}), first line: \"$first\""
done
exit "$status"
