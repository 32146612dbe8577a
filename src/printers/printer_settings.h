// The printer's default device mode through the spooler records of levels 2, 8 and 9.
#pragma once

#include "runtime/host_types.h"

HostObject PrinterGetSettings(HostObject self, HostInteger mode);
HostBoolean PrinterSetSettings(HostObject self, HostObject value, HostInteger mode);
HostBoolean PrinterChangeSettings(HostObject self, HostObject value, HostInteger mode);
