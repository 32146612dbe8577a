// WindowsPrinterWatcherZRQ in the simulated host's event loop. For real under Wine: raw jobs of
// this process to RawCap (Wine's GetJobW sees a job only while its document is open, and its
// EnumJobsW lists nothing), a printer added and deleted with AddPrinterW/DeletePrinter, the
// default printer changed and restored. Patched: a queue whose jobs are paused, resumed and
// deleted (Wine's SetJobW changes nothing), printer states (Wine's are always 0), and change
// notifications (Wine refuses them).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <windows.h>
#include <winspool.h>

#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "support/heap_refused.h"
#include "support/printer_fixture.h"
#include "support/spool_output.h"
#include "support/members.h"

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;

namespace {

constexpr char kWatcher[] = "WindowsPrinterWatcherZRQ";
constexpr auto& kConstructor = member::watcher::Constructor;
constexpr auto& kWatchJob = member::watcher::WatchJob;
constexpr auto& kRefresh = member::watcher::Refresh;
constexpr auto& kControl = member::printer::ControlJob;
// Long enough for any look of this machine; the loops end as soon as the event is there.
constexpr DWORD kLoopLimitMs = 20000;

class WatcherTest : public PrinterTest {
 protected:
  void TearDown() override {
    for (HostObject w : watchers_) Host().Drop(w);
    watchers_.clear();
    PrinterTest::TearDown();
  }

  // New WindowsPrinterWatcherZRQ(name), every event recorded into log_; the test keeps it.
  HostObject NewWatcher(std::string_view name, HostInteger intervalMs = 50) {
    HostString text = name.empty() ? nullptr : Text(name);
    HostObject w = Host().New(kWatcher, kConstructor, text);
    Host().Drop(text);
    if (!w) return nullptr;
    Host().Set<HostInteger>(w, "IntervalMs", intervalMs);
    Record(w);
    watchers_.push_back(w);
    return w;
  }
  // Drops the test's reference to a watcher made by NewWatcher.
  void DropWatcher(HostObject w) {
    std::erase(watchers_, w);
    Host().Drop(w);
  }

  std::string Bytes(HostString s) { return s ? Host().Values().LiveString(s, "handler")->bytes : ""; }
  void Record(HostObject w) {
    HostEvents& events = Host().Events();
    for (const char* name : {"PrinterAdded", "PrinterRemoved", "DefaultPrinterChanged"})
      events.Handle<HostString>(w, name, [this, name](HostObject, HostString s) {
        log_.push_back(std::string(name) + " " + Bytes(s));
      });
    events.Handle<HostInteger, HostString>(w, "StateChanged", [this](HostObject, HostInteger status, HostString s) {
      log_.push_back("StateChanged " + std::to_string(status) + " " + Bytes(s));
    });
    events.Handle<HostInteger, HostString>(w, "JobAdded", [this](HostObject, HostInteger id, HostString doc) {
      log_.push_back("JobAdded " + std::to_string(id) + " " + Bytes(doc));
    });
    events.Handle<HostInteger, HostInteger, HostString, HostInteger>(
        w, "JobChanged", [this](HostObject, HostInteger id, HostInteger status, HostString s, HostInteger pages) {
          log_.push_back("JobChanged " + std::to_string(id) + " " + std::to_string(status) + " " + Bytes(s) +
                         " " + std::to_string(pages));
        });
    events.Handle<HostInteger, HostInteger, HostBoolean>(
        w, "JobFinished", [this](HostObject, HostInteger id, HostInteger status, HostBoolean printed) {
          log_.push_back("JobFinished " + std::to_string(id) + " " + std::to_string(status) + " " +
                         (printed ? "printed" : "not printed"));
        });
  }
  // Runs the loop until the log holds count lines.
  bool LoopUntilLogged(size_t count) {
    return Host().Events().RunLoopUntil([&] { return log_.size() >= count; }, kLoopLimitMs);
  }
  void Refresh(HostObject w) { Host().Call(w, kRefresh); }

