// A device context on a printer, made with CreateDCW from the printer's name for asking its
// driver, and deleted on every way out.
#pragma once

#include <windows.h>

#include "bridge/rb_text.h"

class CreatedDC {
 public:
  // When the name cannot be read, that is raised and no DC is made.
  explicit CreatedDC(HostString printerName)
      : name_(printerName), device_(name_.UTF16()), raised_(RaiseIfFailed({&name_})),
        dc_(raised_ ? nullptr : CreateDCW(nullptr, device_, nullptr, nullptr)) {}
  ~CreatedDC() {
    if (dc_) DeleteDC(dc_);
  }
  CreatedDC(const CreatedDC&) = delete;
  CreatedDC& operator=(const CreatedDC&) = delete;

  // Whether the name could not be read; otherwise a null DC is CreateDCW's failure.
  bool Raised() const { return raised_; }
  HDC DC() const { return dc_; }

 private:
  rbText name_;
  const wchar_t* device_;
  bool raised_;
  HDC dc_;
};
