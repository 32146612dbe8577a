#!/usr/bin/env bash
# The main job's demonstration, run twice as the README runs it: its output, the PDFs it made
# (read back with poppler's tools), and that the second run finds what the first one found.
set -uo pipefail
root=$1 program=$2
. "$root/scripts/env.sh"
work=$(mktemp -d)
pdfs=()
cleanup() {
  rm -rf "$work"
  [ ${#pdfs[@]} -eq 0 ] || rm -f "${pdfs[@]}"
}
trap cleanup EXIT
status=0
fail() {
  echo "FAIL: $*"
  status=1
}

# The lines of one numbered section of the output.
section() { awk -v n="$2. " 'index($0, n) == 1 {on = 1; next} /^[0-9]\. / {on = 0} on' "$1"; }

# page-count, orientation and the text of one page of a PDF, as poppler reads it.
pdf_pages() { pdfinfo "$1" | sed -n 's/^Pages: *//p'; }
pdf_orientation() {
  local info width height rotation
  info=$(pdfinfo -f "$2" -l "$2" "$1")
  read -r width height < <(sed -n "s/^Page *$2 size: *\([0-9.]*\) x \([0-9.]*\).*/\1 \2/p" <<<"$info")
  rotation=$(sed -n "s/^Page *$2 rot: *//p" <<<"$info")
  awk -v w="$width" -v h="$height" -v r="${rotation:-0}" \
    'BEGIN { wide = (w > h); turned = (int(r / 90) % 2); print (wide != turned) ? "landscape" : "portrait" }'
}
pdf_text() { pdftotext -f "$2" -l "$2" "$1" - 2>/dev/null | tr -s ' \n' ' '; }

check_run() {
  local out=$1
  grep -q 'FAILED' "$out" && fail "a step failed: $(grep -m1 FAILED "$out")"
  grep -q 'skipped' "$out" && fail "a step was skipped: $(grep -m1 skipped "$out")"
  grep -q '^Host problems' "$out" && fail "the host saw problems: $(sed -n '/^Host problems/{n;p}' "$out")"
  grep -q "^This run changes the default printer's settings (paper size and copies) and restores" "$out" ||
    fail "the run does not say first that it changes and restores the default printer's settings"

  local printers
  printers=$(section "$out" 1)
  grep -Eq '^ +PDF +CUPS:PDF +PDF +RAW +ready +none +.* yes$' <<<"$printers" ||
    fail "no row for the default printer PDF with its status and attributes in words: $printers"
  grep -Eq '^ +RawCap +CUPS:RawCap ' <<<"$printers" || fail "no row for RawCap: $printers"

  local settings read changed back restored
  settings=$(section "$out" 2)
  read=$(sed -n 's/^ *read: *//p' <<<"$settings")
  changed=$(sed -n 's/^ *changed: *\(paper .*, copies [0-9]*\) with ChangePrinterSettings$/\1/p' <<<"$settings")
  back=$(sed -n 's/^ *read back: *//p' <<<"$settings")
  restored=$(sed -n 's/^ *restored: *//p' <<<"$settings")
  [ -n "$read" ] && [ -n "$changed" ] || fail "settings not read or not changed: $settings"
  [ "${back%, orientation *}" = "$changed" ] || fail "read back \"$back\" after changing to \"$changed\""
  [ "${read%, orientation *}" != "$changed" ] || fail "the change changed nothing: $read"
  [ "$restored" = "$read" ] || fail "restored \"$restored\", first read \"$read\""
  [[ $read == *", orientation portrait" ]] || fail "the orientation is not shown in words: $read"

  # The device mode through the setup string and back: every field compared, all the same.
  local round
  round=$(sed -n '/^  setup string and back:/,/fields the same$/p' <<<"$settings")
  grep -Eq '^ +DeviceName +PDF +PDF +same$' <<<"$round" || fail "no device name compared: $round"
  grep -Eq '^ +PaperSize +A4 \(9\) +A4 \(9\) +same$' <<<"$round" || fail "no paper compared: $round"
  grep -q 'DIFFERENT' <<<"$round" && fail "fields differ after the setup string: $round"
  grep -Eq '^ +[0-9]+ bytes of setup string, 1[0-9] fields the same$' <<<"$round" || fail "no round trip summary: $round"

  # A portrait document with a landscape page in the middle, to the printer chosen by name.
  local printing
  printing=$(section "$out" 3)
  grep -q '^  portrait, landscape, portrait to the printer named RawCap$' <<<"$printing" || fail "no document to RawCap by name"
  grep -Eq '^ +page 1: portrait, ([0-9]+) x ([0-9]+) pixels$' <<<"$printing" || fail "page 1 not portrait: $printing"
  local wide high
  read -r wide high < <(sed -n 's/^ *page 2: landscape, \([0-9]*\) x \([0-9]*\) pixels$/\1 \2/p' <<<"$printing")
  [ -n "$wide" ] && [ "$wide" -gt "$high" ] || fail "page 2 is not reported landscape: $printing"
  grep -Eq '^ +page 3: portrait, ' <<<"$printing" || fail "page 3 not portrait again: $printing"
  local document pages capture
  document=$(sed -n 's/^ *RawCap received \([0-9,]*\) bytes of PostScript, pages \(.*\)$/\1 \2/p' <<<"$printing")
  pages=${document#* }
  [ "$pages" = "portrait, landscape (turned -90), portrait" ] ||
    fail "RawCap did not receive a landscape page between portrait ones: \"$pages\""
  capture=$(grep -A1 'bytes of PostScript' <<<"$printing" | sed -n 's/^ *capture: //p')
  [ -f "$capture" ] && [ "$(stat -c %s "$capture")" = "$(tr -d , <<<"${document%% *}")" ] &&
    grep -aq '^%%Pages: 3' "$capture" || fail "the capture $capture is not the three-page document shown"

  # The raw job's bytes against the capture that the queue made of them.
  local received
  received=$(sed -n 's/^ *RawCap received \([0-9,]*\) bytes, identical$/\1/p' <<<"$printing" | tr -d ,)
  capture=$(grep -A1 'bytes, identical' <<<"$printing" | sed -n 's/^ *capture: //p')
  [ -n "$received" ] || fail "no identical capture shown: $printing"
  [ -f "$capture" ] && [ "$(stat -c %s "$capture")" = "$received" ] ||
    fail "the capture $capture does not hold the $received bytes shown"

  local caps
  caps=$(section "$out" 4)
  grep -Eq '^ +Technology +2 +1 +RasterPrinter / RasterDisplay$' <<<"$caps" ||
    fail "printer and screen technology not 2 and 1 in words: $caps"
  grep -Eq '^ +LogPixelsX +300 +96 +pixels per inch$' <<<"$caps" || fail "printer and screen resolution not 300 and 96: $caps"
  grep -Eq '^ +SizeX +209 +[0-9]+ +mm$' <<<"$caps" || fail "the printer's width is not shown in mm: $caps"
  grep -Eq "^ +$ZRQ_OFFICE_QUEUE: port CUPS:$ZRQ_OFFICE_QUEUE, duplex yes" <<<"$caps" ||
    fail "the office printer is not shown with duplex: $caps"
  grep -Eq '^ +PDF: port CUPS:PDF, duplex no' <<<"$caps" || fail "the PDF printer is not shown without duplex: $caps"
  grep -Eq '^ +bins \(8\): Automatically Select \[15\], Cassette 1 \[256\]' <<<"$caps" ||
    fail "the office printer's trays are not shown: $caps"

  # The printer state in words and the two raw jobs of the job control part (in section 4's lines).
  grep -Eq '^  RawCap: ready, offline no, paused no, needs attention no$' "$out" || fail "no state in words for RawCap"
  grep -Eq 'waited for with WaitForJob: done, status [0-9]+' "$out" || fail "no job waited for with WaitForJob"
  grep -Eq 'cancelled with AbortJob: deleted, JobID now 0, spool file gone$' "$out" || fail "no job cancelled with AbortJob"
  # The watched job: added, then finished and printed, after the program went on.
  sed -n '/^A watcher reports a raw job/,/^[0-9]\. /p' "$out" | grep -Pzq \
    '  JobAdded: job ([0-9]+), the document the program started\n  the document ended;[^\n]*\n  JobFinished: job \1, status [0-9]+, printed\n' ||
    fail "the watcher did not report the job's life in order: $(sed -n '/^A watcher reports/,/^[0-9]\. /p' "$out")"

  # Each document's PDF, found by the title the program printed.
  local kind title pdf
  for kind in two-pages landscape postscript; do
    title=$(sed -n "s/^ *document: \(.*-$kind\)$/\1/p" "$out")
    [ -n "$title" ] || { fail "no $kind document printed"; continue; }
    pdf=$(section "$out" 5 | sed -n "s|^ *\($(realpath "$ZRQ_PDF_DIR")/$title.*\.pdf\)$|\1|p")
    [ -n "$pdf" ] && [ -f "$pdf" ] || { fail "no PDF shown for $title"; continue; }
    pdfs+=("$pdf")
    case $kind in
      two-pages)
        [ "$(pdf_pages "$pdf")" = 2 ] || fail "$pdf: $(pdf_pages "$pdf") pages, expected 2"
        [ "$(pdf_orientation "$pdf" 1)" = portrait ] || fail "$pdf: page 1 not portrait"
        [[ $(pdf_text "$pdf" 1) == *"page 1 of 2"* ]] || fail "$pdf: page 1 reads \"$(pdf_text "$pdf" 1)\""
        [[ $(pdf_text "$pdf" 2) == *"page 2 of 2"* ]] || fail "$pdf: page 2 reads \"$(pdf_text "$pdf" 2)\""
        ;;
      landscape)
        [ "$(pdf_pages "$pdf")" = 1 ] || fail "$pdf: $(pdf_pages "$pdf") pages, expected 1"
        [ "$(pdf_orientation "$pdf" 1)" = landscape ] || fail "$pdf: not landscape"
        [[ $(pdf_text "$pdf" 1) == *"landscape"* ]] || fail "$pdf: reads \"$(pdf_text "$pdf" 1)\""
        ;;
      postscript)
        [ "$(pdf_pages "$pdf")" = 1 ] || fail "$pdf: $(pdf_pages "$pdf") pages, expected 1"
        [[ $(pdf_text "$pdf" 1) == *"WinPrintZRQ raw PostScript job"* ]] || fail "$pdf: reads \"$(pdf_text "$pdf" 1)\""
        ;;
    esac
  done
  # What the program shows of each PDF agrees with poppler.
  grep -Eq '^ +2 page\(s\), portrait .*first line: ".*page 1 of 2"$' <(section "$out" 5) ||
    fail "the two-page PDF is not shown as 2 portrait pages: $(section "$out" 5)"
  grep -Eq '^ +1 page\(s\), landscape ' <(section "$out" 5) || fail "the landscape PDF is not shown as landscape"
}

for run in 1 2; do
  bash "$root/scripts/demo.sh" "$program" >"$work/run$run" 2>&1 || fail "run $run ended with status $?"
  check_run "$work/run$run"
done

# A second run meets the printer as the first one left it.
for n in 2 4; do
  diff <(section "$work/run1" $n) <(section "$work/run2" $n) >/dev/null ||
    fail "section $n differs between the runs: $(diff <(section "$work/run1" $n) <(section "$work/run2" $n))"
done

if [ $status -ne 0 ]; then
  echo "--- output of the first run"
  cat "$work/run1"
else
  echo "two runs: printers, settings changed and restored, setup string round trip, three PDFs checked," \
    "a landscape page amid portrait ones and a raw job identical in the captures, capabilities"
fi
exit $status
