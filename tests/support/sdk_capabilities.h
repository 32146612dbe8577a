// The capability properties of WindowsGraphicsInfoZRQ in their order, each with the index that
// the Windows SDK headers name for it: the tests' own account, not the plug-in's table.
#pragma once

#include <windows.h>

#include <iterator>
#include <utility>

inline constexpr std::pair<const char*, int> kSdkCapabilities[] = {
    {"DriverVersion", DRIVERVERSION}, {"Technology", TECHNOLOGY}, {"SizeX", HORZSIZE},
    {"SizeY", VERTSIZE}, {"ResolutionX", HORZRES}, {"ResolutionY", VERTRES},
    {"BitsPerPixel", BITSPIXEL}, {"Planes", PLANES}, {"BrushesCount", NUMBRUSHES},
    {"PenCount", NUMPENS}, {"MakersCount", NUMMARKERS}, {"FontCount", NUMFONTS},
    {"ColorCount", NUMCOLORS}, {"AspectX", ASPECTX}, {"AspectY", ASPECTY},
    {"AspectXY", ASPECTXY}, {"LogPixelsX", LOGPIXELSX}, {"LogPixelsY", LOGPIXELSY},
    {"PhysicalWidth", PHYSICALWIDTH}, {"PhysicalHeight", PHYSICALHEIGHT},
    {"PhysicalOffsetX", PHYSICALOFFSETX}, {"PhysicalOffsetY", PHYSICALOFFSETY},
    {"ScalingFactorX", SCALINGFACTORX}, {"ScalingFactorY", SCALINGFACTORY},
    {"VRefresh", VREFRESH}, {"DesktopResolutionX", DESKTOPHORZRES},
    {"DesktopResolutionY", DESKTOPVERTRES}};
static_assert(std::size(kSdkCapabilities) == 27);
