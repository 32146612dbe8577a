/*
 * Opens spooler printer handles and closes them for their owner; closing clears the stored handle,
 * so a second Close does nothing.
 */
#include "printers/printer_handle.h"

#include <winspool.h>

PrinterHandle& PrinterHandle::operator=(PrinterHandle&& other) noexcept {
  // Without this test a self-move would close the handle and leave the object empty.
  if (this != &other) {
    Close();
    handle_ = other.Release();
  }
  return *this;
}

PrinterHandle PrinterHandle::Open(const wchar_t* name, bool admin) {
  PRINTER_DEFAULTSW adminAccess{nullptr, nullptr, PRINTER_ACCESS_ADMINISTER};
  HANDLE handle = nullptr;
  if (!OpenPrinterW(const_cast<wchar_t*>(name), &handle, admin ? &adminAccess : nullptr))
    return PrinterHandle();
  return PrinterHandle(handle);
}

void PrinterHandle::Close() {
  if (handle_) ClosePrinter(handle_);
  handle_ = nullptr;
}
