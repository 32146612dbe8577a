// WindowsPrinterWatcherZRQ's looks: the spooler calls one look makes and its time, beside the
// same calls made directly, for each of the three queues and the "" watcher; the time from a
// raw job leaving the queue to its JobFinished event (20 jobs to RawCap, IntervalMs 250); and
// the share of the host thread's CPU time while the watchers find nothing changed. Run under
// Wine with the CUPS queues set up (Wine gives no change notifications: every look polls).
#include <windows.h>
#include <winspool.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bench_rounds.h"
#include "sim_host.h"
#include "support/members.h"

namespace {

constexpr int kLooksPerRun = 100;
constexpr int kRounds = 21;
constexpr int kJobs = 20;
constexpr HostInteger kIntervalMs = 250;
constexpr DWORD kQuietMs = 5000;
constexpr auto& kConstructor = member::watcher::Constructor;
constexpr DWORD kListed = PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS;

// The spooler calls the plug-in makes, counted on their way to Wine.
std::map<std::string, int> calls;
// Filled by CountSpoolerCalls and read by each counting function to reach the real call.
std::map<std::string, ImportPatch*> originals;

// The name must be one that CountSpoolerCalls has entered, and F must be that function's exact
// type: for any other name operator[] would make a null entry and the call would go through it.
template <typename F>
F Original(const char* name) {
  return originals[name]->OriginalAs<F>();
}
// Like the four after it, this stands in for an imported function, so its parameters and WINAPI
// convention must match the real one exactly. It counts before passing the call on, so a failed
// call counts as well: asking for the size and then fetching the data makes two.
BOOL WINAPI CountGetPrinter(HANDLE h, DWORD level, LPBYTE b, DWORD size, LPDWORD needed) {
  ++calls["GetPrinterW"];
  return Original<decltype(&GetPrinterW)>("GetPrinterW")(h, level, b, size, needed);
}
BOOL WINAPI CountEnumJobs(HANDLE h, DWORD first, DWORD count, DWORD level, LPBYTE b, DWORD size, LPDWORD needed,
                          LPDWORD returned) {
  ++calls["EnumJobsW"];
  return Original<decltype(&EnumJobsW)>("EnumJobsW")(h, first, count, level, b, size, needed, returned);
}
BOOL WINAPI CountGetJob(HANDLE h, DWORD id, DWORD level, LPBYTE b, DWORD size, LPDWORD needed) {
  ++calls["GetJobW"];
  return Original<decltype(&GetJobW)>("GetJobW")(h, id, level, b, size, needed);
}
BOOL WINAPI CountEnumPrinters(DWORD flags, LPWSTR name, DWORD level, LPBYTE b, DWORD size, LPDWORD needed,
                              LPDWORD returned) {
  ++calls["EnumPrintersW"];
  return Original<decltype(&EnumPrintersW)>("EnumPrintersW")(flags, name, level, b, size, needed, returned);
}
BOOL WINAPI CountGetDefault(LPWSTR b, LPDWORD size) {
  ++calls["GetDefaultPrinterW"];
  return Original<decltype(&GetDefaultPrinterW)>("GetDefaultPrinterW")(b, size);
}

// Each original is entered only once PatchImport has returned, so no counted function may be
// called before this loop has dealt with it. That is why main has it run as part of loading.
void CountSpoolerCalls(SimHost& host) {
  const std::pair<const char*, void*> patches[] = {{"GetPrinterW", reinterpret_cast<void*>(&CountGetPrinter)},
                                                   {"EnumJobsW", reinterpret_cast<void*>(&CountEnumJobs)},
                                                   {"GetJobW", reinterpret_cast<void*>(&CountGetJob)},
                                                   {"EnumPrintersW", reinterpret_cast<void*>(&CountEnumPrinters)},
                                                   {"GetDefaultPrinterW", reinterpret_cast<void*>(&CountGetDefault)}};
  for (const auto& [name, replacement] : patches) originals[name] = &host.PatchImport("winspool.drv", name, replacement);
}

// Takes the growth of `calls` since the copy `before`: 10 then and 2110 now over 2100 looks gives
// 1.00. A name absent from the copy counts from zero, and one that did not grow is left out.
// `looks` must not be zero.
std::string CallsPerLook(const std::map<std::string, int>& before, int looks) {
  std::string text;
  for (const auto& [name, count] : calls) {
    const auto was = before.find(name);
    const int made = count - (was == before.end() ? 0 : was->second);
    if (made == 0) continue;
    char part[64];
    std::snprintf(part, sizeof part, "%s%s %.2f", text.empty() ? "" : ", ", name.c_str(), double(made) / looks);
    text += part;
  }
  return text.empty() ? "none" : text;
}

// An empty name is handed to the constructor as a null string, which makes the "" watcher. The
// caller owns the result and must drop it.
HostObject NewWatcher(SimHost& host, const char* name) {
  HostString text = *name ? host.Values().NewString(name, 0x08000100) : nullptr;
  HostObject w = host.New("WindowsPrinterWatcherZRQ", kConstructor, text);
  host.Drop(text);
  host.Set<HostInteger>(w, "IntervalMs", kIntervalMs);
  return w;
}

// The same questions asked directly, with buffers kept from the last time as the watcher keeps them.
struct DirectLook {
  // Null means the "" watcher's counterpart: Look then asks for the printer list and the default
  // printer instead of one queue's record and jobs.
  HANDLE printer = nullptr;
  std::vector<BYTE> record = std::vector<BYTE>(4096), jobs = std::vector<BYTE>(4096), list = std::vector<BYTE>(4096);
  wchar_t defaultName[256];
  void Look() {
    DWORD needed = 0, returned = 0;
    if (printer) {
      GetPrinterW(printer, 2, record.data(), static_cast<DWORD>(record.size()), &needed);
      EnumJobsW(printer, 0, 0xFFFF, 1, jobs.data(), static_cast<DWORD>(jobs.size()), &needed, &returned);
      return;
    }
    EnumPrintersW(kListed, nullptr, 4, list.data(), static_cast<DWORD>(list.size()), &needed, &returned);
    // Set anew for each look, because GetDefaultPrinterW takes the buffer's length in characters
    // here and writes the name's length back.
    DWORD size = 256;
    GetDefaultPrinterW(defaultName, &size);
  }
};

void LookFigures(SimHost& host) {
  std::printf("%-10s %-62s %12s %12s %12s %8s\n", "watcher", "spooler calls per look (plug-in)", "plug-in us",
              "direct us", "best p/d", "ratio");
  for (const char* name : {"PDF", "RawCap", "OfficeCap", ""}) {
    HostObject w = NewWatcher(host, name);
    DirectLook direct;
    // The widened name is a temporary that lives until the whole call has ended, which is long
    // enough. For "" the handle stays null.
    if (*name) OpenPrinterW(const_cast<wchar_t*>(std::wstring(name, name + std::strlen(name)).c_str()), &direct.printer, nullptr);
    // Copied after the watcher is made, so that calls made by its constructor are not charged to
    // the looks.
    const auto before = calls;
    const Rounds rounds = Alternate(
        kRounds,
        [&] {
          for (int i = 0; i < kLooksPerRun; ++i) host.Call(w, member::watcher::Refresh);
        },
        [&] {
          for (int i = 0; i < kLooksPerRun; ++i) direct.Look();
        });
    // 21 rounds of 100 looks, so the growth is divided by 2100. No round can drop out, since runs
    // without a result are timed whole and never come back negative.
    const std::string perLook = CallsPerLook(before, kRounds * kLooksPerRun);
    constexpr double kPerLook = 1e6 / kLooksPerRun;
    char best[32];
    std::snprintf(best, sizeof best, "%.1f/%.1f", rounds.Plugin().best * kPerLook, rounds.Anchor().best * kPerLook);
    std::printf("%-10s %-62s %12.1f %12.1f %12s %8.2f\n", *name ? name : "\"\"", perLook.c_str(),
                rounds.Plugin().median * kPerLook, rounds.Anchor().median * kPerLook, best, rounds.TimeRatio());
    if (direct.printer) ClosePrinter(direct.printer);
    host.Drop(w);
  }
}

// Sends the jobs one at a time and takes the time from the end of each document to the event. The
// handler writes to the local finishedAt, so the watcher has to be dropped before this function
// returns.
void LatencyFigures(SimHost& host) {
  HostObject w = NewWatcher(host, "RawCap");
  double finishedAt = 0;
  host.Events().Handle<HostInteger, HostInteger, HostBoolean>(
      w, "JobFinished", [&](HostObject, HostInteger, HostInteger, HostBoolean) { finishedAt = Now(); });
  std::vector<double> latencies;
  for (int i = 0; i < kJobs; ++i) {
    HostObject job = host.New("WindowsAddPrintJobZRQ");
    HostString printer = host.Values().NewString("RawCap", 0x08000100);
    HostString doc = host.Values().NewString("zrq-watch-bench", 0x08000100);
    HostString type = host.Values().NewString("RAW", 0x08000100), data = host.Values().NewString("bench\r\n", 0x08000100);
    if (host.Call<HostBoolean>(job, member::raw_job::OpenPrinter, printer) &&
        host.Call<HostBoolean>(job, member::raw_job::StartDocPrinter, doc, type)) {
      // The watcher is told of the job while its document is still open, since under Wine the job
      // is gone from the queue once the document ends.
      host.Call(w, member::watcher::WatchJob, host.Get<HostInteger>(job, "JobID"));
      host.Call<HostInteger>(job, member::raw_job::WritePrinter, data);
      // Zero stands for "no event yet". Clearing it just before the document ends keeps an earlier
      // event from being taken for this job's.
      finishedAt = 0;
      // Under Wine the job leaves the queue when its document ends.
      const bool ended = host.Call<HostBoolean>(job, member::raw_job::EndDocPrinter);
      const double left = Now();
      // The event can arrive only while the loop runs. A job whose wait runs out adds no latency
      // and shows only as a lower count, such as 19 of 20 jobs.
      if (ended && host.Events().RunLoopUntil([&] { return finishedAt > 0; }, 5000))
        latencies.push_back((finishedAt - left) * 1000);
    }
    for (HostString s : {printer, doc, type, data}) host.Drop(s);
    host.Drop(job);
  }
  host.Drop(w);
  if (latencies.empty()) {
    std::printf("latency: no job was reported\n");
    return;
  }
  std::printf("latency from a job leaving the queue to JobFinished, IntervalMs %d, %zu of %d jobs: median %.1f ms, "
              "worst %.1f ms (goal: under %d ms)\n",
              static_cast<int>(kIntervalMs), latencies.size(), kJobs, Median(latencies),
              *std::max_element(latencies.begin(), latencies.end()), static_cast<int>(kIntervalMs) + 20);
}

// Covers the calling thread alone, so it must be called on the thread that runs the host's loop. A
// FILETIME counts steps of 100 ns in two 32-bit halves: a low half of 5,000,000 with a high half
// of 0 is 0.5 s.
double ThreadSeconds() {
  FILETIME created, exited, kernel, user;
  GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user);
  auto seconds = [](FILETIME t) { return (ULONGLONG{t.dwHighDateTime} << 32 | t.dwLowDateTime) / 1e7; };
  return seconds(kernel) + seconds(user);
}

