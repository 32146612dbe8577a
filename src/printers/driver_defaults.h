// A printer driver's own device mode, as DocumentPropertiesW gives it: first its size, then a
// zero-filled block of that size, then the driver's defaults in that block. The settings, the
// driver dialogs and the capabilities' Check all start from it.
#pragma once

#include <windows.h>

#include "bridge/outcome.h"
#include "runtime/blocks.h"

class DriverDefaults {
 public:
  // Asks the driver of the printer behind the handle how large its device mode is.
  DriverDefaults(HANDLE printer, const wchar_t* name);
  DriverDefaults(const DriverDefaults&) = delete;
  DriverDefaults& operator=(const DriverDefaults&) = delete;

  // The driver's answer: the bytes of its device mode, 0 or less when it cannot say.
  LONG Size() const { return size_; }
  // A zero-filled block of the driver's size with kZeroTailBytes behind it; the size query's
  // error when the driver gave no size, memory when there is no block.
  Outcome<DEVMODEW*> Room();
  // That block holding the driver's defaults (DM_OUT_BUFFER).
  Outcome<DEVMODEW*> Fetch();
  // Hands the block on.
  void* Release() { return block_.Release(); }

 private:
  HANDLE printer_;
  wchar_t* name_;
  LONG size_;
  DWORD sizeError_;
  OwnedBlock block_;
};
