# The environment of the build and the tests; sourced by the scripts. ZRQ_ARCH picks the side:
# x86 (the default: build/, the 32-bit Wine prefix) or x86-64 (build64/, the 64-bit prefix).
export ZRQ_ARCH="${ZRQ_ARCH:-x86}"
zrq_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
case "$ZRQ_ARCH" in
  x86)
    export WINEPREFIX=/var/lib/winprintzrq/wine WINEARCH=win32
    ZRQ_TOOLCHAIN=$zrq_root/cmake/mingw-i686.cmake
    ZRQ_BUILD=${ZRQ_BUILD_DIR:-$zrq_root/build}
    ;;
  x86-64)
    export WINEPREFIX=/var/lib/winprintzrq/wine64 WINEARCH=win64
    ZRQ_TOOLCHAIN=$zrq_root/cmake/mingw-x86_64.cmake
    ZRQ_BUILD=${ZRQ_BUILD64_DIR:-$zrq_root/build64}
    ;;
  *)
    echo "ZRQ_ARCH is x86 or x86-64, not $ZRQ_ARCH" >&2
    return 1
    ;;
esac
export WINEDEBUG="${WINEDEBUG:--all}"
export DISPLAY="${ZRQ_DISPLAY:-:99}"
export ZRQ_CAPTURE_DIR="${ZRQ_CAPTURE_DIR:-/var/spool/rawcapture}"
export ZRQ_OFFICE_QUEUE=OfficeCap
export ZRQ_OFFICE_PPD=openprinting-ppds:0/ppd/openprinting/Kyocera/en/Kyocera_FS-4200DN.ppd
export ZRQ_OFFICE_CAPTURE_DIR="${ZRQ_OFFICE_CAPTURE_DIR:-/var/spool/rawcapture-office}"
export ZRQ_PDF_DIR="${ZRQ_PDF_DIR:-$HOME/PDF}"
