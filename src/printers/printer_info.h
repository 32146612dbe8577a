// WindowsPrinterInfoZRQ: one printer as the spooler lists it, copied into host values.
#pragma once

#include <windows.h>
#include <winspool.h>

#include <cstdint>

#include "runtime/definitions.h"

struct PrinterInfoData {
  // ServerName, PrinterName, ShareName, PortName, DriverName, Comment, Location,
  // SeparatorPageFile, PrintProcessor, Datatype, Parameters; each holds a reference or nil.
  HostString texts[11];
  int32_t AttributeFlags;
  int32_t Priority;
  int32_t DefaultPriority;
  int32_t StartTime;
  int32_t UntilTime;
  int32_t Status;
  int32_t CountJobs;
  int32_t AveragePPM;
  HostObject DevMode;  // a copy of the record's device mode, or nil
};
static_assert(sizeof(void*) != 4 || sizeof(PrinterInfoData) == 80);

extern ClassDefinition PrinterInfoClass;

// A new object from one PRINTER_INFO_2W record; nil when the host cannot make one.
HostObject PrinterInfoFromRecord(const PRINTER_INFO_2W& record);
