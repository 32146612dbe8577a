// The failure sweep's scenarios of WindowsPrinterJobZRQ (tests/failure_sweep.cpp runs them).
#include "support/sweep_scenarios.h"

std::vector<Scenario> PrinterJobScenarios() {
  // docs/errors.md: the printer job has no error property; its StatusText raises an
  // OutOfMemoryException when memory runs out.
  return UnderPolicy({MemorySaid::Raised, WindowsSaid::NoCode}, {
      {"printer job: StatusText",
       [](Run& r) {
         KeepOpenJob(r);
         r.kept.push_back(r.Call<HostObject>(r.kept[1], kGetJob, SweepJobID()));
       },
       [](Run& r) {
         std::string value = r.Name(r.kept[2], "StatusText");
         return Outcome{value, !r.Raised().empty()};
       },
       [](Run&) { return std::string(); },
       {"nil"}},
  });
}

std::vector<Unswept> PrinterJobUnswept() {
  return {
      {"WindowsPrinterJobZRQ.Size", "the job's 64-bit size field itself: no Windows call, no allocation"},
  };
}
