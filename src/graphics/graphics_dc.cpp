#include "graphics/graphics_dc.h"

#include "runtime/debug_log.h"
#include "runtime/host_functions.h"
#include "runtime/plugin_state.h"

XojoGraphicsDC::XojoGraphicsDC(HostObject graphics) : graphics_(graphics) {
  if (DebugEnabled) DebugLogMessage("XojoGraphicsDC::XojoGraphicsDC");
  // The binders never hand the runtime a nil Graphics (it reads through the handle): nil is
  // taken as a Graphics without a DC.
  REALLockObject(graphics_);
  HDC dc = static_cast<HDC>(REALGraphicsDC(graphics_));
  if (DebugEnabled) DebugLogPointers("DC Handle", dc);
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
  REALUnlockObject(graphics_);
  graphics_ = nullptr;
}
