#include "printers/watch_changes.h"

#include <algorithm>

namespace {

constexpr uint32_t kPrinterOffline = 0x00000080;
constexpr uint32_t kWorkOfflineAttribute = 0x00000400;
constexpr uint32_t kJobPrinted = 0x0080;
// Error, deleting, deleted.
constexpr uint32_t kJobNotPrintedBits = 0x0002 | 0x0004 | 0x0100;

bool Contains(const std::vector<std::wstring>& names, const std::wstring& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

void CompareServer(const ServerLook& before, const ServerLook& now, WatchChanges& out) {
  for (const std::wstring& name : before.printers)
    if (!Contains(now.printers, name)) out.push_back({WatchEvent::PrinterRemoved, name});
  for (const std::wstring& name : now.printers)
    if (!Contains(before.printers, name)) out.push_back({WatchEvent::PrinterAdded, name});
  if (now.defaultPrinter != before.defaultPrinter) out.push_back({WatchEvent::DefaultPrinterChanged, now.defaultPrinter});
}

uint32_t WatchedPrinterState(uint32_t status, uint32_t attributes) {
  return status | ((attributes & kWorkOfflineAttribute) ? kPrinterOffline : 0);
}

bool JobLeftPrinted(uint32_t lastStatus) {
  if (lastStatus & kJobPrinted) return true;
  return (lastStatus & kJobNotPrintedBits) == 0;
}

void JobTracker::Baseline(const std::vector<JobSeen>& queued) {
  for (const JobSeen& job : queued) jobs_.insert_or_assign(job.id, Known{job, true});
}

void JobTracker::Watch(const JobSeen& job) {
  if (!Knows(job.id)) jobs_.emplace(job.id, Known{job, false});
}

std::vector<uint32_t> JobTracker::KnownIds() const {
  std::vector<uint32_t> ids;
  for (const auto& [id, known] : jobs_) ids.push_back(id);
  return ids;
}

void JobTracker::Finish(uint32_t id, WatchChanges& out) {
  auto found = jobs_.find(id);
  if (found == jobs_.end()) return;
  const Known& known = found->second;
  if (!known.announced) out.push_back({WatchEvent::JobAdded, known.last.document, id});
  out.push_back({.event = WatchEvent::JobFinished,
                 .text = {},
                 .id = id,
                 .status = known.last.status,
                 .printed = JobLeftPrinted(known.last.status)});
  jobs_.erase(found);
}

void JobTracker::Update(const std::vector<JobSeen>& queued, const std::vector<uint32_t>& gone, bool listComplete,
                        WatchChanges& out) {
  for (const JobSeen& job : queued) {
    auto found = jobs_.find(job.id);
    if (found == jobs_.end()) {
      out.push_back({WatchEvent::JobAdded, job.document, job.id});
      jobs_.emplace(job.id, Known{job, true});
      continue;
    }
    Known& known = found->second;
    if (!known.announced) out.push_back({WatchEvent::JobAdded, job.document, job.id});
    if (known.announced && (job.status != known.last.status || job.pages != known.last.pages))
      out.push_back({.event = WatchEvent::JobChanged, .text = {}, .id = job.id, .status = job.status, .pages = job.pages});
    known = {job, true};
  }
  std::vector<uint32_t> finished = gone;
  if (listComplete)
    for (const auto& [id, known] : jobs_)
      if (std::none_of(queued.begin(), queued.end(), [id = id](const JobSeen& j) { return j.id == id; }))
        finished.push_back(id);
  std::sort(finished.begin(), finished.end());
  finished.erase(std::unique(finished.begin(), finished.end()), finished.end());
  for (uint32_t id : finished) Finish(id, out);
}
