// One owner of a spooler printer handle: ClosePrinter on every way out.
#pragma once

#include <windows.h>

#include "bridge/holders.h"

void ClosePrinterQuietly(HANDLE printer);
using PrinterHandle = Owned<HANDLE, &ClosePrinterQuietly>;

// OpenPrinterW; admin asks for PRINTER_ACCESS_ADMINISTER, otherwise no defaults are passed and
// the spooler grants its ordinary user access. Empty on failure, GetLastError() intact.
PrinterHandle OpenPrinterHandle(const wchar_t* name, bool admin);
