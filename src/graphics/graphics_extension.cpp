/*
 * Adds device mode, page and capability methods to the host's Graphics class. The borrowed DC sits
 * in a local XojoGraphicsDC, so each return path hands it back, and a missing DC yields false
 * instead of an exception.
 */
#include "graphics/graphics_extension.h"

#include <iterator>

#include "devmode/device_mode.h"
#include "graphics/graphics_dc.h"
#include "graphics/graphics_info.h"
#include "runtime/class_table.h"

// The DC that ResetDCW gives is the Graphics' own under another setting; it is not kept.
HostBoolean WinApplyDevModeZRQ(HostObject graphics, HostObject devMode) {
  XojoGraphicsDC dc(graphics);
  if (!dc.DC()) return false;
  auto* record = static_cast<const DEVMODEW*>(DeviceModePointer(devMode));
  return record && ResetDCW(dc.DC(), record);
}

// StartPage answers above zero on success, so zero and negative answers both become false.
HostBoolean WinStartPageZRQ(HostObject graphics) {
  XojoGraphicsDC dc(graphics);
  return dc.DC() && StartPage(dc.DC()) > 0;
}

HostBoolean WinEndPageZRQ(HostObject graphics) {
  XojoGraphicsDC dc(graphics);
  return dc.DC() && EndPage(dc.DC()) > 0;
}

namespace {

const MethodMember methods[] = {
    MethodEntry(WinApplyDevModeZRQ, "WinApplyDevModeZRQ(devmode as WindowsDeviceModeZRQ) as boolean"),
    MethodEntry(WinEndPageZRQ, "WinEndPageZRQ as boolean"),
    MethodEntry(WinStartPageZRQ, "WinStartPageZRQ as boolean"),
    MethodEntry(WindowsGraphicsInfoZRQ, "WindowsGraphicsInfoZRQ as WindowsGraphicsInfoZRQ"),
};

}  // namespace

// No data size or constructor is given, as the descriptor extends an existing class and goes
// through RegisterDescribedExtension.
ClassDescriptor GraphicsExtension = {
    .name = "Graphics",
    .methods = methods,
};
