// The capabilities that a WindowsGraphicsInfoZRQ snapshot keeps, in the order of its
// instance fields, each with the GetDeviceCaps index it is read with. Free of windows.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "runtime/host_types.h"

struct DeviceCapability {
  const char* property;
  int32_t index;
};

inline constexpr DeviceCapability kDeviceCapabilities[] = {
    {"DriverVersion", 0},      {"Technology", 2},        {"SizeX", 4},
    {"SizeY", 6},              {"ResolutionX", 8},       {"ResolutionY", 10},
    {"BitsPerPixel", 12},      {"Planes", 14},           {"BrushesCount", 16},
    {"PenCount", 18},          {"MakersCount", 20},      {"FontCount", 22},
    {"ColorCount", 24},        {"AspectX", 40},          {"AspectY", 42},
    {"AspectXY", 44},          {"LogPixelsX", 88},       {"LogPixelsY", 90},
    {"PhysicalWidth", 110},    {"PhysicalHeight", 111},  {"PhysicalOffsetX", 112},
    {"PhysicalOffsetY", 113},  {"ScalingFactorX", 114},  {"ScalingFactorY", 115},
    {"VRefresh", 116},
    // The SDK numbers the vertical desktop resolution first.
    {"DesktopResolutionX", 118}, {"DesktopResolutionY", 117},
};
inline constexpr size_t kDeviceCapabilityCount = std::size(kDeviceCapabilities);
static_assert(kDeviceCapabilityCount == 27);

// The instance data of WindowsGraphicsInfoZRQ: one signed 32-bit field per capability.
struct GraphicsInfoData {
  HostInteger values[kDeviceCapabilityCount];
};
static_assert(sizeof(GraphicsInfoData) == kDeviceCapabilityCount * sizeof(HostInteger));