  std::vector<std::string> log_;
  std::vector<HostObject> watchers_;
};

// A printer of its own on the file port, as AddPrinterW makes it (Wine keeps it for real).
HANDLE AddFilePrinter(const std::string& name) {
  const std::wstring wide(name.begin(), name.end());
  PRINTER_INFO_2W info{};
  info.pPrinterName = const_cast<wchar_t*>(wide.c_str());
  info.pPortName = const_cast<wchar_t*>(L"FILE:");
  info.pDriverName = const_cast<wchar_t*>(L"RawCap");
  info.pPrintProcessor = const_cast<wchar_t*>(L"WinPrint");
  info.pDatatype = const_cast<wchar_t*>(L"RAW");
  return AddPrinterW(nullptr, 2, reinterpret_cast<BYTE*>(&info));
}

// A raw job of this process through WindowsAddPrintJobZRQ, one step at a time.
class RawJob {
 public:
  RawJob(SimHost& host, const std::string& title) : host_(host), title_(title) {
    job_ = host.New("WindowsAddPrintJobZRQ");
    HostString name = String("RawCap"), doc = String(title), type = String("RAW");
    if (host.Call<HostBoolean>(job_, member::raw_job::OpenPrinter, name) &&
        host.Call<HostBoolean>(job_, member::raw_job::StartDocPrinter, doc, type))
      id_ = host.Get<HostInteger>(job_, "JobID");
    for (HostString s : {name, doc, type}) host.Drop(s);
  }
  ~RawJob() { host_.Drop(job_); }
  HostInteger Id() const { return id_; }
  std::string Data() const { return title_ + "\r\n"; }
  bool End() {
    HostString data = String(Data());
    host_.Call<HostInteger>(job_, member::raw_job::WritePrinter, data);
    host_.Drop(data);
    return host_.Call<HostBoolean>(job_, member::raw_job::EndDocPrinter) != 0;
  }

