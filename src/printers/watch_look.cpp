#include "printers/watch_look.h"

#include <winspool.h>

namespace {

// EnumJobsW is asked for the whole queue: more jobs than a local queue holds.
constexpr DWORD kQueueJobs = 0xFFFF;
constexpr DWORD kPrinterChanges = PRINTER_CHANGE_PRINTER | PRINTER_CHANGE_JOB;
constexpr DWORD kServerChanges = PRINTER_CHANGE_ADD_PRINTER | PRINTER_CHANGE_DELETE_PRINTER | PRINTER_CHANGE_SET_PRINTER;
constexpr DWORD kListedPrinters = PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS;

// False when memory ran out.
bool SeenJob(const JOB_INFO_1W& record, JobSeen& job) {
  job.id = record.JobId;
  job.status = record.Status;
  job.pages = record.PagesPrinted;
  return job.document.Assign(record.pDocument);
}

}  // namespace

bool WatchLook::Start(const wchar_t* printerName) {
  server_ = !printerName || !*printerName;
  SetLastError(0);
  handle_ = OpenPrinterHandle(server_ ? nullptr : printerName, false);
  if (!handle_) {
    openError_ = GetLastError() ? GetLastError() : ERROR_INVALID_PRINTER_NAME;
    return false;
  }
  change_ = ChangeNotificationFor(handle_.Get(), server_ ? kServerChanges : kPrinterChanges);
  if (server_) {
    openError_ = ReadServer(lastServer_, true);
  } else {
    JobsSeen queued;
    bool listed = false;
    openError_ = ReadState(state_);
    if (!openError_) openError_ = ReadQueue(queued, listed);
    if (!openError_ && !jobs_.Baseline(queued)) openError_ = ERROR_NOT_ENOUGH_MEMORY;
  }
  return openError_ == 0;
}

// Whether the spooler says something changed; without notifications every look reads all.
// The wait never blocks: a zero time-out.
bool WatchLook::Triggered() {
  if (!change_) return true;
  const DWORD waited = WaitForSingleObject(change_.Get(), 0);
  if (waited == WAIT_TIMEOUT) return pending_;
  DWORD what = 0;
  if (waited != WAIT_OBJECT_0 || !FindNextPrinterChangeNotification(change_.Get(), &what, nullptr, nullptr))
    change_.Reset();  // reading every look from here on
  pending_ = true;
  return true;
}

DWORD WatchLook::Look(WatchChanges& out) {
  if (!handle_) return openError_;
  const DWORD error = server_ ? LookAtServer(out) : LookAtPrinter(out);
  if (!error) pending_ = false;
  return error;
}

DWORD WatchLook::ReadState(uint32_t& state) {
  DWORD error = 0;
  if (!printerRecord_.Fetch([&](BYTE* buffer, DWORD size, DWORD* needed) {
        return GetPrinterW(handle_.Get(), 2, buffer, size, needed);
      }, error))
    return error ? error : ERROR_NOT_SUPPORTED;
  const auto& info = *printerRecord_.Data<PRINTER_INFO_2W>();
  state = WatchedPrinterState(info.Status, info.Attributes);
  return 0;
}

DWORD WatchLook::ReadQueue(JobsSeen& queued, bool& listed) {
  DWORD error = 0, count = 0;
  listed = jobList_.Fetch([&](BYTE* buffer, DWORD size, DWORD* needed) {
    return EnumJobsW(handle_.Get(), 0, kQueueJobs, 1, buffer, size, needed, &count);
  }, error);
  // Wine's EnumJobsW fails without a code and lists nothing: a spooler that lists no jobs.
  if (!listed) return error;
  const auto* jobs = jobList_.Data<JOB_INFO_1W>();
  for (DWORD i = 0; i < count; ++i) {
    JobSeen job;
    if (!SeenJob(jobs[i], job) || !queued.Append(std::move(job))) return ERROR_NOT_ENOUGH_MEMORY;
  }
  return 0;
}

