// The job methods of WindowsPrinterZRQ, for its class table.
#pragma once

#include <cstdint>

#include "runtime/host_types.h"

HostArray PrinterAllJobs(HostObject self);
HostObject PrinterGetJob(HostObject self, HostInteger jobID);
// Writes the object's values over the queued job's current record; a nil job raises
// NilObjectException.
HostBoolean PrinterSetJob(HostObject self, HostInteger jobID, HostObject job);
HostBoolean PrinterPauseJob(HostObject self, HostInteger jobID);
HostBoolean PrinterResumeJob(HostObject self, HostInteger jobID);
HostBoolean PrinterDeleteJob(HostObject self, HostInteger jobID);
// The command is passed on as given, not limited to pause, resume and delete.
HostBoolean PrinterControlJob(HostObject self, HostInteger jobID, HostInteger command);
