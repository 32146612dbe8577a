// The job methods of WindowsPrinterZRQ.
#include "printers/job_control.h"

#include <windows.h>
#include <winspool.h>

#include "bridge/exceptions.h"
#include "bridge/holders.h"
#include "bridge/values.h"
#include "printers/printer.h"
#include "printers/printer_job.h"
#include "printers/spooler_fetch.h"

namespace {

static_assert(sizeof(void*) != 4 || sizeof(JOB_INFO_2W) == 104);

// Job IDs are DWORDs: a member given one that is no 32-bit word refuses it, leaving Lasterror
// at -1.

// Windows fails a job call for a job that is not in the queue with ERROR_INVALID_PARAMETER;
// Wine's GetJobW and SetJobW fail without a code, which is given that code.
void JobCallFailed(PrinterData& printer, DWORD error) {
  PrinterCallFailed(printer, error ? error : DWORD{ERROR_INVALID_PARAMETER});
}

// The job's level-2 record. A failed fetch is reported, except when memory ran out. The
// thread's error is cleared first: a code-less failure must not report an older call's code.
SpoolerRecord FetchJob(PrinterData& printer, DWORD jobID) {
  SpoolerRecord fetched = FetchSpoolerRecord([&](BYTE* buffer, DWORD size, DWORD* needed) {
    return GetJobW(SpoolerHandle(printer), jobID, 2, buffer, size, needed);
  });
  if (fetched.failed == FetchStep::Size || fetched.failed == FetchStep::Record) JobCallFailed(printer, fetched.error);
  return fetched;
}

// SetJobW at any level, reported as the other job calls are.
HostBoolean SetJobReported(PrinterData& printer, DWORD jobID, DWORD level, BYTE* record, DWORD command) {
  SetLastError(0);
  if (SetJobW(SpoolerHandle(printer), jobID, level, record, command)) {
    PrinterCallSucceeded(printer);
    return true;
  }
  JobCallFailed(printer, GetLastError());
  return false;
}

JOB_INFO_2W& JobRecord(SpoolerRecord& fetched) { return *static_cast<JOB_INFO_2W*>(fetched.block.Get()); }

HostBoolean ControlJob(HostObject self, HostInteger jobID, DWORD command) {
  PrinterData& printer = Printer(self);
  BeginPrinterCall(printer);
  if (!FitsInt32OrUint32(jobID)) return false;
  return SetJobReported(printer, static_cast<DWORD>(jobID), 0, nullptr, command);
}

}  // namespace

HostArray PrinterAllJobs(HostObject self) {
  PrinterData& printer = Printer(self);
  BeginPrinterCall(printer);
  DWORD returned = 0;
  SpoolerRecord fetched = FetchSpoolerRecord([&](BYTE* buffer, DWORD size, DWORD* needed) {
    return EnumJobsW(SpoolerHandle(printer), 0, 9999, 2, buffer, size, needed, &returned);
  }, kLastErrorAsLeft);
  if (fetched.failed == FetchStep::Size || fetched.failed == FetchStep::Record)
    PrinterCallFailed(printer, fetched.error);
  if (!fetched) return EmptyPrinterList(printer);
  const auto* records = static_cast<const JOB_INFO_2W*>(fetched.block.Get());
  ListOutcome outcome = ListOutcome::Whole;
  HostArray jobs = WholeObjectArray(returned, [&](size_t i) { return JobFromRecord(records[i]); }, outcome);
  ReportPrinterList(printer, outcome);
  return jobs;
}

HostObject PrinterGetJob(HostObject self, HostInteger jobID) {
  PrinterData& printer = Printer(self);
  BeginPrinterCall(printer);
  if (!FitsInt32OrUint32(jobID)) return nullptr;
  SpoolerRecord fetched = FetchJob(printer, static_cast<DWORD>(jobID));
  if (!fetched) return nullptr;
  return PrinterCallResult(printer, JobFromRecord(JobRecord(fetched)));
}

HostBoolean PrinterSetJob(HostObject self, HostInteger jobID, HostObject job) {
  PrinterData& printer = Printer(self);
  BeginPrinterCall(printer);
  if (!job) {
    RaiseHostException("NilObjectException", "job is nil");
    return false;
  }
  if (!FitsInt32OrUint32(jobID) || !JobNumbersFit(job)) return false;
  SpoolerRecord fetched = FetchJob(printer, static_cast<DWORD>(jobID));
  if (!fetched) return false;
  JOB_INFO_2W& record = JobRecord(fetched);
  JobRecordTexts texts(job, record);
  if (texts.Failed()) return false;
  return SetJobReported(printer, static_cast<DWORD>(jobID), 2, reinterpret_cast<BYTE*>(&record), 0);
}

HostBoolean PrinterPauseJob(HostObject self, HostInteger jobID) { return ControlJob(self, jobID, JOB_CONTROL_PAUSE); }
HostBoolean PrinterResumeJob(HostObject self, HostInteger jobID) { return ControlJob(self, jobID, JOB_CONTROL_RESUME); }
HostBoolean PrinterDeleteJob(HostObject self, HostInteger jobID) { return ControlJob(self, jobID, JOB_CONTROL_DELETE); }

HostBoolean PrinterControlJob(HostObject self, HostInteger jobID, HostInteger command) {
  PrinterData& printer = Printer(self);
  BeginPrinterCall(printer);
  DWORD id = 0, control = 0;
  if (!StoreIfUint32(jobID, id) || !StoreIfUint32(command, control)) {
    PrinterCallFailed(printer, ERROR_INVALID_PARAMETER);
    return false;
  }
  return SetJobReported(printer, id, 0, nullptr, control);
}
