// A WindowsPrinterWatcherZRQ reports a raw job's life while the program goes on with its own
// work: the host's event loop calls the watcher, whose events the program handles. The job's
// bytes go to a file of the demonstration's own, which is deleted: nothing reaches the captures.
#include <windows.h>

#include <cstdio>
#include <string>

#include "demo_context.h"
#include "support/members.h"

namespace {

constexpr const char* kWatcher = "WindowsPrinterWatcherZRQ";
constexpr const char* kConstructor = member::watcher::Constructor;
constexpr const char* kWatchJob = member::watcher::WatchJob;
constexpr const char* kQueue = "RawCap";
// The program's own work between two turns of its event loop, and how long it waits at most.
constexpr DWORD kTurnMs = 20;
constexpr DWORD kPatienceMs = 10000;

}  // namespace

void ShowWatchedJob(DemoContext& demo) {
  std::printf("\nA watcher reports a raw job's life while the program goes on\n");
  if (!demo.Needs({kWatcher, kRawJob}, {{kWatcher, kConstructor}, {kWatcher, kWatchJob}})) return;
  SimHost& host = demo.Host();
  DemoProgram& p = demo.Program();
  Held<HostString> queue = p.Text(kQueue);
  Held<HostObject> watcher(host, host.New(kWatcher, kConstructor, queue.get()));
  if (!watcher || host.Get<HostInteger>(watcher.get(), "Lasterror") != 0)
    return demo.Fail("New WindowsPrinterWatcherZRQ: " + demo.PrinterError(watcher.get()));
  host.Set<HostInteger>(watcher.get(), "IntervalMs", HostInteger{100});
  const std::string title = demo.Title("watched");
  bool finished = false;
  host.Events().Handle<HostInteger, HostString>(watcher.get(), "JobAdded", [&](HostObject, HostInteger id, HostString doc) {
    std::printf("  JobAdded: job %lld, %s\n", static_cast<long long>(id),
                p.Utf8(doc) == title ? "the document the program started" : ("another document " + p.Utf8(doc)).c_str());
  });
  host.Events().Handle<HostInteger, HostInteger, HostBoolean>(
      watcher.get(), "JobFinished", [&](HostObject, HostInteger id, HostInteger status, HostBoolean printed) {
        std::printf("  JobFinished: job %lld, status %lld, %s\n", static_cast<long long>(id),
                    static_cast<long long>(status), printed ? "printed" : "not printed");
        finished = true;
      });

  const TempFile output = DemoTempFile(L"winprintzrq-demo-watched.prn");
  Held<HostObject> job(host, host.New(kRawJob));
  Held<HostString> doc = p.Text(title), file = p.Text(output.utf8), type = p.Text("RAW"), data = p.Text("a watched job\r\n");
  if (!host.Call<HostBoolean>(job.get(), member::raw_job::OpenPrinter, queue.get()) ||
      !host.Call<HostBoolean>(
          job.get(), member::raw_job::StartDocPrinterToPath,
          doc.get(), file.get(), type.get()))
    return demo.Fail("StartDocPrinter: " + demo.PrinterError(job.get(), "lastError", "lastErrorMessage"));
  host.Call(watcher.get(), kWatchJob, host.Get<HostInteger>(job.get(), "JobID"));
  if (host.Get<HostInteger>(watcher.get(), "Lasterror") != 0) demo.Fail("WatchJob: " + demo.PrinterError(watcher.get()));
  host.Events().RunLoop(250);  // the program goes on; the watcher's next look sees the job
  host.Call<HostInteger>(job.get(), member::raw_job::WritePrinter, data.get());
  const bool ended = host.Call<HostBoolean>(job.get(), member::raw_job::EndDocPrinter);
  DeleteFileW(output.path.c_str());
  if (!ended) return demo.Fail("EndDocPrinter: " + demo.PrinterError(job.get(), "lastError", "lastErrorMessage"));
  std::printf("  the document ended; the program goes on with its own work, its window never waits\n");
  int turns = 0;
  for (DWORD waited = 0; !finished && waited < kPatienceMs; waited += kTurnMs, ++turns) host.Events().RunLoop(kTurnMs);
  if (!finished) return demo.Fail("no JobFinished within 10 s");
  if (turns == 0) demo.Fail("JobFinished came before the program went on");
}
