// Outcomes of Windows calls: the error GetLastError gives right after the call that failed.
#pragma once

#include <windows.h>

#include "bridge/outcome.h"

inline Failure LastWindowsError() { return WindowsError(GetLastError()); }

// The outcome of a Windows call that returns a BOOL; made right after that call.
inline Outcome<HostBoolean> CallResult(BOOL succeeded) {
  if (!succeeded) return LastWindowsError();
  return Success<HostBoolean>(true);
}
