#include "printers/printer_handle.h"

#include <winspool.h>

void ClosePrinterQuietly(HANDLE printer) { ClosePrinter(printer); }

PrinterHandle OpenPrinterHandle(const wchar_t* name, bool admin) {
  PRINTER_DEFAULTSW adminAccess{nullptr, nullptr, PRINTER_ACCESS_ADMINISTER};
  HANDLE handle = nullptr;
  if (!OpenPrinterW(const_cast<wchar_t*>(name), &handle, admin ? &adminAccess : nullptr)) return PrinterHandle();
  return PrinterHandle(handle);
}
