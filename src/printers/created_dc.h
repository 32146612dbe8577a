// A device context made with CreateDCW, deleted on every way out.
#pragma once

#include <windows.h>

class CreatedDC {
 public:
  explicit CreatedDC(HDC dc) : dc_(dc) {}
  ~CreatedDC() {
    if (dc_) DeleteDC(dc_);
  }
  CreatedDC(const CreatedDC&) = delete;
  CreatedDC& operator=(const CreatedDC&) = delete;

  HDC DC() const { return dc_; }

 private:
  HDC dc_;
};
