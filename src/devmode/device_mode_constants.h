// The constants of the device mode class: the Windows SDK's DEVMODE values under their SDK
// names, as declarations in the host language. Free of windows.h.
#pragma once

#include <cstddef>

inline constexpr size_t kDeviceModeConstantCount = 206;
extern const char* const kDeviceModeConstantDeclarations[kDeviceModeConstantCount];