 private:
  HostString String(const std::string& s) { return host_.Values().NewString(s, host_encoding::kUTF8); }
  SimHost& host_;
  std::string title_;
  HostObject job_ = nullptr;
  HostInteger id_ = 0;
};

TEST_F(WatcherTest, NewWatcherLooksEveryIntervalAndTakesAtLeastFifty) {
  HostObject w = NewWatcher("RawCap", 250);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(StringProperty(w, "PrinterName"), "RawCap");
  EXPECT_TRUE(Host().Get<HostBoolean>(w, "Enabled"));
  EXPECT_EQ(Lasterror(w), 0);
  // A tick of the host is 1/60 s.
  const std::pair<HostInteger, std::pair<HostInteger, uint32_t>> cases[] = {
      {250, {250, 15}}, {10, {50, 3}}, {-5, {50, 3}}, {1000, {1000, 60}}, {100, {100, 6}},
      {0x7FFFFFFF, {0x7FFFFFFF, 128849019}}};
  for (const auto& [asked, expected] : cases) {
    Host().Set<HostInteger>(w, "IntervalMs", asked);
    EXPECT_EQ(Host().Get<HostInteger>(w, "IntervalMs"), expected.first) << asked;
    EXPECT_THAT(Host().Events().TaskPeriods(), ElementsAre(expected.second)) << asked;
  }
  HostString name = Text("RawCap");
  HostObject fresh = Host().New(kWatcher, kConstructor, name);
  Host().Drop(name);
  EXPECT_EQ(Host().Get<HostInteger>(fresh, "IntervalMs"), 250);
  Host().Drop(fresh);
  EXPECT_EQ(Host().Events().Tasks(), 1u);
}

// Whether the watcher looks while the document is still open, or the job leaves the queue
// between two looks.
class WineRawJob : public WatcherTest, public ::testing::WithParamInterface<bool> {};

TEST_P(WineRawJob, AddedThenFinishedPrintedWithinOneLook) {
  HostObject w = NewWatcher("RawCap");
  ASSERT_NE(w, nullptr);
  const std::set<std::wstring> before = spool_output::Names(spool_output::CaptureFolder());
  RawJob job(Host(), spool_output::UniqueName("zrq-watch"));
  ASSERT_GT(job.Id(), 0);
  Host().Call(w, kWatchJob, job.Id());
  EXPECT_EQ(Lasterror(w), 0);
  const std::string id = std::to_string(job.Id());
  if (GetParam()) {
    ASSERT_TRUE(LoopUntilLogged(1));
    EXPECT_THAT(log_, ElementsAre("JobAdded " + id + " " + job.Data().substr(0, job.Data().size() - 2)));
  }
  ASSERT_TRUE(job.End());
  const uint64_t looks = Host().Events().TaskCalls();
  ASSERT_TRUE(LoopUntilLogged(2));
  // The first look after the job left the queue reports it.
  EXPECT_EQ(Host().Events().TaskCalls() - looks, 1u);
  EXPECT_THAT(log_, ElementsAre("JobAdded " + id + " " + job.Data().substr(0, job.Data().size() - 2),
                                "JobFinished " + id + " 0 printed"));
  EXPECT_TRUE(spool_output::WaitForCapture(before, job.Data()));
  Host().Events().RunLoop(200);
  EXPECT_EQ(log_.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(LookedAtWhileQueued, WineRawJob, ::testing::Bool());

TEST_F(WatcherTest, WineJobEndedBeforeWatchJobIsNotWatched) {
  HostObject w = NewWatcher("RawCap");
  RawJob job(Host(), spool_output::UniqueName("zrq-watch-late"));
  ASSERT_TRUE(job.End());
  Host().Call(w, kWatchJob, job.Id());
  // Windows answers for a job that is not in the queue with ERROR_INVALID_PARAMETER.
  EXPECT_EQ(Lasterror(w), ERROR_INVALID_PARAMETER);
  Host().Events().RunLoop(200);
  EXPECT_THAT(log_, IsEmpty());
  for (HostInteger bad : {HostInteger{-1}, HostInteger{0}}) {
    Host().Call(w, kWatchJob, bad);
    EXPECT_NE(Lasterror(w), 0) << bad;
  }
}

TEST_F(WatcherTest, WineTwoWatchersOfOnePrinterBothReportTheJob) {
  HostObject first = NewWatcher("RawCap"), second = NewWatcher("RawCap", 100);
  RawJob job(Host(), spool_output::UniqueName("zrq-watch-two"));
  for (HostObject w : {first, second}) Host().Call(w, kWatchJob, job.Id());
  ASSERT_TRUE(job.End());
  ASSERT_TRUE(LoopUntilLogged(4));
  const std::string id = std::to_string(job.Id());
  EXPECT_EQ(std::count(log_.begin(), log_.end(), "JobFinished " + id + " 0 printed"), 2);
}

TEST_F(WatcherTest, WinePrinterAddedAndRemoved) {
  HostObject w = NewWatcher("");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(StringProperty(w, "PrinterName"), std::nullopt);
  const std::string name = spool_output::UniqueName("ZRQ Watched Printer");
  HANDLE added = AddFilePrinter(name);
  ASSERT_NE(added, nullptr) << GetLastError();
  ASSERT_TRUE(LoopUntilLogged(1));
  EXPECT_TRUE(DeletePrinter(added));
  ClosePrinter(added);
  ASSERT_TRUE(LoopUntilLogged(2));
  EXPECT_THAT(log_, ElementsAre("PrinterAdded " + name, "PrinterRemoved " + name));
}

// The default printer as this process sees it (Wine keeps a change to the calling process).
std::wstring DefaultPrinter() {
  wchar_t name[256];
  DWORD size = 256;
  return GetDefaultPrinterW(name, &size) ? name : L"";
}

// Hosts before 2012.0 were given shorter copies of the event records, and wrote their words there.
class WineDefaultPrinter : public WatcherTest, public ::testing::WithParamInterface<double> {};

TEST_P(WineDefaultPrinter, ChangedAndRestored) {
  Start(HostConfig{.version = GetParam()});
  const std::wstring original = DefaultPrinter();
  ASSERT_EQ(original, L"PDF");
  HostObject w = NewWatcher("");
  ASSERT_TRUE(SetDefaultPrinterW(L"RawCap"));
  ASSERT_TRUE(LoopUntilLogged(1));
  ASSERT_TRUE(SetDefaultPrinterW(original.c_str()));
  ASSERT_TRUE(LoopUntilLogged(2));
  EXPECT_THAT(log_, ElementsAre("DefaultPrinterChanged RawCap", "DefaultPrinterChanged PDF"));
  Refresh(w);
  EXPECT_EQ(Lasterror(w), 0);
  EXPECT_EQ(log_.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(HostVersions, WineDefaultPrinter, ::testing::Values(2021.03, 2011.0));

TEST_F(WatcherTest, UnknownPrinterSaysSoAndRaisesNothing) {
  HostObject w = NewWatcher("ZRQ No Such Printer");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(Raised(), "");
  EXPECT_EQ(Lasterror(w), ERROR_INVALID_PRINTER_NAME);
  EXPECT_EQ(LasterrorMessage(w), SystemText(ERROR_INVALID_PRINTER_NAME));
  EXPECT_EQ(Host().Events().Tasks(), 0u);
  Refresh(w);
  EXPECT_EQ(Lasterror(w), ERROR_INVALID_PRINTER_NAME);
  Host().Call(w, kWatchJob, HostInteger{1});
  EXPECT_EQ(Lasterror(w), ERROR_INVALID_PRINTER_NAME);
  Host().Set<HostBoolean>(w, "Enabled", 1);
  Host().Events().RunLoop(150);
  EXPECT_THAT(log_, IsEmpty());
  EXPECT_EQ(Watch().OpenHandles(), 0u);
}

// The C runtime's heap refused to the plug-in (its malloc, calloc and realloc imports patched):
// the watcher keeps its lists and texts there and says the memory in Lasterror, in the
// constructor, a look and WatchJob alike; once the heap is back it looks again and reports.
TEST_F(WatcherTest, HeapRefusedIsSaidAsMemoryAndTheWatcherGoesOnAfterwards_PatchedMalloc) {
  {
    HeapRefused heap(Host().Module());
    ASSERT_TRUE(heap.Active());
    for (const char* name : {"RawCap", ""}) {
      HostObject w = NewWatcher(name);
      ASSERT_NE(w, nullptr) << name;
      EXPECT_EQ(Lasterror(w), ERROR_NOT_ENOUGH_MEMORY) << name;
      EXPECT_EQ(LasterrorMessage(w), SystemText(ERROR_NOT_ENOUGH_MEMORY)) << name;
      DropWatcher(w);
    }
    EXPECT_EQ(Host().Events().Tasks(), 0u);
  }
  HostObject server = NewWatcher("");
  HostObject w = NewWatcher("RawCap");
  ASSERT_EQ(Lasterror(server), 0);
  ASSERT_EQ(Lasterror(w), 0);
  RawJob job(Host(), spool_output::UniqueName("zrq-watch-heap"));
  ASSERT_GT(job.Id(), 0);
  {
    HeapRefused heap(Host().Module());
    Refresh(server);  // the list of printers is copied at every look
    EXPECT_EQ(Lasterror(server), ERROR_NOT_ENOUGH_MEMORY);
    Host().Call(w, kWatchJob, job.Id());  // the job's document is copied
    EXPECT_EQ(Lasterror(w), ERROR_NOT_ENOUGH_MEMORY);
  }
  Refresh(server);
  EXPECT_EQ(Lasterror(server), 0);
  Host().Call(w, kWatchJob, job.Id());
  EXPECT_EQ(Lasterror(w), 0);
  ASSERT_TRUE(job.End());
  ASSERT_TRUE(LoopUntilLogged(2));
  const std::string id = std::to_string(job.Id());
  EXPECT_THAT(log_, ElementsAre("JobAdded " + id + " " + job.Data().substr(0, job.Data().size() - 2),
                                "JobFinished " + id + " 0 printed"));
}

TEST_F(WatcherTest, EnabledFalseStopsLookingAndTrueReportsWhatChanged) {
  const std::wstring original = DefaultPrinter();
  HostObject w = NewWatcher("");
  Host().Set<HostBoolean>(w, "Enabled", 0);
  EXPECT_EQ(Host().Events().Tasks(), 0u);
  ASSERT_TRUE(SetDefaultPrinterW(L"RawCap"));
  Host().Events().RunLoop(200);
  Refresh(w);
  EXPECT_THAT(log_, IsEmpty());
  Host().Set<HostBoolean>(w, "Enabled", 1);
  EXPECT_EQ(Host().Events().Tasks(), 1u);
  ASSERT_TRUE(LoopUntilLogged(1));
  EXPECT_THAT(log_, ElementsAre("DefaultPrinterChanged RawCap"));
  ASSERT_TRUE(SetDefaultPrinterW(original.c_str()));
}

// Two changes in one look: a printer added and made the default.
struct TwoChanges {
  std::string name;
  HANDLE printer = nullptr;
  std::wstring original = DefaultPrinter();
  explicit TwoChanges(const char* prefix) : name(spool_output::UniqueName(prefix)) {
    printer = AddFilePrinter(name);
    if (printer) SetDefaultPrinterW(std::wstring(name.begin(), name.end()).c_str());
  }
  ~TwoChanges() {
    SetDefaultPrinterW(original.c_str());
    if (printer) {
      DeletePrinter(printer);
      ClosePrinter(printer);
    }
  }
};

TEST_F(WatcherTest, HandlerThatStopsTheWatcherEndsTheLook) {
  HostObject w = NewWatcher("");
  Host().Events().Handle<HostString>(w, "PrinterAdded", [&](HostObject self, HostString name) {
    log_.push_back("PrinterAdded " + Bytes(name));
    Host().Set<HostBoolean>(self, "Enabled", 0);
  });
  TwoChanges changes("ZRQ Stopping Printer");
  ASSERT_NE(changes.printer, nullptr);
  Refresh(w);
  EXPECT_THAT(log_, ElementsAre("PrinterAdded " + changes.name));
  EXPECT_EQ(Host().Events().Tasks(), 0u);
  Host().Events().RunLoop(150);
  EXPECT_EQ(log_.size(), 1u);
}

TEST_F(WatcherTest, HandlerThatReleasesTheWatcherEndsTheLookWithoutACrash) {
  HostObject w = NewWatcher("");
  Host().Events().Handle<HostString>(w, "PrinterAdded", [&](HostObject self, HostString name) {
    log_.push_back("PrinterAdded " + Bytes(name));
    DropWatcher(self);  // the program's last reference
    log_.push_back(Host().Values().RefCount(self) > 0 ? "alive during the handler" : "gone during the handler");
  });
  TwoChanges changes("ZRQ Releasing Printer");
  ASSERT_NE(changes.printer, nullptr);
  ASSERT_TRUE(LoopUntilLogged(2));
  EXPECT_THAT(log_, ElementsAre("PrinterAdded " + changes.name, "alive during the handler"));
  EXPECT_EQ(Host().Values().RefCount(w), 0);
  EXPECT_EQ(Host().Events().Tasks(), 0u);
  Host().Events().RunLoop(150);
  EXPECT_EQ(log_.size(), 2u);
}

TEST_F(WatcherTest, NestedRefreshFromAHandlerIsLeftToTheLookRaising) {
  HostObject w = NewWatcher("");
  Host().Events().Handle<HostString>(w, "PrinterAdded", [&](HostObject self, HostString name) {
    log_.push_back("PrinterAdded " + Bytes(name));
    Host().Call(self, kRefresh);
  });
  TwoChanges changes("ZRQ Nested Printer");
  ASSERT_NE(changes.printer, nullptr);
  Refresh(w);
  EXPECT_THAT(log_, ElementsAre("PrinterAdded " + changes.name, "DefaultPrinterChanged " + changes.name));
}

// A host without background tasks (versions before they came): Refresh does the looking.
TEST_F(WatcherTest, HostWithoutBackgroundTasksSaysSoOnceAndRefreshWorks) {
  Start(HostConfig{.missing = {"PluginRegisterBackgroundTask", "PluginUnregisterBackgroundTask"}});
  HostObject w = NewWatcher("");
  HostObject second = NewWatcher("RawCap");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(Host().Events().Tasks(), 0u);
  const auto& lines = Host().DebugLines();
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.find("runs no background tasks") != std::string::npos; }),
            1);
  TwoChanges changes("ZRQ Refreshed Printer");
  Host().Events().RunLoop(150);
  EXPECT_THAT(log_, IsEmpty());
  Refresh(w);
  EXPECT_THAT(log_, ElementsAre("PrinterAdded " + changes.name, "DefaultPrinterChanged " + changes.name));
}

// A queue of the patched spooler: EnumJobsW lists it, GetJobW reads one job, SetJobW controls it.
struct PatchedQueue {
  struct Job {
    DWORD id, status, pages;
    std::wstring document;
  };
  std::vector<Job> jobs;
  std::map<std::string, int> calls;
  DWORD printerStatus = 0, printerAttributes = 0;
};
PatchedQueue* queue = nullptr;

// The records first, the texts behind them, as the spooler lays them out.
// An empty queue needs no bytes: Windows then succeeds without a buffer.
DWORD JobRecords(const std::vector<PatchedQueue::Job>& jobs, LPBYTE buffer, DWORD size, LPDWORD needed) {
  DWORD bytes = static_cast<DWORD>(jobs.size() * sizeof(JOB_INFO_1W));
  for (const auto& j : jobs) bytes += static_cast<DWORD>((j.document.size() + 1) * sizeof(wchar_t));
  *needed = bytes;
  if (bytes && !SpoolerBufferFits(buffer, size, needed, bytes)) return FALSE;
  auto* records = reinterpret_cast<JOB_INFO_1W*>(buffer);
  auto* text = reinterpret_cast<wchar_t*>(records + jobs.size());
  for (size_t i = 0; i < jobs.size(); ++i) {
    records[i] = JOB_INFO_1W{};
    records[i].JobId = jobs[i].id;
    records[i].Status = jobs[i].status;
    records[i].PagesPrinted = jobs[i].pages;
    records[i].pDocument = wcscpy(text, jobs[i].document.c_str());
    text += jobs[i].document.size() + 1;
  }
  return TRUE;
}

BOOL WINAPI EnumJobsPatched(HANDLE, DWORD, DWORD, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed,
                            LPDWORD returned) {
  ++queue->calls["EnumJobsW"];
  *returned = 0;
  if (level != 1 || !JobRecords(queue->jobs, buffer, size, needed)) return FALSE;
  *returned = static_cast<DWORD>(queue->jobs.size());
  return TRUE;
}

BOOL WINAPI GetJobPatched(HANDLE, DWORD id, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed) {
  ++queue->calls["GetJobW"];
  for (const auto& j : queue->jobs)
    if (j.id == id && level == 1) return JobRecords({j}, buffer, size, needed);
  *needed = 0;
  SetLastError(ERROR_INVALID_PARAMETER);
  return FALSE;
}

BOOL WINAPI SetJobPatched(HANDLE, DWORD id, DWORD level, LPBYTE, DWORD command) {
  for (auto& j : queue->jobs) {
    if (j.id != id || level != 0) continue;
    if (command == JOB_CONTROL_PAUSE) j.status |= JOB_STATUS_PAUSED;
    if (command == JOB_CONTROL_RESUME) j.status &= ~JOB_STATUS_PAUSED;
    if (command == JOB_CONTROL_DELETE) j.status |= JOB_STATUS_DELETING;
    return TRUE;
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return FALSE;
}

BOOL WINAPI GetPrinterPatched(HANDLE, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed) {
  ++queue->calls["GetPrinterW"];
  if (level != 2) {
    SetLastError(ERROR_INVALID_LEVEL);
    return FALSE;
  }
  return AnswerPrinterState(queue->printerStatus, queue->printerAttributes, buffer, size, needed);
}

class PatchedWatcher : public WatcherTest {
 protected:
  void SetUp() override {
    WatcherTest::SetUp();
    queue = &queue_;
    Host().PatchImport("winspool.drv", "EnumJobsW", reinterpret_cast<void*>(&EnumJobsPatched));
    Host().PatchImport("winspool.drv", "GetJobW", reinterpret_cast<void*>(&GetJobPatched));
    Host().PatchImport("winspool.drv", "SetJobW", reinterpret_cast<void*>(&SetJobPatched));
    Host().PatchImport("winspool.drv", "GetPrinterW", reinterpret_cast<void*>(&GetPrinterPatched));
  }
  void TearDown() override {
    WatcherTest::TearDown();
    queue = nullptr;
  }
  PatchedQueue queue_;
};

TEST_F(PatchedWatcher, PatchedJobPausedResumedAndDeletedIsNotPrinted) {
  queue_.jobs.push_back({3, 0, 0, L"already queued"});
  HostObject w = NewWatcher("RawCap");
  HostObject printer = NewPrinter("RawCap");
  queue_.jobs.push_back({7, JOB_STATUS_SPOOLING, 0, L"report"});
  Refresh(w);
  queue_.jobs[1].status = JOB_STATUS_PRINTING;
  queue_.jobs[1].pages = 2;
  Refresh(w);
  // A look that finds nothing changed: one GetPrinterW and one EnumJobsW, no GetJobW.
  const std::map<std::string, int> before = queue_.calls;
  Refresh(w);
  EXPECT_EQ(queue_.calls["GetPrinterW"], before.at("GetPrinterW") + 1);
  EXPECT_EQ(queue_.calls["EnumJobsW"], before.at("EnumJobsW") + 1);
  for (HostInteger command : {JOB_CONTROL_PAUSE, JOB_CONTROL_RESUME, JOB_CONTROL_DELETE}) {
    EXPECT_TRUE(Host().Call<HostBoolean>(printer, kControl, HostInteger{7}, command));
    Refresh(w);
  }
  queue_.jobs.erase(queue_.jobs.begin() + 1);
  queue_.jobs[0].status = JOB_STATUS_PRINTED;
  Refresh(w);
  queue_.jobs.clear();
  Refresh(w);
  EXPECT_THAT(log_, ElementsAre("JobAdded 7 report", "JobChanged 7 16 printing 2", "JobChanged 7 17 paused, printing 2",
                                "JobChanged 7 16 printing 2", "JobChanged 7 20 deleting, printing 2",
                                "JobChanged 3 128 printed 0", "JobFinished 7 20 not printed",
                                "JobFinished 3 128 printed"));
  // The spooler lists the queue: no job is asked for on its own.
  EXPECT_EQ(queue_.calls["GetJobW"], 0);
  Host().Drop(printer);
}

TEST_F(PatchedWatcher, PatchedStateChangesAreRaisedOnlyWhenTheyChange) {
  HostObject w = NewWatcher("RawCap");
  struct Case {
    DWORD status, attributes;
  };
  const Case cases[] = {{PRINTER_STATUS_PAPER_OUT, 0},
                        {PRINTER_STATUS_PAPER_OUT, PRINTER_ATTRIBUTE_SHARED},
                        {PRINTER_STATUS_PAPER_OUT, PRINTER_ATTRIBUTE_WORK_OFFLINE},
                        {PRINTER_STATUS_PAUSED | 0x10000000, 0},
                        {0, 0},
                        {0, 0}};
  for (const Case& c : cases) {
    queue_.printerStatus = c.status;
    queue_.printerAttributes = c.attributes;
    Refresh(w);
  }
  EXPECT_THAT(log_, ElementsAre("StateChanged 16 paper out", "StateChanged 144 paper out, offline",
                                "StateChanged 268435457 paused, 0x10000000", "StateChanged 0 ready"));
  EXPECT_EQ(Lasterror(w), 0);
}

TEST_F(PatchedWatcher, PatchedFailingLookSaysWhyAndReportsLater) {
  HostObject w = NewWatcher("RawCap");
  queue_.jobs.push_back({9, 0, 0, L"late"});
  Host().PatchImport("winspool.drv", "EnumJobsW", reinterpret_cast<void*>(+[](HANDLE, DWORD, DWORD, DWORD, LPBYTE,
                                                                            DWORD, LPDWORD needed, LPDWORD returned) {
                       *needed = *returned = 0;
                       SetLastError(ERROR_ACCESS_DENIED);
                       return FALSE;
                     }));
  Refresh(w);
  EXPECT_EQ(Lasterror(w), ERROR_ACCESS_DENIED);
  EXPECT_EQ(LasterrorMessage(w), SystemText(ERROR_ACCESS_DENIED));
  EXPECT_THAT(log_, IsEmpty());
  // The next look of the background task finds the job, and its status replaces the failure's.
  Host().PatchImport("winspool.drv", "EnumJobsW", reinterpret_cast<void*>(&EnumJobsPatched));
  ASSERT_TRUE(LoopUntilLogged(1));
  EXPECT_THAT(log_, ElementsAre("JobAdded 9 late"));
  EXPECT_EQ(Lasterror(w), 0);
  EXPECT_EQ(LasterrorMessage(w), std::nullopt);
}

// FindFirstPrinterChangeNotification gives an event that the test sets; the watcher must read
// the spooler only after it was set, and close it with FindClosePrinterChangeNotification.
struct Notifications {
  HANDLE event = nullptr;
  int nexts = 0, closes = 0;
  bool nextFails = false;
};
Notifications* notifications = nullptr;

HANDLE WINAPI FindFirstPatched(HANDLE, DWORD, DWORD, LPVOID) {
  notifications->event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  return notifications->event;
}
BOOL WINAPI FindNextPatched(HANDLE change, PDWORD what, LPVOID, LPVOID* info) {
  ++notifications->nexts;
  if (info) *info = nullptr;
  *what = PRINTER_CHANGE_SET_PRINTER;
  ResetEvent(change);
  return !notifications->nextFails;
}
BOOL WINAPI FindClosePatched(HANDLE change) {
  ++notifications->closes;
  return CloseHandle(change);
}

TEST_F(PatchedWatcher, PatchedNotificationsMakeAQuietLookAskNothing) {
  for (bool nextFails : {false, true}) {
    SCOPED_TRACE(nextFails ? "FindNext fails: polling" : "notifications");
    Notifications n{.nextFails = nextFails};
    notifications = &n;
    Host().PatchImport("winspool.drv", "FindFirstPrinterChangeNotification", reinterpret_cast<void*>(&FindFirstPatched));
    Host().PatchImport("winspool.drv", "FindNextPrinterChangeNotification", reinterpret_cast<void*>(&FindNextPatched));
    Host().PatchImport("winspool.drv", "FindClosePrinterChangeNotification", reinterpret_cast<void*>(&FindClosePatched));
    log_.clear();
    queue_.calls.clear();
    queue_.printerStatus = 0;
    HostObject w = NewWatcher("RawCap");
    ASSERT_NE(n.event, nullptr);
    const int baseline = queue_.calls["GetPrinterW"];
    queue_.printerStatus = PRINTER_STATUS_OFFLINE;
    Refresh(w);
    Host().Events().RunLoop(150);
    EXPECT_THAT(log_, IsEmpty());
    EXPECT_EQ(queue_.calls["GetPrinterW"], baseline);
    SetEvent(n.event);
    Refresh(w);
    EXPECT_THAT(log_, ElementsAre("StateChanged 128 offline"));
    EXPECT_EQ(queue_.calls["GetPrinterW"], baseline + 1);
    EXPECT_EQ(n.nexts, 1);
    // Where FindNext failed, the watcher dropped the notification and reads every look.
    queue_.printerStatus = 0;
    Refresh(w);
    EXPECT_EQ(log_.size(), nextFails ? 2u : 1u);
    EXPECT_EQ(n.closes, nextFails ? 1 : 0);
    DropWatcher(w);
    EXPECT_EQ(n.closes, 1);
    notifications = nullptr;
  }
}

ImportPatch* enumPrinters = nullptr;
int enumPrintersCalls = 0;
BOOL WINAPI EnumPrintersCounted(DWORD flags, LPWSTR name, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed,
                                LPDWORD returned) {
  ++enumPrintersCalls;
  return enumPrinters->OriginalAs<decltype(&EnumPrintersW)>()(flags, name, level, buffer, size, needed, returned);
}

// The "" watcher with notifications: the list is read only once they say so, the default
// printer (which the spooler does not notify) at every look. Printers and the default for real.
TEST_F(PatchedWatcher, PatchedServerNotificationsReadTheListOnlyWhenSet) {
  Notifications n;
  notifications = &n;
  Host().PatchImport("winspool.drv", "FindFirstPrinterChangeNotification", reinterpret_cast<void*>(&FindFirstPatched));
  Host().PatchImport("winspool.drv", "FindNextPrinterChangeNotification", reinterpret_cast<void*>(&FindNextPatched));
  Host().PatchImport("winspool.drv", "FindClosePrinterChangeNotification", reinterpret_cast<void*>(&FindClosePatched));
  enumPrinters = &Host().PatchImport("winspool.drv", "EnumPrintersW", reinterpret_cast<void*>(&EnumPrintersCounted));
  enumPrintersCalls = 0;
  HostObject w = NewWatcher("");
  ASSERT_NE(n.event, nullptr);
  const int baseline = enumPrintersCalls;
  TwoChanges changes("ZRQ Notified Printer");
  ASSERT_NE(changes.printer, nullptr);
  Refresh(w);
  EXPECT_THAT(log_, ElementsAre("DefaultPrinterChanged " + changes.name));
  EXPECT_EQ(enumPrintersCalls, baseline);
  SetEvent(n.event);
  Refresh(w);
  EXPECT_THAT(log_, ElementsAre("DefaultPrinterChanged " + changes.name, "PrinterAdded " + changes.name));
  // The list grew by a printer: the buffer kept from the last look is too short, and asked again.
  EXPECT_EQ(enumPrintersCalls, baseline + 2);
  DropWatcher(w);
  EXPECT_EQ(n.closes, 1);
  notifications = nullptr;
}

// The simulated host's own checks, each made to see its fault.
TEST_F(WatcherTest, SimulatedHostReportsATaskThatOutlivesItsObject) {
  auto regist = reinterpret_cast<int32_t (*)(void (*)(void*), uint32_t, void*)>(SimHost::Resolve("PluginRegisterBackgroundTask"));
  HostObject object = Host().Values().NewObject("Variant");
  const int32_t id = regist(+[](void*) {}, 1, object);
  Host().Drop(object);
  EXPECT_TRUE(Host().TakeProblem("background task " + std::to_string(id) + " outlives the object it was given"));
  EXPECT_EQ(Host().Events().Tasks(), 0u);
}

TEST_F(WatcherTest, SimulatedHostReportsAnEventOffTheMainThreadAndALeakedArgument) {
  HostObject w = NewWatcher("");
  auto instance = reinterpret_cast<void* (*)(HostObject, HostInteger)>(SimHost::Resolve("GetEventInstance"));
  const auto& events = Host().Classes().Find(kWatcher)->members.events;
  ASSERT_EQ(events.size(), 7u);
  EXPECT_EQ(events[0].declaration, "PrinterAdded(Name as String)");
  const auto word = static_cast<HostInteger>(events[0].hostWord);
  std::thread([&] { EXPECT_EQ(instance(w, word), nullptr); }).join();
  EXPECT_TRUE(Host().TakeProblem("GetEventInstance on another thread than the host's main thread"));
  auto handler = reinterpret_cast<void (*)(HostObject, HostString)>(instance(w, word));
  ASSERT_NE(handler, nullptr);
  HostString kept = Text("never given back");
  handler(w, kept);
  EXPECT_THAT(log_, ElementsAre("PrinterAdded never given back"));
  EXPECT_THAT(Host().Problems(), Contains("a string argument of event PrinterAdded was never given back"));
  Host().Drop(kept);
  EXPECT_THAT(Host().Problems(), Not(Contains("a string argument of event PrinterAdded was never given back")));
}

}  // namespace
