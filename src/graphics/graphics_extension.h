// The methods that the plug-in adds to the host's Graphics class. Each takes the Graphics it
// is called on, borrows its DC for the call, and never raises.
#pragma once

#include "runtime/class_descriptor.h"

extern ClassDescriptor GraphicsExtension;

HostBoolean WinApplyDevModeZRQ(HostObject graphics, HostObject devMode);
HostBoolean WinStartPageZRQ(HostObject graphics);
HostBoolean WinEndPageZRQ(HostObject graphics);
