// WaitForJob of WindowsPrinterZRQ: blocks the calling thread until a job is done with or the
// time-out has passed.
#pragma once

#include "bridge/outcome.h"
#include "runtime/host_types.h"

struct PrinterData;

// The job's last JOB_STATUS_ bits once it is printed, failed or deleted, or has left the queue
// (0 when it left before any were seen); -1 on time-out (Lasterror ERROR_TIMEOUT) and when
// the spooler cannot say (Lasterror its code).
Outcome<HostInteger> PrinterWaitForJob(PrinterData& printer, HostInteger jobID, HostInteger timeoutMs);
