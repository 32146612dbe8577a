// WindowsGraphicsInfoZRQ: a snapshot of one device context's capabilities.
#pragma once

#include <windows.h>

#include "bridge/call_boundary.h"
#include "graphics/device_caps.h"
#include "runtime/class_descriptor.h"

inline constexpr char kGraphicsInfoClassName[] = "WindowsGraphicsInfoZRQ";
extern ClassDescriptor GraphicsInfoClass;

// Without an error property: memory that runs out raises.
struct GraphicsInfoCalls : CallsOf<GraphicsInfoData, GraphicsInfoClass, QuietEndings> {};
GraphicsInfoCalls CallPolicy(GraphicsInfoData*);

// All capabilities of the DC, exactly as GetDeviceCaps answers them.
void FillGraphicsInfo(GraphicsInfoData& info, HDC dc);

// The extension method on Graphics: a new snapshot of its DC, nil when it has none.
Outcome<HostObject> WindowsGraphicsInfoZRQ(HostObject graphics);
