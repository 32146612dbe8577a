// WindowsPrinterInfoZRQ: one printer as the spooler lists it, copied into host values.
#pragma once

#include <windows.h>
#include <winspool.h>

#include <cstdint>

#include "runtime/class_descriptor.h"

struct PrinterInfoData {
  // ServerName, PrinterName, ShareName, PortName, DriverName, Comment, Location,
  // SeparatorPageFile, PrintProcessor, Datatype, Parameters; each holds a reference or nil.
  HostString texts[11];
  HostInteger AttributeFlags;
  HostInteger Priority;
  HostInteger DefaultPriority;
  HostInteger StartTime;
  HostInteger UntilTime;
  HostInteger Status;
  HostInteger CountJobs;
  HostInteger AveragePPM;
  HostObject DevMode;  // a copy of the record's device mode, or nil
};
static_assert(sizeof(PrinterInfoData) == 20 * kWord);

extern ClassDescriptor PrinterInfoClass;

// A new object from one PRINTER_INFO_2W record; nil when the host cannot make one.
HostObject PrinterInfoFromRecord(const PRINTER_INFO_2W& record);
