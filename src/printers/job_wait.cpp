#include "printers/job_wait.h"

#include <windows.h>
#include <winspool.h>

#include <algorithm>

#include "bridge/holders.h"
#include "printers/change_notification.h"
#include "printers/printer.h"
#include "printers/spooler_fetch.h"
#include "printers/status_words.h"

namespace {

// Where the spooler gives no change notifications (Wine refuses them), GetJobW is asked this often.
constexpr DWORD kPollIntervalMs = 200;
constexpr HostInteger kNotDone = -1;

void FreeNotifyInfo(PPRINTER_NOTIFY_INFO info) { FreePrinterNotifyInfo(info); }
using NotifyInfo = Owned<PPRINTER_NOTIFY_INFO, &FreeNotifyInfo>;

// Job changes of the printer, each carrying the job's status; empty where refused.
ChangeNotification WatchJobs(HANDLE printer) {
  WORD field = JOB_NOTIFY_FIELD_STATUS;
  PRINTER_NOTIFY_OPTIONS_TYPE type{};
  type.Type = JOB_NOTIFY_TYPE;
  type.Count = 1;
  type.pFields = &field;
  PRINTER_NOTIFY_OPTIONS options{};
  options.Version = 2;
  options.Count = 1;
  options.pTypes = &type;
  return ChangeNotificationFor(printer, PRINTER_CHANGE_JOB, &options);
}

enum class Wake { Changed, TimedOut, Failed };

// Waits for the next job change; a status for the job in the notification replaces last.
Wake AwaitJobChange(HANDLE change, DWORD jobID, DWORD waitMs, DWORD& last) {
  const DWORD waited = WaitForSingleObject(change, waitMs);
  if (waited == WAIT_TIMEOUT) return Wake::TimedOut;
  if (waited != WAIT_OBJECT_0) return Wake::Failed;
  DWORD what = 0;
  PPRINTER_NOTIFY_INFO raw = nullptr;
  if (!FindNextPrinterChangeNotification(change, &what, nullptr, reinterpret_cast<void**>(&raw))) return Wake::Failed;
  NotifyInfo info(raw);
  // No buffer, or one whose data the spooler dropped: GetJobW tells the state instead.
  if (!info || (info.Get()->Flags & PRINTER_NOTIFY_INFO_DISCARDED)) return Wake::Changed;
  for (DWORD i = 0; i < info.Get()->Count; ++i) {
    const PRINTER_NOTIFY_INFO_DATA& data = info.Get()->aData[i];
    if (data.Type == JOB_NOTIFY_TYPE && data.Field == JOB_NOTIFY_FIELD_STATUS && data.Id == jobID)
      last = data.NotifyData.adwData[0];
  }
  return Wake::Changed;
}

enum class Presence { Queued, Gone, Unknown };
struct JobLook {
  Presence presence;
  DWORD status;     // when queued
  Failure failure;  // when unknown
};

JobLook LookAtJob(HANDLE printer, DWORD jobID) {
  SpoolerRecord record = FetchSpoolerRecord([&](BYTE* buffer, DWORD size, DWORD* needed) {
    return GetJobW(printer, jobID, 1, buffer, size, needed);
  });
  if (record) return {Presence::Queued, static_cast<const JOB_INFO_1W*>(record.block.Get())->Status, {}};
  if (record.failed == FetchStep::Memory) return {Presence::Unknown, 0, kOutOfMemory};
  // Windows answers for a job that is not in the queue with ERROR_INVALID_PARAMETER, Wine without a code.
  if (record.error == ERROR_INVALID_PARAMETER || record.error == 0) return {Presence::Gone, 0, {}};
  return {Presence::Unknown, 0, WindowsError(record.error)};
}

}  // namespace

Outcome<HostInteger> PrinterWaitForJob(PrinterData& printer, HostInteger jobID, HostInteger timeoutMs) {
  DWORD id = 0;
  if (!StoreIfUint32(jobID, id) || timeoutMs < 0) return FailedWith(WindowsError(ERROR_INVALID_PARAMETER), kNotDone);
  const HANDLE handle = SpoolerHandle(printer);
  const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(timeoutMs);
  // Watching starts before the first look, so a change between the two is not missed.
  ChangeNotification changes = WatchJobs(handle);
  DWORD last = 0;
  for (;;) {
    const JobLook look = LookAtJob(handle, id);
    if (look.presence == Presence::Unknown) return FailedWith(look.failure, kNotDone);
    if (look.presence == Presence::Queued) last = look.status;
    if (look.presence == Presence::Gone || JobStatusIsFinal(last)) return Success(static_cast<HostInteger>(last));
    const ULONGLONG now = GetTickCount64();
    if (now >= deadline) return FailedWith(WindowsError(ERROR_TIMEOUT), kNotDone);
    const ULONGLONG left = deadline - now;
    if (!changes) {
      Sleep(static_cast<DWORD>(std::min<ULONGLONG>(left, kPollIntervalMs)));
      continue;
    }
    const Wake wake = AwaitJobChange(changes.Get(), id, static_cast<DWORD>(std::min<ULONGLONG>(left, INFINITE - 1)), last);
    if (wake == Wake::Failed) changes.Reset();  // polling from here on
    if (wake == Wake::Changed && JobStatusIsFinal(last)) return Success(static_cast<HostInteger>(last));
  }
}