void QuietFigures(SimHost& host) {
  auto share = [&](DWORD ms) {
    // Percent of the elapsed time: 0.05 s of CPU over 5 s is 1 %.
    const double cpu = ThreadSeconds(), wall = Now();
    host.Events().RunLoop(ms);
    return (ThreadSeconds() - cpu) / (Now() - wall) * 100;
  };
  // Measured before there are any watchers, to show what the loop costs by itself.
  const double idle = share(kQuietMs);
  std::vector<HostObject> watchers;
  for (const char* name : {"PDF", "RawCap", "OfficeCap", ""}) watchers.push_back(NewWatcher(host, name));
  const auto before = calls;
  // Every task call of the loop in this span is counted as a look. With four watchers each called
  // every 250 ms, 5 s would give about 80.
  const uint64_t looks = host.Events().TaskCalls();
  const double watching = share(kQuietMs);
  const int made = static_cast<int>(host.Events().TaskCalls() - looks);
  // If no task ran, `made` is 0, and the max keeps CallsPerLook from dividing by it.
  std::printf("host thread's CPU while nothing changes, %u s: %.2f %% with the four watchers (%d looks; %s), "
              "%.2f %% for the loop alone\n",
              static_cast<unsigned>(kQuietMs / 1000), watching, made, CallsPerLook(before, std::max(made, 1)).c_str(),
              idle);
  for (HostObject w : watchers) host.Drop(w);
}

}  // namespace

// The problems are read after unloading, so any that the host notes while unloading also turn the
// exit code to 1.
int main() {
  SimHost host;
  host.Load([](SimHost& h) { CountSpoolerCalls(h); });
  LookFigures(host);
  LatencyFigures(host);
  QuietFigures(host);
  host.Unload();
  for (const auto& problem : host.Problems()) std::printf("host problem: %s\n", problem.c_str());
  return host.Problems().empty() ? 0 : 1;
}
