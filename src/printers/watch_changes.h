// What a WindowsPrinterWatcherZRQ raises: the changes between two looks at the spooler, in
// the order they are raised. Free of windows.h.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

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
  std::wstring text;  // the printer's name or the job's document
  uint32_t id = 0;    // the job
  uint32_t status = 0;
  uint32_t pages = 0;
  bool printed = false;
};
using WatchChanges = std::vector<WatchChange>;

// The machine's printers and its default printer, as the "" watcher sees them.
struct ServerLook {
  std::vector<std::wstring> printers;
  std::wstring defaultPrinter;
};
// Removed printers in the old order, added ones in the new order, then the default printer.
void CompareServer(const ServerLook& before, const ServerLook& now, WatchChanges& out);

// A queue set to "Use Printer Offline" is offline as WindowsPrinterInfoZRQ.IsOffline says:
// the state a watcher reports carries PRINTER_STATUS_OFFLINE for it.
uint32_t WatchedPrinterState(uint32_t status, uint32_t attributes);

// One job as the spooler answered for it.
struct JobSeen {
  uint32_t id = 0;
  uint32_t status = 0;
  uint32_t pages = 0;
  std::wstring document;
};

// The jobs a watcher knows: seen in a look, or queued when WatchJob named them. A job that
// leaves the queue is reported as finished, even between two looks.
class JobTracker {
 public:
  // Jobs queued when watching starts: known, without JobAdded.
  void Baseline(const std::vector<JobSeen>& queued);
  // A job that WatchJob found queued; its JobAdded comes with the next look.
  void Watch(const JobSeen& job);
  bool Knows(uint32_t id) const { return jobs_.count(id) != 0; }
  // The known jobs, for a spooler that lists no jobs and is asked for each one.
  std::vector<uint32_t> KnownIds() const;

  // A look: the jobs found queued, and the known ones found gone. With listComplete the
  // spooler listed the whole queue, and every known job missing from it is gone too.
  void Update(const std::vector<JobSeen>& queued, const std::vector<uint32_t>& gone, bool listComplete,
              WatchChanges& out);

 private:
  struct Known {
    JobSeen last;
    bool announced;
  };
  void Finish(uint32_t id, WatchChanges& out);
  std::map<uint32_t, Known> jobs_;
};

// Whether a job that left the queue printed, as far as its last status says: printed when the
// spooler said so, not when it was deleted or failed; a job that simply left went to the printer.
bool JobLeftPrinted(uint32_t lastStatus);