WatchLook::JobAnswer WatchLook::AskJob(DWORD id, JobSeen& job, DWORD& error) {
  if (jobRecord_.Fetch([&](BYTE* buffer, DWORD size, DWORD* needed) {
        return GetJobW(handle_.Get(), id, 1, buffer, size, needed);
      }, error)) {
    if (SeenJob(*jobRecord_.Data<JOB_INFO_1W>(), job)) return JobAnswer::Queued;
    error = ERROR_NOT_ENOUGH_MEMORY;
    return JobAnswer::Unknown;
  }
  // Windows answers for a job that is not in the queue with ERROR_INVALID_PARAMETER, Wine without a code.
  if (error == ERROR_INVALID_PARAMETER || error == 0) return JobAnswer::Gone;
  return JobAnswer::Unknown;
}

DWORD WatchLook::LookAtPrinter(WatchChanges& out) {
  if (!Triggered()) return 0;
  uint32_t state = 0;
  if (DWORD error = ReadState(state)) return error;
  JobsSeen queued;
  JobIds gone;
  bool listed = false;
  if (DWORD error = ReadQueue(queued, listed)) return error;
  if (!listed) {
    JobIds known;
    if (!jobs_.KnownIds(known)) return ERROR_NOT_ENOUGH_MEMORY;
    for (uint32_t id : known) {
      JobSeen job;
      DWORD error = 0;
      bool kept = true;
      switch (AskJob(id, job, error)) {
        case JobAnswer::Queued: kept = queued.Append(std::move(job)); break;
        case JobAnswer::Gone: kept = gone.Append(id); break;
        case JobAnswer::Unknown: return error;
      }
      if (!kept) return ERROR_NOT_ENOUGH_MEMORY;
    }
  }
  if (state != state_ && !out.Append({.event = WatchEvent::StateChanged, .text = {}, .status = state}))
    return ERROR_NOT_ENOUGH_MEMORY;
  state_ = state;
  return jobs_.Update(queued, gone, listed, out) ? 0 : ERROR_NOT_ENOUGH_MEMORY;
}

DWORD WatchLook::ReadServer(ServerLook& look, bool readList) {
  DWORD error = 0;
  look.listed = readList;
  if (readList) {
    DWORD count = 0;
    if (!printerList_.Fetch([&](BYTE* buffer, DWORD size, DWORD* needed) {
          return EnumPrintersW(kListedPrinters, nullptr, 4, buffer, size, needed, &count);
        }, error))
      return error ? error : ERROR_NOT_SUPPORTED;
    look.printers.Clear();
    const auto* printers = printerList_.Data<PRINTER_INFO_4W>();
    for (DWORD i = 0; i < count; ++i) {
      WatchText name;
      if (!name.Assign(printers[i].pPrinterName) || !look.printers.Append(std::move(name)))
        return ERROR_NOT_ENOUGH_MEMORY;
    }
  }
  const bool named = defaultName_.Fetch([&](BYTE* buffer, DWORD size, DWORD* needed) {
    DWORD characters = size / sizeof(wchar_t);
    const BOOL done = GetDefaultPrinterW(reinterpret_cast<wchar_t*>(buffer), &characters);
    *needed = characters * sizeof(wchar_t);
    return done;
  }, error);
  // No default printer: ERROR_FILE_NOT_FOUND.
  if (!named && error != ERROR_FILE_NOT_FOUND) return error ? error : ERROR_NOT_SUPPORTED;
  return look.defaultPrinter.Assign(named ? defaultName_.Data<wchar_t>() : nullptr) ? 0 : ERROR_NOT_ENOUGH_MEMORY;
}

DWORD WatchLook::LookAtServer(WatchChanges& out) {
  ServerLook now;
  if (DWORD error = ReadServer(now, Triggered())) return error;
  if (!CompareServer(lastServer_, now, out)) return ERROR_NOT_ENOUGH_MEMORY;
  // A look that read no list leaves the one of the look before.
  if (now.listed) lastServer_.printers = std::move(now.printers);
  lastServer_.defaultPrinter = std::move(now.defaultPrinter);
  return 0;
}

DWORD WatchLook::WatchJob(DWORD id) {
  if (!handle_) return openError_;
  if (server_) return ERROR_INVALID_HANDLE;
  if (jobs_.Knows(id)) return 0;
  JobSeen job;
  DWORD error = 0;
  switch (AskJob(id, job, error)) {
    case JobAnswer::Queued: return jobs_.Watch(std::move(job)) ? 0 : ERROR_NOT_ENOUGH_MEMORY;
    case JobAnswer::Gone: return ERROR_INVALID_PARAMETER;
    case JobAnswer::Unknown: break;
  }
  return error;
}
