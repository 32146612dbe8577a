// The methods that the plug-in adds to the host's Graphics class. Each takes the Graphics it
// is called on, borrows its DC for the call, and raises nothing but for memory.
#pragma once

#include "bridge/outcome.h"
#include "runtime/class_descriptor.h"

extern ClassDescriptor GraphicsExtension;

Outcome<HostBoolean> WinApplyDevModeZRQ(HostObject graphics, HostObject devMode);
Outcome<HostBoolean> WinStartPageZRQ(HostObject graphics);
Outcome<HostBoolean> WinEndPageZRQ(HostObject graphics);
