# The environment of the build and the tests; sourced by the scripts.
export WINEPREFIX="${WINEPREFIX:-/var/lib/winprintzrq/wine}"
export WINEARCH=win32
export WINEDEBUG="${WINEDEBUG:--all}"
export DISPLAY="${ZRQ_DISPLAY:-:99}"
export ZRQ_CAPTURE_DIR="${ZRQ_CAPTURE_DIR:-/var/spool/rawcapture}"
export ZRQ_OFFICE_QUEUE=OfficeCap
export ZRQ_OFFICE_PPD=openprinting-ppds:0/ppd/openprinting/Kyocera/en/Kyocera_FS-4200DN.ppd
export ZRQ_OFFICE_CAPTURE_DIR="${ZRQ_OFFICE_CAPTURE_DIR:-/var/spool/rawcapture-office}"
export ZRQ_PDF_DIR="${ZRQ_PDF_DIR:-$HOME/PDF}"
