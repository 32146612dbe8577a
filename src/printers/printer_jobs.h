// The job methods of WindowsPrinterZRQ, for its class table.
#pragma once

#include <cstdint>

#include "runtime/host_types.h"

// Reads, changes and controls jobs in one printer's queue: every call but PrinterAllJobs picks its
// job by ID, and PrinterControlJob alone takes that ID as HostInteger.
HostArray PrinterAllJobs(HostObject self);
HostObject PrinterGetJob(HostObject self, int32_t jobID);
HostBoolean PrinterSetJob(HostObject self, int32_t jobID, HostObject job);
HostBoolean PrinterPauseJob(HostObject self, int32_t jobID);
HostBoolean PrinterResumeJob(HostObject self, int32_t jobID);
HostBoolean PrinterDeleteJob(HostObject self, int32_t jobID);
HostBoolean PrinterControlJob(HostObject self, HostInteger jobID, HostInteger command);
