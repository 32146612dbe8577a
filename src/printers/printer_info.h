// WindowsPrinterInfoZRQ: one printer as the spooler lists it, copied into host values.
#pragma once

#include <windows.h>
#include <winspool.h>

#include <cstdint>

#include "bridge/call_boundary.h"
#include "runtime/class_descriptor.h"

struct PrinterInfoData {
  // Each text holds a reference or nil.
  HostString ServerName, PrinterName, ShareName, PortName, DriverName, Comment, Location, SeparatorPageFile,
      PrintProcessor, Datatype, Parameters;
  // The record's DWORDs: whole in a 64-bit Integer, their bits in a 32-bit one.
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

// No error properties: memory that runs out raises.
struct PrinterInfoCalls : CallsOf<PrinterInfoData, PrinterInfoClass, QuietEndings> {};
PrinterInfoCalls CallPolicy(PrinterInfoData*);

// A new object from one PRINTER_INFO_2W record; nil when the host cannot make one.
HostObject PrinterInfoFromRecord(const PRINTER_INFO_2W& record);
