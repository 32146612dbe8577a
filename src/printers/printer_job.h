// WindowsPrinterJobZRQ: a snapshot of one job of a printer's queue, as the spooler describes
// it at level 2, in host values.
#pragma once

#include <windows.h>
#include <winspool.h>

#include <cstddef>
#include <utility>

#include "bridge/call_boundary.h"
#include "bridge/rb_text.h"
#include "runtime/class_descriptor.h"

struct PrinterJobData {
  int64_t size;  // the spooler's 32 bits, unsigned
  HostObject submitted;
  HostString printerName;
  HostString machineName;
  HostString userName;
  HostString document;
  HostString notifyName;
  HostString datatype;
  HostString printProcessor;
  HostString parameters;
  HostString driverName;
  HostString statusString;
  HostObject devMode;
  HostInteger jobID;
  HostInteger status;
  HostInteger priority;
  HostInteger position;
  HostInteger startTime;
  HostInteger untilTime;
  HostInteger totalPages;
  HostInteger time;
  HostInteger pagesPrinted;
};
static_assert(offsetof(PrinterJobData, pagesPrinted) == ByArch(88, 168) && sizeof(PrinterJobData) == ByArch(96, 176));

// Whether every number of the job is a DWORD the record can take; a job that is not is refused.
bool JobNumbersFit(HostObject job);

extern ClassDescriptor PrinterJobClass;

// No error properties: memory that runs out raises.
struct PrinterJobCalls : CallsOf<PrinterJobData, PrinterJobClass, QuietEndings> {};
PrinterJobCalls CallPolicy(PrinterJobData*);

// A new job object from one record (the device mode copied), or nil when the host makes none.
HostObject JobFromRecord(const JOB_INFO_2W& record);

// Writes what a job object holds over a record fetched from the spooler; the texts the
// record then points at live as long as this.
class JobRecordTexts {
 public:
  JobRecordTexts(HostObject job, JOB_INFO_2W& record);
  JobRecordTexts(const JobRecordTexts&) = delete;
  JobRecordTexts& operator=(const JobRecordTexts&) = delete;
  // True, after raising, when a text of the job could not be copied.
  bool Failed() const;

 private:
  template <size_t... I>
  JobRecordTexts(const PrinterJobData& job, JOB_INFO_2W& record, std::index_sequence<I...>);
  static constexpr size_t kTexts = 10;  // pPrinterName to pStatus
  rbText texts_[kTexts];
};
