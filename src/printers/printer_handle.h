// One owner of a spooler printer handle: ClosePrinter on every way out.
#pragma once

#include <windows.h>

class PrinterHandle {
 public:
  PrinterHandle() = default;
  explicit PrinterHandle(HANDLE handle) : handle_(handle) {}
  PrinterHandle(PrinterHandle&& other) noexcept : handle_(other.Release()) {}
  PrinterHandle& operator=(PrinterHandle&& other) noexcept;
  PrinterHandle(const PrinterHandle&) = delete;
  PrinterHandle& operator=(const PrinterHandle&) = delete;
  ~PrinterHandle() { Close(); }

  // OpenPrinterW; admin asks for PRINTER_ACCESS_ADMINISTER, otherwise no defaults are passed
  // and the spooler grants its ordinary user access. Empty on failure, GetLastError() intact.
  static PrinterHandle Open(const wchar_t* name, bool admin);

  HANDLE Get() const { return handle_; }
  explicit operator bool() const { return handle_ != nullptr; }
  // Ownership passes to the caller.
  HANDLE Release() {
    HANDLE handle = handle_;
    handle_ = nullptr;
    return handle;
  }

 private:
  void Close();
  HANDLE handle_ = nullptr;
};
