#include "printers/printer_settings.h"

#include <windows.h>
#include <winspool.h>

#include <cstring>

#include "bridge/holders.h"
#include "bridge/rb_text.h"
#include "devmode/device_mode.h"
#include "printers/printer.h"
#include "printers/settings_merge.h"
#include "printers/spooler_fetch.h"

namespace {

// Any other Mode, whatever its width, is refused before it reaches a 32-bit level.
bool IsSettingsLevel(HostInteger mode) { return mode == 2 || mode == 8 || mode == 9; }

// Levels 8 and 9 hold nothing but the device mode pointer.
DEVMODEW*& DevModeOf(void* record, int32_t mode) {
  if (mode == 2) return static_cast<PRINTER_INFO_2W*>(record)->pDevMode;
  return static_cast<PRINTER_INFO_8W*>(record)->pDevMode;
}

SpoolerRecord FetchSettingsRecord(HANDLE handle, int32_t mode, bool strictSizeQuery) {
  return FetchPrinterRecord(handle, static_cast<DWORD>(mode), {.spare = kZeroTailBytes, .strictSizeQuery = strictSizeQuery});
}

}  // namespace

HostObject PrinterGetSettings(HostObject self, HostInteger mode) {
  PrinterData& printer = Printer(self);
  BeginPrinterCall(printer);
  if (!IsSettingsLevel(mode)) return nullptr;
  SpoolerRecord record = FetchSettingsRecord(SpoolerHandle(printer), mode, false);
  if (!record) {
    if (record.failed != FetchStep::Memory) PrinterCallFailed(printer, record.error);
    return nullptr;
  }
  DEVMODEW* devMode = DevModeOf(record.block.Get(), mode);
  if (!devMode) {  // a printer without settings of its own
    PrinterCallSucceeded(printer);
    return nullptr;
  }
  // The device mode object keeps the whole spooler block alive.
  return PrinterCallResult(printer, DeviceModeAdoptInBlock(devMode, record.block.Release(),
                                                           static_cast<int32_t>(record.size)));
}

HostBoolean PrinterSetSettings(HostObject self, HostObject value, HostInteger mode) {
  PrinterData& printer = Printer(self);
  BeginPrinterCall(printer);
  auto* given = static_cast<DEVMODEW*>(DeviceModePointer(value));
  if (!given || !IsSettingsLevel(mode)) return false;
  SpoolerRecord record = FetchSettingsRecord(SpoolerHandle(printer), mode, false);
  if (!record) {
    if (record.failed == FetchStep::Size) PrinterCallFailed(printer, record.error);
    return false;
  }
  DevModeOf(record.block.Get(), mode) = given;
  if (mode == 2) static_cast<PRINTER_INFO_2W*>(record.block.Get())->pSecurityDescriptor = nullptr;
  return ReportPrinterCall(printer, SetPrinterW(SpoolerHandle(printer), mode,
                                                static_cast<BYTE*>(record.block.Get()), 0));
}

HostBoolean PrinterChangeSettings(HostObject self, HostObject value, HostInteger mode) {
  PrinterData& printer = Printer(self);
  BeginPrinterCall(printer);
  auto* changes = static_cast<const DEVMODEW*>(DeviceModePointer(value));
  if (!changes || !IsSettingsLevel(mode)) return false;
  HANDLE handle = SpoolerHandle(printer);
  SpoolerRecord record = FetchSettingsRecord(handle, mode, true);
  if (!record) {
    if (record.failed != FetchStep::Memory) PrinterCallFailed(printer, record.error);
    return false;
  }
  rbText name(printer.PrinterName);
  auto* device = const_cast<wchar_t*>(name.UTF16());
  if (RaiseIfFailed({&name})) return false;
  DEVMODEW*& target = DevModeOf(record.block.Get(), mode);
  OwnedBlock ownTarget;  // a target of this call's own
  if (!target) {
    LONG size = DocumentPropertiesW(nullptr, handle, device, nullptr, nullptr, 0);
    if (size <= 0) {
      PrinterCallFailed(printer, GetLastError());
      return false;
    }
    ownTarget.Reset(AllocBlock(int64_t{size} + kZeroTailBytes));
    if (!ownTarget) return false;
    auto* fresh = static_cast<DEVMODEW*>(ownTarget.Get());
    if (DocumentPropertiesW(nullptr, handle, device, fresh, nullptr, DM_OUT_BUFFER) != IDOK) {
      PrinterCallFailed(printer, GetLastError());
      return false;
    }
    target = fresh;
  }
  // Levels 8 and 9 take no device mode that lacks an orientation; the error stands as the
  // spooler left it.
  if (mode != 2 && !(target->dmFields & DM_ORIENTATION)) {
    PrinterCallFailed(printer, GetLastError());
    return false;
  }
  if (!ownTarget) {
    // The driver writes a whole device mode of its own size: one that the spooler stored
    // smaller moves into a block of the driver's size first.
    const LONG size = DocumentPropertiesW(nullptr, handle, device, nullptr, nullptr, 0);
    const LONG stored = LONG{target->dmSize} + target->dmDriverExtra;
    if (size > stored) {
      ownTarget.Reset(AllocBlock(int64_t{size} + kZeroTailBytes));
      if (!ownTarget) return false;
      std::memcpy(ownTarget.Get(), target, static_cast<size_t>(stored));
      target = static_cast<DEVMODEW*>(ownTarget.Get());
    }
  }
  MergeMarkedFields(changes, target);
  if (mode == 2) static_cast<PRINTER_INFO_2W*>(record.block.Get())->pSecurityDescriptor = nullptr;
  if (DocumentPropertiesW(nullptr, handle, device, target, target, DM_IN_BUFFER | DM_OUT_BUFFER) !=
          IDOK ||
      !SetPrinterW(handle, mode, static_cast<BYTE*>(record.block.Get()), 0)) {
    PrinterCallFailed(printer, GetLastError());
    return false;
  }
  // A window that is already hung would hold the caller for the whole time-out: skip it.
  SendMessageTimeoutW(HWND_BROADCAST, WM_DEVMODECHANGE, 0, reinterpret_cast<LPARAM>(device),
                      SMTO_NORMAL | SMTO_ABORTIFHUNG, 1000, nullptr);
  return true;
}
