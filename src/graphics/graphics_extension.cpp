#include "graphics/graphics_extension.h"

#include <iterator>

#include "bridge/call_boundary.h"
#include "bridge/windows_outcome.h"
#include "devmode/device_mode.h"
#include "graphics/graphics_dc.h"
#include "graphics/graphics_info.h"

// The DC that ResetDCW gives is the Graphics' own under another setting; it is not kept.
Outcome<HostBoolean> WinApplyDevModeZRQ(HostObject graphics, HostObject devMode) {
  XojoGraphicsDC dc(graphics);
  if (!dc.DC()) return kNotAttempted;
  auto* record = static_cast<const DEVMODEW*>(DeviceModePointer(devMode));
  if (!record) return kNotAttempted;
  if (!ResetDCW(dc.DC(), record)) return LastWindowsError();
  return Success<HostBoolean>(true);
}

namespace {

// StartPage and EndPage answer 0 or less when the driver refuses the page.
Outcome<HostBoolean> PageResult(int answer) {
  if (answer <= 0) return LastWindowsError();
  return Success<HostBoolean>(true);
}

}  // namespace

Outcome<HostBoolean> WinStartPageZRQ(HostObject graphics) {
  XojoGraphicsDC dc(graphics);
  if (!dc.DC()) return kNotAttempted;
  return PageResult(StartPage(dc.DC()));
}

Outcome<HostBoolean> WinEndPageZRQ(HostObject graphics) {
  XojoGraphicsDC dc(graphics);
  if (!dc.DC()) return kNotAttempted;
  return PageResult(EndPage(dc.DC()));
}

namespace {

const MethodMember methods[] = {
    Method<&WinApplyDevModeZRQ>("WinApplyDevModeZRQ(devmode as WindowsDeviceModeZRQ) as boolean"),
    Method<&WinEndPageZRQ>("WinEndPageZRQ as boolean"),
    Method<&WinStartPageZRQ>("WinStartPageZRQ as boolean"),
    Method<&WindowsGraphicsInfoZRQ>("WindowsGraphicsInfoZRQ as WindowsGraphicsInfoZRQ"),
};

}  // namespace

// No data size or constructor is given, as the descriptor extends an existing class and goes
// through RegisterDescribedExtension.
ClassDescriptor GraphicsExtension = {
    .name = "Graphics",
    .methods = methods,
};
