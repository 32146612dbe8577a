// A top-level window of the test program that records the WM_DEVMODECHANGE broadcasts it gets.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

class DevModeChangeListener {
 public:
  DevModeChangeListener();
  ~DevModeChangeListener();
  DevModeChangeListener(const DevModeChangeListener&) = delete;
  DevModeChangeListener& operator=(const DevModeChangeListener&) = delete;

  // Null without a display.
  HWND Window() const { return window_; }
  // The device names the broadcasts carried, in order.
  const std::vector<std::wstring>& Changes() const { return changes_; }

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  HWND window_ = nullptr;
  std::vector<std::wstring> changes_;
};
