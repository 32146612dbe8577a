// WindowsAddPrintJobZRQ: raw data handed to the spooler, through a spool file of its own
// (AddJob, WriteJob, ScheduleJob) or as a document on an open printer.
#pragma once

#include <windows.h>

#include "bridge/call_boundary.h"
#include "runtime/class_descriptor.h"

// Instance data; the host reads and writes the first five fields as properties.
struct AddPrintJobData {
  HostString jobPath;
  HostInteger jobID;
  HostInteger lastError;
  HostString lastErrorMessage;
  HostInteger printerHandle;  // the spooler's HANDLE, which programs read and set as an Integer
  HANDLE jobFileHandle;
  // A document started and neither ended nor aborted: JobID stays after EndDocPrinter (for
  // WaitForJob), so it cannot tell whether there is still a document to abort.
  HostBoolean documentOpen;
};
static_assert(sizeof(AddPrintJobData) == 7 * kWord);

extern ClassDescriptor AddPrintJobClass;

// Every method reports in lastError and its message; memory that runs out raises.
struct AddPrintJobCalls
    : CallsOf<AddPrintJobData, AddPrintJobClass,
              StatusEndings<AddPrintJobData, &AddPrintJobData::lastError, &AddPrintJobData::lastErrorMessage,
                            MemoryReport::Raised>> {};
AddPrintJobCalls CallPolicy(AddPrintJobData*);
