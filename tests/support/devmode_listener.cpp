/*
 * Creates a hidden top-level window whose procedure appends the text of each WM_DEVMODECHANGE to
 * changes_. The object travels through the last argument of CreateWindowExW into the window's user
 * data, where the static procedure finds it again for later messages.
 */
#include "devmode_listener.h"

namespace {
const wchar_t kClassName[] = L"ZRQDevModeChangeListener";
}

DevModeChangeListener::DevModeChangeListener() {
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = &Procedure;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = kClassName;
  RegisterClassW(&windowClass);  // fails harmlessly when already registered
  // It has no parent because broadcasts go to top-level windows; a message-only window would miss
  // them.
  window_ = CreateWindowExW(0, kClassName, L"listener", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100,
                            nullptr, nullptr, windowClass.hInstance, this);
}

DevModeChangeListener::~DevModeChangeListener() {
  if (window_) DestroyWindow(window_);
}

LRESULT CALLBACK DevModeChangeListener::Procedure(HWND window, UINT message, WPARAM wParam,
                                                   LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  // Null for messages that precede WM_NCCREATE, such as WM_GETMINMAXINFO, hence the check below.
  auto* self = reinterpret_cast<DevModeChangeListener*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (message == WM_DEVMODECHANGE && self)
    self->changes_.push_back(lParam ? reinterpret_cast<const wchar_t*>(lParam) : L"");
  return DefWindowProcW(window, message, wParam, lParam);
}
