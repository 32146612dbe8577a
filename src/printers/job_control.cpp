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

// Checked only where pointers have 4 bytes; elsewhere the first operand already satisfies it. A
// packing setting that changed the record's layout would stop the 32-bit build here.
static_assert(sizeof(void*) != 4 || sizeof(JOB_INFO_2W) == 104);

// Job IDs are DWORDs: a member given one that is no 32-bit word refuses it, leaving Lasterror
// at -1.

// Windows fails a job call for a job that is not in the queue with ERROR_INVALID_PARAMETER;
// Wine's GetJobW and SetJobW fail without a code, which is given that code.
Failure JobCallFailed(DWORD error) { return WindowsError(error ? error : DWORD{ERROR_INVALID_PARAMETER}); }

// The job's level-2 record. The thread's error is cleared first: a code-less failure must not
// report an older call's code.
SpoolerRecord FetchJob(PrinterData& printer, DWORD jobID) {
  return FetchSpoolerRecord([&](BYTE* buffer, DWORD size, DWORD* needed) {
    return GetJobW(SpoolerHandle(printer), jobID, 2, buffer, size, needed);
  });
}
Failure JobFetchFailure(const SpoolerRecord& fetched) {
  return fetched.failed == FetchStep::Memory ? kOutOfMemory : JobCallFailed(fetched.error);
}

// SetJobW at any level, reported as the other job calls are.
Outcome<HostBoolean> SetJobReported(PrinterData& printer, DWORD jobID, DWORD level, BYTE* record, DWORD command) {
  SetLastError(0);
  if (SetJobW(SpoolerHandle(printer), jobID, level, record, command)) return Success<HostBoolean>(true);
  return JobCallFailed(GetLastError());
}

// The reference points into the fetched block, as do the record's texts, so fetched must have
// succeeded and must outlive every use of the record.
JOB_INFO_2W& JobRecord(SpoolerRecord& fetched) { return *static_cast<JOB_INFO_2W*>(fetched.block.Get()); }

Outcome<HostBoolean> ControlJob(PrinterData& printer, HostInteger jobID, DWORD command) {
  if (!FitsInt32OrUint32(jobID)) return kNotAttempted;
  return SetJobReported(printer, static_cast<DWORD>(jobID), 0, nullptr, command);
}

}  // namespace

Outcome<HostArray> PrinterAllJobs(PrinterData& printer) {
  DWORD returned = 0;
  SpoolerRecord fetched = FetchSpoolerRecord([&](BYTE* buffer, DWORD size, DWORD* needed) {
    return EnumJobsW(SpoolerHandle(printer), 0, 9999, 2, buffer, size, needed, &returned);
  }, kLastErrorAsLeft);
  if (!fetched) return EmptyPrinterList(FetchFailure(fetched));
  const auto* records = static_cast<const JOB_INFO_2W*>(fetched.block.Get());
  ListOutcome outcome = ListOutcome::Whole;
  HostArray jobs = WholeObjectArray(returned, [&](size_t i) { return JobFromRecord(records[i]); }, outcome);
  return ListResult(outcome, jobs);
}

Outcome<HostObject> PrinterGetJob(PrinterData& printer, HostInteger jobID) {
  if (!FitsInt32OrUint32(jobID)) return kNotAttempted;
  SpoolerRecord fetched = FetchJob(printer, static_cast<DWORD>(jobID));
  if (!fetched) return JobFetchFailure(fetched);
  return MadeResult(JobFromRecord(JobRecord(fetched)));
}

Outcome<HostBoolean> PrinterSetJob(PrinterData& printer, HostInteger jobID, HostObject job) {
  if (!job) {
    RaiseHostException("NilObjectException", "job is nil");
    return kRaised;
  }
  if (!FitsInt32OrUint32(jobID) || !JobNumbersFit(job)) return kNotAttempted;
  SpoolerRecord fetched = FetchJob(printer, static_cast<DWORD>(jobID));
  if (!fetched) return JobFetchFailure(fetched);
  JOB_INFO_2W& record = JobRecord(fetched);
  JobRecordTexts texts(job, record);
  if (texts.Failed()) return kRaised;
  return SetJobReported(printer, static_cast<DWORD>(jobID), 2, reinterpret_cast<BYTE*>(&record), 0);
}

Outcome<HostBoolean> PrinterPauseJob(PrinterData& printer, HostInteger jobID) {
  return ControlJob(printer, jobID, JOB_CONTROL_PAUSE);
}
Outcome<HostBoolean> PrinterResumeJob(PrinterData& printer, HostInteger jobID) {
  return ControlJob(printer, jobID, JOB_CONTROL_RESUME);
}
Outcome<HostBoolean> PrinterDeleteJob(PrinterData& printer, HostInteger jobID) {
  return ControlJob(printer, jobID, JOB_CONTROL_DELETE);
}

Outcome<HostBoolean> PrinterControlJob(PrinterData& printer, HostInteger jobID, HostInteger command) {
  DWORD id = 0, control = 0;
  if (!StoreIfUint32(jobID, id) || !StoreIfUint32(command, control)) return WindowsError(ERROR_INVALID_PARAMETER);
  return SetJobReported(printer, id, 0, nullptr, control);
}
