// The paper form methods of WindowsPrinterZRQ, for its class table.
#pragma once

#include "bridge/outcome.h"
#include "runtime/host_types.h"

struct PrinterData;

Outcome<HostArray> PrinterGetForms(PrinterData& printer);
Outcome<HostObject> PrinterGetForm(PrinterData& printer, HostString name);
Outcome<HostBoolean> PrinterAddForm(PrinterData& printer, HostObject form);
Outcome<HostBoolean> PrinterSetForm(PrinterData& printer, HostString name, HostObject form);
Outcome<HostBoolean> PrinterDeleteForm(PrinterData& printer, HostString name);
