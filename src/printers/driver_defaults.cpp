#include "printers/driver_defaults.h"

#include <winspool.h>

#include "bridge/windows_outcome.h"

DriverDefaults::DriverDefaults(HANDLE printer, const wchar_t* name)
    : printer_(printer), name_(const_cast<wchar_t*>(name)),
      size_(DocumentPropertiesW(nullptr, printer, name_, nullptr, nullptr, 0)),
      sizeError_(size_ > 0 ? 0 : GetLastError()) {}

Outcome<DEVMODEW*> DriverDefaults::Room() {
  if (size_ <= 0) return WindowsError(sizeError_);
  if (!block_) block_.Reset(AllocBlock(int64_t{size_} + kZeroTailBytes));
  if (!block_) return kOutOfMemory;
  return Success(block_.Get<DEVMODEW>());
}

Outcome<DEVMODEW*> DriverDefaults::Fetch() {
  Outcome<DEVMODEW*> room = Room();
  if (room.ended != Ended::Succeeded) return room;
  if (DocumentPropertiesW(nullptr, printer_, name_, room.value, nullptr, DM_OUT_BUFFER) != IDOK)
    return LastWindowsError();
  return room;
}
