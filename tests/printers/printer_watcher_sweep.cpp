// The failure sweep's scenarios of WindowsPrinterWatcherZRQ (tests/failure_sweep.cpp runs them).
#include "support/sweep_scenarios.h"
#include "support/members.h"

namespace {

constexpr char kWatcher[] = "WindowsPrinterWatcherZRQ";
constexpr auto& kConstructor = member::watcher::Constructor;

HostObject NewWatcher(Run& r, const char* printerName) {
  HostString name = r.Text(printerName);
  HostObject watcher = r.New(kWatcher, kConstructor, name);
  r.Host().Drop(name);
  return watcher;
}

// A member of the watcher in slot 0 (after what setUp made); it says a failure in Lasterror.
Scenario WatcherMember(const char* name, void (*setUp)(Run&), std::function<void(Run&, HostObject)> call) {
  return {name,
          setUp,
          [call](Run& r) {
            HostObject watcher = r.kept[0];
            call(r, watcher);
            const std::string raised = r.Raised();
            r.SaysIn(watcher, "Lasterror", "LasterrorMessage");
            return Outcome{"", !raised.empty() || r.Integer(watcher, "Lasterror") != 0};
          },
          [](Run&) { return std::string(); },
          {""}};
}

}  // namespace

std::vector<Scenario> WatcherScenarios() {
  // docs/errors.md: the watcher says memory that runs out in Lasterror as 8, its constructor
  // included (its looks run from the host's event loop, where no exception could be caught);
  // what the spooler refused is Lasterror with its system text.
  return UnderPolicy({MemorySaid::Lasterror8OrRaised, WindowsSaid::Code}, {
      {"WindowsPrinterWatcherZRQ constructor",
       [](Run&) {},
       [](Run& r) {
         std::string value = r.Keep(NewWatcher(r, "RawCap"));
         const std::string raised = r.Raised();
         HostObject watcher = r.made.empty() ? nullptr : r.made[0];
         if (watcher) r.SaysIn(watcher, "Lasterror", "LasterrorMessage");
         return Outcome{value, !raised.empty() || (watcher && r.Integer(watcher, "Lasterror") != 0)};
       },
       [](Run& r) { return r.made.empty() ? "none" : r.Name(r.made[0], "PrinterName"); },
       {"nil", "object"}},
      WatcherMember("watcher: Refresh", [](Run& r) { r.kept.push_back(NewWatcher(r, "RawCap")); },
                    [](Run& r, HostObject w) { r.Call(w, member::watcher::Refresh); }),
      WatcherMember("watcher: WatchJob",
                    [](Run& r) {
                      r.kept.push_back(NewWatcher(r, "RawCap"));
                      NewRawJob(r);
                      OpenForJob(r, r.kept[1]);
                      HostString doc = r.Text("zrq sweep watched"), type = r.Text("RAW");
                      r.Host().Call<HostBoolean>(r.kept[1], kStartDoc, doc, type);
                      for (HostString t : {doc, type}) r.Host().Drop(t);
                    },
                    [](Run& r, HostObject w) {
                      r.Call(w, member::watcher::WatchJob, r.Host().Get<HostInteger>(r.kept[1], "JobID"));
                    }),
  });
}

std::vector<Unswept> WatcherUnswept() {
  constexpr char kTask[] = "starts or stops the watcher's background task with the host: no Windows call, no allocation";
  return {
      {"WindowsPrinterWatcherZRQ.IntervalMs", kTask},
      {"WindowsPrinterWatcherZRQ.Enabled", kTask},
  };
}
