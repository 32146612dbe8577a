#include "graphics/graphics_extension.h"

#include <iterator>

#include "graphics/graphics_dc.h"
#include "graphics/graphics_info.h"
#include "runtime/instance_data.h"

HostBoolean WinStartPageZRQ(HostObject graphics) {
  XojoGraphicsDC dc(graphics);
  return dc.DC() && StartPage(dc.DC()) > 0;
}

HostBoolean WinEndPageZRQ(HostObject graphics) {
  XojoGraphicsDC dc(graphics);
  return dc.DC() && EndPage(dc.DC()) > 0;
}

namespace {

MethodDefinition methods[] = {
    {.function = Routine(WinEndPageZRQ), .declaration = "WinEndPageZRQ as boolean"},
    {.function = Routine(WinStartPageZRQ), .declaration = "WinStartPageZRQ as boolean"},
    {.function = Routine(WindowsGraphicsInfoZRQ), .declaration = "WindowsGraphicsInfoZRQ as WindowsGraphicsInfoZRQ"},
};

}  // namespace

ClassExtensionDefinition GraphicsExtension = {
    .version = kCurrentREALControlVersion,
    .name = "Graphics",
    .methods = methods,
    .methodCount = std::size(methods),
};
