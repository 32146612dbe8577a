#!/usr/bin/env bash
# Installs and starts everything the build and the tests need, on Debian 12, as root.
# Idempotent: a second run only checks and returns within seconds.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
ZRQ_ARCH=x86
. "$here/env.sh"

log() { printf 'setup: %s\n' "$*" >&2; }

packages=(
  wine wine32:i386 libcups2:i386 wine64 libcups2
  g++-mingw-w64-i686 binutils-mingw-w64-i686 g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  cmake make googletest
  g++ clang libclang-rt-14-dev
  cups cups-bsd cups-client printer-driver-cups-pdf openprinting-ppds poppler-utils
  xvfb x11-apps x11-utils imagemagick
  zip unzip cmark-gfm
)

install_packages() {
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    log "adding the i386 architecture"
    dpkg --add-architecture i386
    rm -f /var/lib/apt/periodic/zrq-updated
  fi
  local missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  log "installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

start_cups() {
  if ! pgrep -x cupsd >/dev/null; then
    log "starting cupsd"
    mkdir -p /run/cups
    cupsd
    for _ in $(seq 50); do lpstat -r 2>/dev/null | grep -q 'is running' && break; sleep 0.1; done
  fi
}

install_capture_backend() {
  local dir=/usr/lib/cups/backend target=/usr/lib/cups/backend/rawcapture
  if ! cmp -s "$here/rawcapture" "$target"; then
    log "installing the raw capture backend"
    install -o root -g root -m 0700 "$here/rawcapture" "$target"
  fi
  mkdir -p "$ZRQ_CAPTURE_DIR" "$ZRQ_OFFICE_CAPTURE_DIR"
  chmod 0777 "$ZRQ_CAPTURE_DIR" "$ZRQ_OFFICE_CAPTURE_DIR"
}

add_queues() {
  local ppd
  ppd=$(dpkg -L printer-driver-cups-pdf | grep -m1 'CUPS-PDF_opt.ppd' || true)
  [ -n "$ppd" ] || ppd=$(find /usr/share/ppd /usr/share/cups -name 'CUPS-PDF_opt.ppd*' 2>/dev/null | head -n1)
  if ! lpstat -p PDF >/dev/null 2>&1; then
    log "adding the PDF queue"
    lpadmin -p PDF -v cups-pdf:/ -P "$ppd" -E 2>/dev/null
  fi
  if ! lpstat -p RawCap >/dev/null 2>&1; then
    log "adding the RawCap queue"
    lpadmin -p RawCap -E -v "rawcapture:$ZRQ_CAPTURE_DIR" 2>/dev/null
  fi
  # A real multi-tray duplex office printer's PostScript driver, its jobs captured as CUPS's
  # filters hand them to the device.
  if ! lpstat -p "$ZRQ_OFFICE_QUEUE" >/dev/null 2>&1; then
    log "adding the $ZRQ_OFFICE_QUEUE queue"
    lpadmin -p "$ZRQ_OFFICE_QUEUE" -E -v "rawcapture:$ZRQ_OFFICE_CAPTURE_DIR" -m "$ZRQ_OFFICE_PPD" 2>/dev/null
  fi
  if [ "$(lpstat -d 2>/dev/null | sed -n 's/.*: //p')" != PDF ]; then
    lpadmin -d PDF
  fi
  mkdir -p "$ZRQ_PDF_DIR"
}

start_xvfb() {
  if ! xdpyinfo -display "$DISPLAY" >/dev/null 2>&1; then
    log "starting Xvfb on $DISPLAY"
    setsid -f Xvfb "$DISPLAY" -screen 0 1280x1024x24 -nolisten tcp </dev/null >/dev/null 2>&1
    for _ in $(seq 50); do xdpyinfo -display "$DISPLAY" >/dev/null 2>&1 && break; sleep 0.1; done
  fi
}

reg_value() { # key name -> data, empty when absent
  wine reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' | awk -v n="$2" '$1==n {print $NF}'
}

make_prefix() {
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    log "creating the Wine prefix $WINEPREFIX (takes a while once)"
    mkdir -p "$WINEPREFIX"
    env -u DISPLAY WINEDLLOVERRIDES="mscoree,mshtml=" wineboot -i >/dev/null 2>&1
    env -u DISPLAY wineserver -w
  fi
  setsid -f wineserver -p </dev/null >/dev/null 2>&1 || true
  [ "$(reg_value 'HKCU\Software\Wine\X11 Driver' Managed)" = N ] ||
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
  [ "$(reg_value 'HKCU\Software\Wine\WineDbg' ShowCrashDialog)" = 0x0 ] ||
    wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
}

# The 64-bit prefix keeps its drivers under its own environment name.
spooler_environment() {
  case "$WINEARCH" in win64) echo 'Windows x64' ;; *) echo 'Windows 4.0' ;; esac
}

# A queue deleted through Wine's spooler (DeletePrinter) does not always come back by itself:
# when Wine still has its driver but no printer, put the printer back as
# Wine's own import wrote it.
restore_wine_queues() {
  local printers='HKLM\System\CurrentControlSet\Control\Print\Printers'
  local drivers="HKLM\\System\\CurrentControlSet\\Control\\Print\\Environments\\$(spooler_environment)\\Drivers\\Version-0"
  local user='HKCU\Software\Microsoft\Windows NT\CurrentVersion'
  local q key v
  for q in PDF RawCap; do
    # What the printers' profile strings and the default printer read; a Wine started while CUPS
    # was down drops these with the queue.
    if wine reg query "$drivers\\$q" >/dev/null 2>&1 && [ -z "$(reg_value "$user\\Devices" "$q")" ]; then
      log "restoring the $q device entries in the Wine prefix"
      wine reg add "$user\\Devices" /v "$q" /t REG_SZ /d "wineps.drv,CUPS:$q" /f >/dev/null 2>&1
      wine reg add "$user\\PrinterPorts" /v "$q" /t REG_SZ /d "wineps.drv,CUPS:$q,15,45" /f >/dev/null 2>&1
    fi
    key="$printers\\$q"
    wine reg query "$key" /v Name >/dev/null 2>&1 && continue
    wine reg query "$drivers\\$q" >/dev/null 2>&1 || continue
    log "restoring the $q printer in the Wine prefix"
    for v in "Name:$q" "Description:$q" "Port:CUPS:$q" "Printer Driver:$q" "Print Processor:WinPrint" \
             "Datatype:RAW" "Location:" "Parameters:" "Separator File:" "Share Name:"; do
      wine reg add "$key" /v "${v%%:*}" /t REG_SZ /d "${v#*:}" /f >/dev/null 2>&1
    done
    for v in Attributes Priority "Default Priority" StartTime UntilTime Status txTimeout dnsTimeout; do
      wine reg add "$key" /v "$v" /t REG_DWORD /d 0 /f >/dev/null 2>&1
    done
  done
  if [ -z "$(reg_value "$user\\Windows" device)" ] && [ -n "$(reg_value "$user\\Devices" PDF)" ]; then
    log "restoring PDF as the Wine prefix's default printer"
    wine reg add "$user\\Windows" /v device /t REG_SZ /d "PDF,wineps.drv,CUPS:PDF" /f >/dev/null 2>&1
  fi
}

install_packages
start_cups
install_capture_backend
add_queues
start_xvfb
# One prefix per architecture, with the same settings; both print to the same CUPS queues.
for arch in x86 x86-64; do
  ZRQ_ARCH=$arch
  . "$here/env.sh"
  make_prefix
  restore_wine_queues
  log "ready: $arch (WINEPREFIX=$WINEPREFIX DISPLAY=$DISPLAY)"
done
