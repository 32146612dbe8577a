// The printer driver's dialogs and conversions, the port and connection dialogs. Each takes
// its parent as a Window or a DesktopWindow; both registrations share the routine.
#pragma once

#include "bridge/outcome.h"
#include "runtime/host_types.h"

struct PrinterData;

Outcome<HostInteger> PrinterDocumentProperties(PrinterData& printer, HostObject input, HostObject* output,
                                               HostBoolean prompt, HostObject parent);
Outcome<HostInteger> PrinterAdvancedDocumentProperties(PrinterData& printer, HostObject input, HostObject* output,
                                                       HostObject parent);
Outcome<HostBoolean> PrinterPropertiesDialog(PrinterData& printer, HostObject parent);
Outcome<HostBoolean> PrinterConfigurePort(PrinterData& printer, HostString server, HostObject parent,
                                          HostString port);
Outcome<HostBoolean> PrinterConnectDialog(PrinterData& printer, HostObject parent);
