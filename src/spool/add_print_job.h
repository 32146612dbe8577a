// WindowsAddPrintJobZRQ: raw data handed to the spooler, through a spool file of its own
// (AddJob, WriteJob, ScheduleJob) or as a document on an open printer.
#pragma once

#include <windows.h>

#include "runtime/class_descriptor.h"

// Instance data; the host reads and writes every field but the last as a property.
struct AddPrintJobData {
  HostString jobPath;
  HostInteger jobID;
  HostInteger lastError;
  HostString lastErrorMessage;
  HANDLE printerHandle;
  HANDLE jobFileHandle;
};
static_assert(sizeof(AddPrintJobData) == 6 * kWord);

extern ClassDescriptor AddPrintJobClass;
