// The printer's default device mode through the spooler records of levels 2, 8 and 9.
#pragma once

#include "bridge/outcome.h"
#include "runtime/host_types.h"

struct PrinterData;

Outcome<HostObject> PrinterGetSettings(PrinterData& printer, HostInteger mode);
Outcome<HostBoolean> PrinterSetSettings(PrinterData& printer, HostObject value, HostInteger mode);
// True with Lasterror left at -1, as its page says.
Outcome<HostBoolean> PrinterChangeSettings(PrinterData& printer, HostObject value, HostInteger mode);
