/*
 * Starts or ends a page on a Graphics' borrowed DC, with true only when GDI answers above zero.
 */
#include "graphics/page_methods.h"

#include "graphics/graphics_dc.h"

HostBoolean WinStartPageZRQ(HostObject graphics) {
  XojoGraphicsDC dc(graphics);
  return dc.DC() && StartPage(dc.DC()) > 0;
}

HostBoolean WinEndPageZRQ(HostObject graphics) {
  XojoGraphicsDC dc(graphics);
  return dc.DC() && EndPage(dc.DC()) > 0;
}
