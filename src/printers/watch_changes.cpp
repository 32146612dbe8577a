#include "printers/watch_changes.h"

#include <algorithm>

namespace {

constexpr uint32_t kPrinterOffline = 0x00000080;
constexpr uint32_t kWorkOfflineAttribute = 0x00000400;
constexpr uint32_t kJobPrinted = 0x0080;
// Error, deleting, deleted.
constexpr uint32_t kJobNotPrintedBits = 0x0002 | 0x0004 | 0x0100;

bool Contains(const GrowList<WatchText>& names, const WatchText& name) {
  for (const WatchText& n : names)
    if (n == name) return true;
  return false;
}

// A change that names a printer, with its own copy of the name.
bool SayName(WatchChanges& out, WatchEvent event, const WatchText& name) {
  WatchChange change{.event = event, .text = {}};
  return change.text.Assign(name.c_str()) && out.Append(std::move(change));
}

// What is kept of a job once its JobAdded is said.
JobSeen WithoutDocument(const JobSeen& job) { return {job.id, job.status, job.pages, {}}; }

}  // namespace

bool CompareServer(const ServerLook& before, const ServerLook& now, WatchChanges& out) {
  if (now.listed) {
    for (const WatchText& name : before.printers)
      if (!Contains(now.printers, name) && !SayName(out, WatchEvent::PrinterRemoved, name)) return false;
    for (const WatchText& name : now.printers)
      if (!Contains(before.printers, name) && !SayName(out, WatchEvent::PrinterAdded, name)) return false;
  }
  if (now.defaultPrinter == before.defaultPrinter) return true;
  return SayName(out, WatchEvent::DefaultPrinterChanged, now.defaultPrinter);
}

uint32_t WatchedPrinterState(uint32_t status, uint32_t attributes) {
  return status | ((attributes & kWorkOfflineAttribute) ? kPrinterOffline : 0);
}

bool JobLeftPrinted(uint32_t lastStatus) {
  if (lastStatus & kJobPrinted) return true;
  return (lastStatus & kJobNotPrintedBits) == 0;
}

const JobTracker::Known* JobTracker::Find(uint32_t id) const {
  for (const Known& known : jobs_)
    if (known.last.id == id) return &known;
  return nullptr;
}

JobTracker::Known* JobTracker::Find(uint32_t id) {
  return const_cast<Known*>(static_cast<const JobTracker*>(this)->Find(id));
}

bool JobTracker::Baseline(const JobsSeen& queued) {
  for (const JobSeen& job : queued) {
    if (Known* known = Find(job.id)) *known = {WithoutDocument(job), true};
    else if (!jobs_.Append({WithoutDocument(job), true})) return false;
  }
  return true;
}

bool JobTracker::Watch(JobSeen job) {
  return Knows(job.id) || jobs_.Append({std::move(job), false});
}

bool JobTracker::KnownIds(JobIds& ids) const {
  if (!ids.Reserve(ids.size() + jobs_.size())) return false;
  for (const Known& known : jobs_) static_cast<void>(ids.Append(known.last.id));  // reserved: cannot fail
  std::sort(ids.begin(), ids.end());
  return true;
}

bool JobTracker::Finish(uint32_t id, WatchChanges& out) {
  Known* known = Find(id);
  if (!known) return true;
  // Room for both changes first: a job is finished whole or kept for the next look.
  if (!out.Reserve(out.size() + 2)) return false;
  if (!known->announced) static_cast<void>(out.Append({WatchEvent::JobAdded, std::move(known->last.document), id}));
  static_cast<void>(out.Append({.event = WatchEvent::JobFinished,
                                .text = {},
                                .id = id,
                                .status = known->last.status,
                                .printed = JobLeftPrinted(known->last.status)}));
  jobs_.RemoveAt(static_cast<size_t>(known - jobs_.begin()));
  return true;
}

bool JobTracker::Update(JobsSeen& queued, JobIds& gone, bool listComplete, WatchChanges& out) {
  for (JobSeen& job : queued) {
    // Room for the job and its one change first, so that a change said is a change kept.
    if (!jobs_.Reserve(jobs_.size() + 1) || !out.Reserve(out.size() + 1)) return false;
    Known* known = Find(job.id);
    if (!known || !known->announced) {
      static_cast<void>(out.Append({WatchEvent::JobAdded, std::move(job.document), job.id}));
    } else if (job.status != known->last.status || job.pages != known->last.pages) {
      static_cast<void>(out.Append(
          {.event = WatchEvent::JobChanged, .text = {}, .id = job.id, .status = job.status, .pages = job.pages}));
    }
    if (known) *known = {WithoutDocument(job), true};
    else static_cast<void>(jobs_.Append({WithoutDocument(job), true}));
  }
  JobIds& finished = gone;
  if (listComplete)
    for (const Known& known : jobs_)
      if (std::none_of(queued.begin(), queued.end(), [id = known.last.id](const JobSeen& j) { return j.id == id; }) &&
          !finished.Append(known.last.id))
        return false;
  std::sort(finished.begin(), finished.end());
  for (size_t i = 0; i < finished.size(); ++i)
    if ((i == 0 || finished[i] != finished[i - 1]) && !Finish(finished[i], out)) return false;
  return true;
}
