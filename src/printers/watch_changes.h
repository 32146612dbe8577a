// What a WindowsPrinterWatcherZRQ raises: the changes between two looks at the spooler, in
// the order they are raised. Free of windows.h.
#pragma once

#include <cstdint>

#include "printers/watch_list.h"

// In the order of the class's event records.
enum class WatchEvent : uint8_t {
  PrinterAdded,
  PrinterRemoved,
  DefaultPrinterChanged,
  StateChanged,
  JobAdded,
  JobChanged,
  JobFinished,
};

struct WatchChange {
  WatchEvent event;
  WatchText text;  // the printer's name or the job's document
  uint32_t id = 0;    // the job
  uint32_t status = 0;
  uint32_t pages = 0;
  bool printed = false;
};
using WatchChanges = GrowList<WatchChange>;

// The machine's printers and its default printer, as the "" watcher sees them; listed false
// where a look read only the default printer and the list is the one of the look before.
struct ServerLook {
  GrowList<WatchText> printers;
  bool listed = true;
  WatchText defaultPrinter;
};
// Removed printers in the old order, added ones in the new order, then the default printer.
// False when memory ran out (out then holds the changes found before).
[[nodiscard]] bool CompareServer(const ServerLook& before, const ServerLook& now, WatchChanges& out);

// A queue set to "Use Printer Offline" is offline as WindowsPrinterInfoZRQ.IsOffline says:
// the state a watcher reports carries PRINTER_STATUS_OFFLINE for it.
uint32_t WatchedPrinterState(uint32_t status, uint32_t attributes);

// One job as the spooler answered for it.
struct JobSeen {
  uint32_t id = 0;
  uint32_t status = 0;
  uint32_t pages = 0;
  WatchText document;
};
using JobsSeen = GrowList<JobSeen>;
using JobIds = GrowList<uint32_t>;

// The jobs a watcher knows: seen in a look, or queued when WatchJob named them. A job that
// leaves the queue is reported as finished, even between two looks. Each call that can add is
// false when memory ran out; what it found before that is kept and said.
class JobTracker {
 public:
  // Jobs queued when watching starts: known, without JobAdded.
  [[nodiscard]] bool Baseline(const JobsSeen& queued);
  // A job that WatchJob found queued; its JobAdded comes with the next look.
  [[nodiscard]] bool Watch(JobSeen job);
  bool Knows(uint32_t id) const { return Find(id) != nullptr; }
  // The known jobs in the order of their IDs, for a spooler that lists no jobs and is asked for
  // each one.
  [[nodiscard]] bool KnownIds(JobIds& ids) const;

  // A look: the jobs found queued, and the known ones found gone. With listComplete the
  // spooler listed the whole queue, and every known job missing from it is gone too.
  // The documents of the queued jobs go into the changes.
  [[nodiscard]] bool Update(JobsSeen& queued, JobIds& gone, bool listComplete, WatchChanges& out);

 private:
  // The document is kept only until the job's JobAdded is in the changes.
  struct Known {
    JobSeen last;
    bool announced;
  };
  const Known* Find(uint32_t id) const;
  Known* Find(uint32_t id);
  [[nodiscard]] bool Finish(uint32_t id, WatchChanges& out);
  GrowList<Known> jobs_;
};

// Whether a job that left the queue printed, as far as its last status says: printed when the
// spooler said so, not when it was deleted or failed; a job that simply left went to the printer.
bool JobLeftPrinted(uint32_t lastStatus);
