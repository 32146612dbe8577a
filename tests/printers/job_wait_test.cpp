// WaitForJob. Wine refuses change notifications and forgets a job once its document has ended:
// that is tested for real; the job's states, notifications and a clock that the test moves are
// patched in.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <windows.h>
#include <winspool.h>

#include <cstring>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "support/printer_fixture.h"
#include "support/spool_output.h"
#include "support/members.h"

using ::testing::ElementsAreArray;

namespace {

constexpr auto& kWait = member::printer::WaitForJob;

class JobWait : public RawCapTest {
 protected:
  HostInteger Wait(HostInteger id, HostInteger timeoutMs) { return Host().Call<HostInteger>(printer_, kWait, id, timeoutMs); }
};

// A raw job of this process through the plug-in, to the end.
HostInteger PrintRawJob(SimHost& host, const std::string& title) {
  HostObject job = host.New("WindowsAddPrintJobZRQ");
  HostString name = host.Values().NewString("RawCap", 0x08000100);
  HostString doc = host.Values().NewString(title, 0x08000100), type = host.Values().NewString("RAW", 0x08000100);
  HostString data = host.Values().NewString(title + "\r\n", 0x08000100);
  HostInteger id = 0;
  if (host.Call<HostBoolean>(job, member::raw_job::OpenPrinter, name) &&
      host.Call<HostBoolean>(job, member::raw_job::StartDocPrinter, doc, type)) {
    id = host.Get<HostInteger>(job, "JobID");
    host.Call<HostInteger>(job, member::raw_job::WritePrinter, data);
    if (!host.Call<HostBoolean>(job, member::raw_job::EndDocPrinter)) id = 0;
  }
  for (HostString s : {name, doc, type, data}) host.Drop(s);
  host.Drop(job);
  return id;
}

TEST_F(JobWait, WineCompletedRawJobIsWaitedForByPolling) {
  const HostInteger id = PrintRawJob(Host(), spool_output::UniqueName("zrq-wait"));
  ASSERT_GT(id, 0);
  // Wine refuses change notifications and forgets a job once its document has ended.
  EXPECT_EQ(Wait(id, 5000), 0);
  EXPECT_EQ(LastError(), 0);
}

TEST_F(JobWait, WineOpenDocumentTimesOut) {
  HANDLE own = nullptr;
  ASSERT_TRUE(::OpenPrinterW(const_cast<wchar_t*>(L"RawCap"), &own, nullptr));
  wchar_t title[] = L"zrq-wait-open", type[] = L"RAW";
  DOC_INFO_1W doc{title, nullptr, type};
  const DWORD id = StartDocPrinterW(own, 1, reinterpret_cast<BYTE*>(&doc));
  ASSERT_NE(id, 0u);
  EXPECT_EQ(Wait(id, 450), -1);
  EXPECT_EQ(LastError(), ERROR_TIMEOUT);
  EXPECT_EQ(LasterrorMessage(printer_), SystemText(ERROR_TIMEOUT));
  EXPECT_TRUE(EndDocPrinter(own));
  ClosePrinter(own);
}

TEST_F(JobWait, ArgumentsThatDoNotFitADwordAreRefusedBeforeTheSpooler) {
  for (auto [id, timeout] : {std::pair<HostInteger, HostInteger>{-1, 100}, {5, -1}}) {
    EXPECT_EQ(Wait(id, timeout), -1);
    EXPECT_EQ(LastError(), ERROR_INVALID_PARAMETER);
  }
}

// The spooler and the clock as WaitForJob meets them: a job whose status changes at given
// times and that leaves the queue at one, change notifications that arrive as scripted, and a
// clock that only Sleep and the waits move.
struct Notification {
  enum Kind { Buffer, NullBuffer, Discarded, OtherJob, NextFails, WaitFails };
  DWORD afterMs;
  Kind kind;
  DWORD status = 0;
};
struct WaitWorld {
  ULONGLONG now = 50000;
  ULONGLONG start = 50000;
  std::vector<std::pair<ULONGLONG, DWORD>> statusAt;  // from this many ms on, this status
  ULONGLONG goneAt = ~0ull;
  enum { Refused, NullHandle, Given } notifications = Refused;
  std::deque<Notification> script;
  std::vector<DWORD> sleeps, waits;
  int looks = 0, freed = 0, closed = 0;
  ImportPatch* waitPatch = nullptr;
  DWORD Status() const {
    DWORD status = 0;
    for (auto [at, s] : statusAt)
      if (now - start >= at) status = s;
    return status;
  }
};
WaitWorld* world = nullptr;
HANDLE const kChange = reinterpret_cast<HANDLE>(0x5A5A0);
constexpr DWORD kWaitedJob = 33;

ULONGLONG WINAPI FakeTicks() { return world->now; }
void WINAPI FakeSleep(DWORD ms) {
  world->sleeps.push_back(ms);
  world->now += ms;
}
DWORD WINAPI FakeWait(HANDLE handle, DWORD ms) {
  if (handle != kChange) return world->waitPatch->OriginalAs<decltype(&WaitForSingleObject)>()(handle, ms);
  world->waits.push_back(ms);
  if (world->script.empty() || world->script.front().afterMs > ms) {
    world->now += ms;
    return WAIT_TIMEOUT;
  }
  world->now += world->script.front().afterMs;
  if (world->script.front().kind != Notification::WaitFails) return WAIT_OBJECT_0;
  world->script.pop_front();
  return WAIT_FAILED;
}
BOOL WINAPI FakeGetJob(HANDLE, DWORD id, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed) {
  ++world->looks;
  if (id != kWaitedJob || level != 1 || world->now - world->start >= world->goneAt) {
    *needed = 0;
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!SpoolerBufferFits(buffer, size, needed, sizeof(JOB_INFO_1W))) return FALSE;
  JOB_INFO_1W job{};
  job.JobId = id;
  job.Status = world->Status();
  std::memcpy(buffer, &job, sizeof job);
  return TRUE;
}
HANDLE WINAPI FakeFindFirst(HANDLE, DWORD flags, DWORD, LPVOID options) {
  const auto* o = static_cast<const PRINTER_NOTIFY_OPTIONS*>(options);
  EXPECT_TRUE(flags & PRINTER_CHANGE_JOB);
  EXPECT_TRUE(o && o->Count == 1 && o->pTypes[0].Type == JOB_NOTIFY_TYPE &&
              o->pTypes[0].pFields[0] == JOB_NOTIFY_FIELD_STATUS);
  if (world->notifications == WaitWorld::Given) return kChange;
  return world->notifications == WaitWorld::NullHandle ? nullptr : INVALID_HANDLE_VALUE;
}
PRINTER_NOTIFY_INFO* NewInfo(DWORD jobId, DWORD status, DWORD flags) {
  auto* info = static_cast<PRINTER_NOTIFY_INFO*>(calloc(1, sizeof(PRINTER_NOTIFY_INFO) + sizeof(PRINTER_NOTIFY_INFO_DATA)));
  info->Version = 2;
  info->Flags = flags;
  info->Count = 2;
  // A field of another type first, then the job's status.
  info->aData[0].Type = PRINTER_NOTIFY_TYPE;
  info->aData[0].Field = JOB_NOTIFY_FIELD_STATUS;
  info->aData[0].Id = kWaitedJob;
  info->aData[0].NotifyData.adwData[0] = JOB_STATUS_PRINTED;
  info->aData[1].Type = JOB_NOTIFY_TYPE;
  info->aData[1].Field = JOB_NOTIFY_FIELD_STATUS;
  info->aData[1].Id = jobId;
  info->aData[1].NotifyData.adwData[0] = status;
  return info;
}
BOOL WINAPI FakeFindNext(HANDLE handle, PDWORD change, LPVOID, LPVOID* info) {
  EXPECT_EQ(handle, kChange);
  const Notification n = world->script.front();
  world->script.pop_front();
  *change = PRINTER_CHANGE_SET_JOB;
  if (n.kind == Notification::NextFails) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (info)
    *info = n.kind == Notification::NullBuffer ? nullptr
            : NewInfo(n.kind == Notification::OtherJob ? kWaitedJob + 1 : kWaitedJob, n.status,
                      n.kind == Notification::Discarded ? PRINTER_NOTIFY_INFO_DISCARDED : 0);
  return TRUE;
}
BOOL WINAPI FakeFreeInfo(PPRINTER_NOTIFY_INFO info) {
  EXPECT_NE(info, nullptr);
  ++world->freed;
  free(info);
  return TRUE;
}
BOOL WINAPI FakeClose(HANDLE handle) {
  EXPECT_EQ(handle, kChange);
  ++world->closed;
  return TRUE;
}

struct WaitCase {
  const char* name;
  decltype(WaitWorld::notifications) notifications;
  std::vector<std::pair<ULONGLONG, DWORD>> statusAt;
  ULONGLONG goneAt;
  std::vector<Notification> script;
  HostInteger timeoutMs;
  HostInteger result;
  int32_t error;
  std::vector<DWORD> sleeps, waits;
  int freed;
};

class PatchedWait : public JobWait, public ::testing::WithParamInterface<WaitCase> {
 protected:
  void TearDown() override {
    world = nullptr;
    JobWait::TearDown();
  }
};

TEST_P(PatchedWait, EndsAtTheRightMomentAndNeverWaitsPastTheTimeout) {
  const WaitCase& c = GetParam();
  WaitWorld w;
  w.notifications = c.notifications;
  w.statusAt = c.statusAt;
  w.goneAt = c.goneAt;
  w.script.assign(c.script.begin(), c.script.end());
  world = &w;
  const std::pair<const char*, void*> winspool[] = {
      {"GetJobW", reinterpret_cast<void*>(&FakeGetJob)},
      {"FindFirstPrinterChangeNotification", reinterpret_cast<void*>(&FakeFindFirst)},
      {"FindNextPrinterChangeNotification", reinterpret_cast<void*>(&FakeFindNext)},
      {"FindClosePrinterChangeNotification", reinterpret_cast<void*>(&FakeClose)},
      {"FreePrinterNotifyInfo", reinterpret_cast<void*>(&FakeFreeInfo)}};
  for (auto [name, fake] : winspool) ASSERT_TRUE(Host().PatchImport("winspool.drv", name, fake).Active()) << name;
  ASSERT_TRUE(Host().PatchImport("kernel32.dll", "GetTickCount64", reinterpret_cast<void*>(&FakeTicks)).Active());
  ASSERT_TRUE(Host().PatchImport("kernel32.dll", "Sleep", reinterpret_cast<void*>(&FakeSleep)).Active());
  w.waitPatch = &Host().PatchImport("kernel32.dll", "WaitForSingleObject", reinterpret_cast<void*>(&FakeWait));
  ASSERT_TRUE(w.waitPatch->Active());

  EXPECT_EQ(Wait(kWaitedJob, c.timeoutMs), c.result);
  EXPECT_EQ(LastError(), c.error);
  EXPECT_THAT(w.sleeps, ElementsAreArray(c.sleeps));
  EXPECT_THAT(w.waits, ElementsAreArray(c.waits));
  EXPECT_LE(w.now - w.start, static_cast<ULONGLONG>(c.timeoutMs));
  EXPECT_EQ(w.freed, c.freed);
  EXPECT_EQ(w.closed, c.notifications == WaitWorld::Given ? 1 : 0);
  EXPECT_TRUE(w.script.empty());
  EXPECT_EQ(Host().LiveBlocks(), 0u);
}

using N = Notification;
const DWORD kSpooling = JOB_STATUS_SPOOLING, kPrinting = JOB_STATUS_PRINTING, kPrinted = JOB_STATUS_PRINTED;

INSTANTIATE_TEST_SUITE_P(
    Cases, PatchedWait,
    ::testing::Values(
        WaitCase{"PollsUntilTheJobLeavesWithItsLastBits", WaitWorld::Refused, {{0, kSpooling}, {300, kPrinting}}, 700,
                 {}, 5000, kPrinting, 0, {200, 200, 200, 200}, {}, 0},
        WaitCase{"PollsUntilPrinted", WaitWorld::Refused, {{0, kPrinting}, {300, kPrinted | kPrinting}}, ~0ull, {},
                 5000, kPrinted | kPrinting, 0, {200, 200}, {}, 0},
        WaitCase{"PollingTimesOutWithAShortLastSleep", WaitWorld::Refused, {{0, kSpooling}}, ~0ull, {}, 500, -1,
                 ERROR_TIMEOUT, {200, 200, 100}, {}, 0},
        WaitCase{"ZeroTimeoutLooksOnce", WaitWorld::Refused, {{0, kSpooling}}, ~0ull, {}, 0, -1, ERROR_TIMEOUT, {},
                 {}, 0},
        WaitCase{"AJobNotThereLeftWithoutBits", WaitWorld::Refused, {}, 0, {}, 5000, 0, 0, {}, {}, 0},
        WaitCase{"NullNotificationHandleMeansPolling", WaitWorld::NullHandle, {{0, kSpooling}}, 250, {}, 5000,
                 kSpooling, 0, {200, 200}, {}, 0},
        WaitCase{"NotificationCarriesThePrintedStatus", WaitWorld::Given, {{0, kSpooling}}, ~0ull,
                 {N{150, N::Buffer, kPrinted}}, 5000, kPrinted, 0, {}, {5000}, 1},
        WaitCase{"NullBufferMeansAskingTheSpooler", WaitWorld::Given, {{0, kSpooling}}, 100,
                 {N{150, N::NullBuffer}}, 5000, kSpooling, 0, {}, {5000}, 0},
        WaitCase{"DiscardedDataAndOtherJobsAreNotTaken", WaitWorld::Given, {{0, kSpooling}}, ~0ull,
                 {N{100, N::Discarded, kPrinted}, N{100, N::OtherJob, kPrinted}}, 1000, -1, ERROR_TIMEOUT, {},
                 {1000, 900, 800}, 2},
        WaitCase{"FailedNextNotificationFallsBackToPolling", WaitWorld::Given, {{0, kSpooling}}, 500,
                 {N{100, N::NextFails}}, 5000, kSpooling, 0, {200, 200}, {5000}, 0},
        WaitCase{"FailedWaitFallsBackToPolling", WaitWorld::Given, {{0, kSpooling}}, ~0ull, {N{0, N::WaitFails}},
                 300, -1, ERROR_TIMEOUT, {200, 100}, {300}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// No block for the queued job's record: the wait cannot say, and says memory.
TEST_F(JobWait, PatchedWaitWithoutMemoryForTheJobsRecordSaysEight) {
  WaitWorld w;
  w.statusAt = {{0, kSpooling}};
  world = &w;
  ASSERT_TRUE(Host().PatchImport("winspool.drv", "GetJobW", reinterpret_cast<void*>(&FakeGetJob)).Active());
  Host().LimitAllocations(0);
  EXPECT_EQ(Wait(kWaitedJob, 5000), -1);
  Host().LimitAllocations(std::nullopt);
  EXPECT_EQ(LastError(), ERROR_NOT_ENOUGH_MEMORY);
  EXPECT_EQ(w.looks, 1);
  world = nullptr;
}

}  // namespace
