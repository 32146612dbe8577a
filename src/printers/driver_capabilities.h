// Questions to a printer's driver through DeviceCapabilitiesW, for one printer, port and device
// mode. No device context is made for any of them.
#pragma once

#include <windows.h>

#include <cstddef>

#include "bridge/holders.h"

// The entries of one list, in a block of the call's own.
struct DriverList {
  OwnedBlock block;
  size_t count = 0;

  template <typename T>
  const T* As() const { return block.Get<const T>(); }
};

class DriverCapabilities {
 public:
  // The texts and the record stay the caller's and must outlive this.
  DriverCapabilities(const wchar_t* device, const wchar_t* port, const DEVMODEW* devMode)
      : device_(device), port_(port), devMode_(devMode) {}

  // The driver's number; -1 when it gives none.
  LONG Number(WORD capability);
  // A list of entrySize-byte entries; empty when the driver gives none.
  DriverList List(WORD capability, size_t entrySize);
  // The Windows error of the first question that failed with one; 0 when none did.
  DWORD Error() const { return error_; }
  // Whether a list was left empty because its block could not be allocated.
  bool OutOfMemory() const { return outOfMemory_; }

 private:
  LONG Ask(WORD capability, void* output);

  const wchar_t* device_;
  const wchar_t* port_;
  const DEVMODEW* devMode_;
  DWORD error_ = 0;
  bool outOfMemory_ = false;
};
