// The job methods of WindowsPrinterZRQ, for its class table.
#pragma once

#include <cstdint>

#include "bridge/outcome.h"
#include "runtime/host_types.h"

struct PrinterData;

Outcome<HostArray> PrinterAllJobs(PrinterData& printer);
Outcome<HostObject> PrinterGetJob(PrinterData& printer, HostInteger jobID);
Outcome<HostBoolean> PrinterSetJob(PrinterData& printer, HostInteger jobID, HostObject job);
Outcome<HostBoolean> PrinterPauseJob(PrinterData& printer, HostInteger jobID);
Outcome<HostBoolean> PrinterResumeJob(PrinterData& printer, HostInteger jobID);
Outcome<HostBoolean> PrinterDeleteJob(PrinterData& printer, HostInteger jobID);
Outcome<HostBoolean> PrinterControlJob(PrinterData& printer, HostInteger jobID, HostInteger command);
