// The paper form methods of WindowsPrinterZRQ, for its class table.
#pragma once

#include "runtime/host_types.h"

HostArray PrinterGetForms(HostObject self);
HostObject PrinterGetForm(HostObject self, HostString name);
HostBoolean PrinterAddForm(HostObject self, HostObject form);
HostBoolean PrinterSetForm(HostObject self, HostString name, HostObject form);
HostBoolean PrinterDeleteForm(HostObject self, HostString name);
