// The capabilities that a WindowsGraphicsInfoZRQ snapshot keeps, each with the GetDeviceCaps
// index it is read with and its instance field. Free of windows.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "runtime/host_types.h"

// The instance data of WindowsGraphicsInfoZRQ: one field per capability, each the signed 32-bit
// value GetDeviceCaps gives, widened to the host's Integer.
struct GraphicsInfoData {
  HostInteger DriverVersion, Technology, SizeX, SizeY, ResolutionX, ResolutionY, BitsPerPixel, Planes,
      BrushesCount, PenCount, MakersCount, FontCount, ColorCount, AspectX, AspectY, AspectXY, LogPixelsX,
      LogPixelsY, PhysicalWidth, PhysicalHeight, PhysicalOffsetX, PhysicalOffsetY, ScalingFactorX,
      ScalingFactorY, VRefresh, DesktopResolutionX, DesktopResolutionY;
};

struct DeviceCapability {
  const char* property;
  int32_t index;
  HostInteger GraphicsInfoData::*field;
};

inline constexpr DeviceCapability kDeviceCapabilities[] = {
    {"DriverVersion", 0, &GraphicsInfoData::DriverVersion},
    {"Technology", 2, &GraphicsInfoData::Technology},
    {"SizeX", 4, &GraphicsInfoData::SizeX},
    {"SizeY", 6, &GraphicsInfoData::SizeY},
    {"ResolutionX", 8, &GraphicsInfoData::ResolutionX},
    {"ResolutionY", 10, &GraphicsInfoData::ResolutionY},
    {"BitsPerPixel", 12, &GraphicsInfoData::BitsPerPixel},
    {"Planes", 14, &GraphicsInfoData::Planes},
    {"BrushesCount", 16, &GraphicsInfoData::BrushesCount},
    {"PenCount", 18, &GraphicsInfoData::PenCount},
    {"MakersCount", 20, &GraphicsInfoData::MakersCount},
    {"FontCount", 22, &GraphicsInfoData::FontCount},
    {"ColorCount", 24, &GraphicsInfoData::ColorCount},
    {"AspectX", 40, &GraphicsInfoData::AspectX},
    {"AspectY", 42, &GraphicsInfoData::AspectY},
    {"AspectXY", 44, &GraphicsInfoData::AspectXY},
    {"LogPixelsX", 88, &GraphicsInfoData::LogPixelsX},
    {"LogPixelsY", 90, &GraphicsInfoData::LogPixelsY},
    {"PhysicalWidth", 110, &GraphicsInfoData::PhysicalWidth},
    {"PhysicalHeight", 111, &GraphicsInfoData::PhysicalHeight},
    {"PhysicalOffsetX", 112, &GraphicsInfoData::PhysicalOffsetX},
    {"PhysicalOffsetY", 113, &GraphicsInfoData::PhysicalOffsetY},
    {"ScalingFactorX", 114, &GraphicsInfoData::ScalingFactorX},
    {"ScalingFactorY", 115, &GraphicsInfoData::ScalingFactorY},
    {"VRefresh", 116, &GraphicsInfoData::VRefresh},
    // The SDK numbers the vertical desktop resolution first.
    {"DesktopResolutionX", 118, &GraphicsInfoData::DesktopResolutionX},
    {"DesktopResolutionY", 117, &GraphicsInfoData::DesktopResolutionY},
};
inline constexpr size_t kDeviceCapabilityCount = std::size(kDeviceCapabilities);
static_assert(kDeviceCapabilityCount == 27);
static_assert(sizeof(GraphicsInfoData) == kDeviceCapabilityCount * sizeof(HostInteger));
