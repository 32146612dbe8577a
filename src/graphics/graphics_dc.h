// Device contexts borrowed for the length of one call.
#pragma once

#include <windows.h>

#include "runtime/host_types.h"

// The device context of one host Graphics (which may be nil), taken with REALGraphicsDC
// while the Graphics is locked, and given back before the lock.
class XojoGraphicsDC {
 public:
  explicit XojoGraphicsDC(HostObject graphics);
  ~XojoGraphicsDC();
  XojoGraphicsDC(const XojoGraphicsDC&) = delete;
  XojoGraphicsDC& operator=(const XojoGraphicsDC&) = delete;

  // Null when the host gave none.
  HDC DC() const { return dc_; }

 private:
  HostObject graphics_ = nullptr;
  HDC dc_ = nullptr;
  bool MustRelease = false;
};

// The client-area DC of a window (null: the screen), released on the same window.
class WindowDC {
 public:
  explicit WindowDC(HWND window) : window_(window), dc_(GetDC(window)) {}
  ~WindowDC() {
    if (dc_) ReleaseDC(window_, dc_);
  }
  WindowDC(const WindowDC&) = delete;
  WindowDC& operator=(const WindowDC&) = delete;

  HDC DC() const { return dc_; }

 private:
  HWND window_;
  HDC dc_;
};
