// Page-level methods that the plug-in adds to the host's Graphics class.
#pragma once

#include "runtime/host_types.h"

HostBoolean WinStartPageZRQ(HostObject graphics);
HostBoolean WinEndPageZRQ(HostObject graphics);
