// WindowsGraphicsDeviceContextZRQ: keeps the device context behind a Graphics, a Picture, a
// window or a control until it is closed or dies.
#pragma once

#include <windows.h>

#include <cstddef>

#include "runtime/definitions.h"

inline constexpr char kGraphicsDeviceContextClassName[] = "WindowsGraphicsDeviceContextZRQ";
extern ClassDefinition GraphicsDeviceContextClass;

// Instance data, in this order. At most one release flag is set.
struct GraphicsDeviceContextFields {
  HDC handle;           // host property Handle
  HWND WindowHandle;    // the window the DC was taken from with GetDC
  HostObject graphics;  // host property Graphics; locked while its DC is held
  bool ReleaseGraphicsDC;
  bool ReleaseWindowDC;
};
static_assert(offsetof(GraphicsDeviceContextFields, graphics) == 8);
static_assert(offsetof(GraphicsDeviceContextFields, ReleaseWindowDC) == 13);
static_assert(sizeof(GraphicsDeviceContextFields) == 16);
