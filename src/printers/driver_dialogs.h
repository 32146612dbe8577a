// The printer driver's dialogs and conversions, the port and connection dialogs. Each takes
// its parent as a Window or a DesktopWindow; both registrations share the routine.
#pragma once

#include "runtime/host_types.h"

HostInteger PrinterDocumentProperties(HostObject self, HostObject input, HostObject* output,
                                      HostBoolean prompt, HostObject parent);
HostInteger PrinterAdvancedDocumentProperties(HostObject self, HostObject input, HostObject* output,
                                              HostObject parent);
HostBoolean PrinterPropertiesDialog(HostObject self, HostObject parent);
HostBoolean PrinterConfigurePort(HostObject self, HostString server, HostObject parent,
                                 HostString port);
HostBoolean PrinterConnectDialog(HostObject self, HostObject parent);
