#include "printers/printer_settings.h"

#include <windows.h>
#include <winspool.h>

#include <cstring>

#include "bridge/rb_text.h"
#include "bridge/windows_outcome.h"
#include "devmode/device_mode.h"
#include "printers/driver_defaults.h"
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

Outcome<HostObject> PrinterGetSettings(PrinterData& printer, HostInteger mode) {
  if (!IsSettingsLevel(mode)) return kNotAttempted;
  SpoolerRecord record = FetchSettingsRecord(SpoolerHandle(printer), mode, false);
  if (!record) return FetchFailure(record);
  DEVMODEW* devMode = DevModeOf(record.block.Get(), mode);
  if (!devMode) return Success<HostObject>(nullptr);  // a printer without settings of its own
  // The device mode object keeps the whole spooler block alive.
  return MadeResult(DeviceModeAdoptInBlock(devMode, record.block.Release(), static_cast<int32_t>(record.size)));
}

Outcome<HostBoolean> PrinterSetSettings(PrinterData& printer, HostObject value, HostInteger mode) {
  auto* given = static_cast<DEVMODEW*>(DeviceModePointer(value));
  if (!given || !IsSettingsLevel(mode)) return kNotAttempted;
  SpoolerRecord record = FetchSettingsRecord(SpoolerHandle(printer), mode, false);
  if (!record) return FetchFailure(record);
  DevModeOf(record.block.Get(), mode) = given;
  if (mode == 2) static_cast<PRINTER_INFO_2W*>(record.block.Get())->pSecurityDescriptor = nullptr;
  return CallResult(SetPrinterW(SpoolerHandle(printer), mode, static_cast<BYTE*>(record.block.Get()), 0));
}

Outcome<HostBoolean> PrinterChangeSettings(PrinterData& printer, HostObject value, HostInteger mode) {
  auto* changes = static_cast<const DEVMODEW*>(DeviceModePointer(value));
  if (!changes || !IsSettingsLevel(mode)) return kNotAttempted;
  HANDLE handle = SpoolerHandle(printer);
  SpoolerRecord record = FetchSettingsRecord(handle, mode, true);
  if (!record) return FetchFailure(record);
  rbText name(printer.PrinterName);
  auto* device = const_cast<wchar_t*>(name.UTF16());
  if (RaiseIfFailed({&name})) return kRaised;
  DEVMODEW*& target = DevModeOf(record.block.Get(), mode);
  OwnedBlock ownTarget;  // a target of this call's own
  if (!target) {
    DriverDefaults driver(handle, device);
    const Outcome<DEVMODEW*> defaults = driver.Fetch();
    if (defaults.ended != Ended::Succeeded) return FailureOf(defaults);
    ownTarget.Reset(driver.Release());
    target = defaults.value;
  }
  // Levels 8 and 9 take no device mode that lacks an orientation; the error stands as the
  // spooler left it.
  if (mode != 2 && !(target->dmFields & DM_ORIENTATION)) return LastWindowsError();
  if (!ownTarget) {
    // The driver writes a whole device mode of its own size: one that the spooler stored
    // smaller moves into a block of the driver's size first.
    DriverDefaults driver(handle, device);
    const LONG stored = LONG{target->dmSize} + target->dmDriverExtra;
    if (driver.Size() > stored) {
      const Outcome<DEVMODEW*> room = driver.Room();
      if (room.ended != Ended::Succeeded) return FailureOf(room);
      ownTarget.Reset(driver.Release());
      std::memcpy(room.value, target, static_cast<size_t>(stored));
      target = room.value;
    }
  }
  MergeMarkedFields(changes, target);
  if (mode == 2) static_cast<PRINTER_INFO_2W*>(record.block.Get())->pSecurityDescriptor = nullptr;
  if (DocumentPropertiesW(nullptr, handle, device, target, target, DM_IN_BUFFER | DM_OUT_BUFFER) != IDOK ||
      !SetPrinterW(handle, mode, static_cast<BYTE*>(record.block.Get()), 0))
    return LastWindowsError();
  // A window that is already hung would hold the caller for the whole time-out: skip it.
  SendMessageTimeoutW(HWND_BROADCAST, WM_DEVMODECHANGE, 0, reinterpret_cast<LPARAM>(device),
                      SMTO_NORMAL | SMTO_ABORTIFHUNG, 1000, nullptr);
  return UnreportedSuccess<HostBoolean>(true);
}
