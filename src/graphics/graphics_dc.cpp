/*
 * Brackets one call's use of a Graphics' device context: the constructor locks the object and asks
 * the host for its DC, and the destructor undoes both in reverse order.
 */
#include "graphics/graphics_dc.h"

#include "runtime/debug_log.h"
#include "runtime/host_functions.h"
#include "runtime/plugin_state.h"

XojoGraphicsDC::XojoGraphicsDC(HostObject graphics) : graphics_(graphics) {
  if (DebugEnabled) DebugLogMessage("XojoGraphicsDC::XojoGraphicsDC");
  if (graphics_) REALLockObject(graphics_);
  // Asked even for nil: the host decides what a nil Graphics has.
  HDC dc = static_cast<HDC>(REALGraphicsDC(graphics_));
  if (DebugEnabled) DebugLogPointers("DC Handle", dc);
  // The flag is set only for a DC that was really obtained; after a null answer the destructor
  // just unlocks.
  if (dc) {
    dc_ = dc;
    MustRelease = true;
  }
}

XojoGraphicsDC::~XojoGraphicsDC() {
  if (DebugEnabled) DebugLogMessage("XojoGraphicsDC::~XojoGraphicsDC");
  dc_ = nullptr;
  if (MustRelease) {
    if (DebugEnabled) DebugLogMessage("REALGraphicsReleaseDC...");
    REALGraphicsReleaseDC(graphics_);
  }
  MustRelease = false;
  if (graphics_) {
    REALUnlockObject(graphics_);
    graphics_ = nullptr;
  }
}
