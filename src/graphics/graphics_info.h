// WindowsGraphicsInfoZRQ: a snapshot of one device context's capabilities.
#pragma once

#include <windows.h>

#include "graphics/device_caps.h"

// All capabilities of the DC, exactly as GetDeviceCaps answers them.
void FillGraphicsInfo(GraphicsInfoData& info, HDC dc);
