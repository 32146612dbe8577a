// Device contexts borrowed for the length of one call.
#pragma once

#include <windows.h>

#include "bridge/holders.h"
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
struct WindowDCValue {
  HWND window;
  HDC dc;
  bool operator==(const WindowDCValue&) const = default;
};
inline void ReleaseWindowDCValue(WindowDCValue value) { ReleaseDC(value.window, value.dc); }
using WindowDC = Owned<WindowDCValue, &ReleaseWindowDCValue>;

// Empty when GetDC fails.
inline WindowDC WindowDCOf(HWND window) {
  HDC dc = GetDC(window);
  return WindowDC(dc ? WindowDCValue{window, dc} : WindowDCValue{});
}
