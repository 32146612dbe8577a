// One look of a WindowsPrinterWatcherZRQ at the spooler: what changed since the last look, read
// with calls that return at once. Where the spooler gives change notifications, a look that
// finds none asks nothing more; where it refuses them (Wine), every look compares one
// GetPrinterW level 2 and one EnumJobsW (the "" watcher: one EnumPrintersW level 4) and the
// default printer with the last look.
#pragma once

#include <windows.h>

#include "printers/change_notification.h"
#include "printers/kept_buffer.h"
#include "printers/printer_handle.h"
#include "printers/watch_changes.h"

class WatchLook {
 public:
  // Opens the printer (null or "": the print server, for the machine's list of printers) and
  // takes the first look as the baseline: nothing in it is a change. False when the printer
  // cannot be opened or read; OpenError() then says why.
  bool Start(const wchar_t* printerName);
  DWORD OpenError() const { return openError_; }
  bool WatchesServer() const { return server_; }

  // What changed since the last look, appended to out; 0, or the code of the spooler call that
  // failed or ERROR_NOT_ENOUGH_MEMORY (the look is then taken again whole next time).
  DWORD Look(WatchChanges& out);
  // WatchJob: 0 when the job is queued now and is watched from here on, or the spooler's code.
  DWORD WatchJob(DWORD id);

 private:
  bool Triggered();
  DWORD LookAtPrinter(WatchChanges& out);
  DWORD LookAtServer(WatchChanges& out);
  DWORD ReadState(uint32_t& state);
  // The queue as EnumJobsW lists it; listed false where the spooler lists no jobs (Wine).
  DWORD ReadQueue(JobsSeen& queued, bool& listed);
  enum class JobAnswer { Queued, Gone, Unknown };
  JobAnswer AskJob(DWORD id, JobSeen& job, DWORD& error);
  DWORD ReadServer(ServerLook& look, bool readList);

  PrinterHandle handle_;
  ChangeNotification change_;
  bool server_ = false;
  DWORD openError_ = 0;
  // A notification taken whose changes a failed look has not read yet.
  bool pending_ = false;
  KeptBuffer printerRecord_, jobList_, jobRecord_, printerList_, defaultName_;
  uint32_t state_ = 0;
  JobTracker jobs_;
  ServerLook lastServer_;
};
