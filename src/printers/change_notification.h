// The spooler's change notifications: one holder for the handle of
// FindFirstPrinterChangeNotification, closed on every way out.
#pragma once

#include <windows.h>
#include <winspool.h>

#include "bridge/holders.h"

inline void CloseChangeNotification(HANDLE change) { FindClosePrinterChangeNotification(change); }
// FindFirstPrinterChangeNotification's none is INVALID_HANDLE_VALUE, not null.
inline HANDLE NoChangeNotification() { return INVALID_HANDLE_VALUE; }
using ChangeNotification = Owned<HANDLE, &CloseChangeNotification, &NoChangeNotification>;

// Changes of the kinds given of the printer or server behind the handle; empty where the
// spooler refuses them (Wine gives INVALID_HANDLE_VALUE for every handle, a spooler that
// fails otherwise may give null).
inline ChangeNotification ChangeNotificationFor(HANDLE printer, DWORD kinds, PRINTER_NOTIFY_OPTIONS* options = nullptr) {
  HANDLE change = FindFirstPrinterChangeNotification(printer, kinds, 0, options);
  return ChangeNotification(change ? change : NoChangeNotification());
}
