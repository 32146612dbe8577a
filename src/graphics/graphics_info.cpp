#include "graphics/graphics_info.h"

void FillGraphicsInfo(GraphicsInfoData& info, HDC dc) {
  for (size_t i = 0; i < kDeviceCapabilityCount; ++i)
    info.values[i] = GetDeviceCaps(dc, kDeviceCapabilities[i].index);
}
