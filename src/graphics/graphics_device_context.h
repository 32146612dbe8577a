// WindowsGraphicsDeviceContextZRQ: keeps the device context behind a Graphics, a Picture, a
// window or a control until it is closed or dies.
#pragma once

#include <windows.h>

#include <cstddef>

#include "bridge/call_boundary.h"
#include "runtime/class_descriptor.h"

inline constexpr char kGraphicsDeviceContextClassName[] = "WindowsGraphicsDeviceContextZRQ";
extern ClassDescriptor GraphicsDeviceContextClass;

// Instance data, in this order. At most one release flag is set.
struct GraphicsDeviceContextFields {
  HDC handle;           // host property Handle
  HWND WindowHandle;    // the window the DC was taken from with GetDC
  HostObject graphics;  // host property Graphics; locked while its DC is held
  bool ReleaseGraphicsDC;
  bool ReleaseWindowDC;
};
// Handle is a whole HDC behind the standard accessor: an Integer of 8 bytes on x86-64.
static_assert(sizeof(HDC) == sizeof(HostInteger));
static_assert(offsetof(GraphicsDeviceContextFields, graphics) == ByArch(8, 16));
static_assert(offsetof(GraphicsDeviceContextFields, ReleaseWindowDC) == ByArch(13, 25));
static_assert(sizeof(GraphicsDeviceContextFields) == ByArch(16, 32));

// Without an error property: memory that runs out raises.
struct GraphicsDeviceContextCalls
    : CallsOf<GraphicsDeviceContextFields, GraphicsDeviceContextClass, QuietEndings> {};
GraphicsDeviceContextCalls CallPolicy(GraphicsDeviceContextFields*);
