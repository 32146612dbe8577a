// The spooler's change notifications: one holder for the handle of
// FindFirstPrinterChangeNotification, closed on every way out.
#pragma once

#include <windows.h>
#include <winspool.h>

#include "bridge/holders.h"

inline void CloseChangeNotification(HANDLE change) { FindClosePrinterChangeNotification(change); }
using ChangeNotification = Owned<HANDLE, &CloseChangeNotification>;

// Changes of the kinds given of the printer or server behind the handle; empty where the
// spooler refuses them (Wine gives INVALID_HANDLE_VALUE for every handle).
inline ChangeNotification ChangeNotificationFor(HANDLE printer, DWORD kinds, PRINTER_NOTIFY_OPTIONS* options = nullptr) {
  HANDLE change = FindFirstPrinterChangeNotification(printer, kinds, 0, options);
  return ChangeNotification(change == INVALID_HANDLE_VALUE ? nullptr : change);
}
