// The failure sweep's scenarios of WindowsPrinterInfoZRQ (tests/failure_sweep.cpp runs them).
#include "support/sweep_scenarios.h"
#include "support/members.h"

namespace {

// A printer listing: a printer whose object cannot be made is a nil element, so the slots are
// what counts.
Outcome Slots(Run& r, HostArray list) {
  auto* live = list ? r.Host().Values().LiveArray(list, "sweep") : nullptr;
  std::string value = live ? "slots:" + Number(static_cast<int64_t>(live->items.size())) : "nil";
  r.Host().Drop(list);
  return Outcome{value, !r.Raised().empty()};
}

// The printer info of RawCap from the listing, in slot 0.
void KeepRawCapInfo(Run& r) {
  HostArray list = r.CallShared<HostArray>("WindowsPrinterInfoZRQ", member::printer_info::LocalPrinters);
  for (HostObject info : r.Host().Values().LiveArray(list, "sweep")->items) {
    if (info && r.Name(info, "PrinterName") == "s:RawCap") {
      r.Host().Values().Retain(info, "sweep");
      r.kept.push_back(info);
    }
  }
  r.Host().Drop(list);
}

// docs/errors.md: the printer listings raise nothing and give an empty array; the other
// members raise an OutOfMemoryException.
constexpr FailurePolicy kListings{MemorySaid::Nothing, WindowsSaid::NoCode};
constexpr FailurePolicy kMembers{MemorySaid::Raised, WindowsSaid::NoCode};

}  // namespace

std::vector<Scenario> PrinterInfoScenarios() {
  std::vector<Scenario> scenarios = UnderPolicy(kListings, {
      {"LocalPrinters",
       [](Run&) {},
       [](Run& r) {
         return Slots(r, r.CallShared<HostArray>("WindowsPrinterInfoZRQ", member::printer_info::LocalPrinters));
       },
       [](Run&) { return std::string(); },
       {"nil", "slots:0"},
       true},
      {"Printers(flags, name)",
       [](Run& r) { r.kept.push_back(r.Host().Builtins().NewVariant("")); },
       [](Run& r) {
         return Slots(r, r.CallShared<HostArray>(
                             "WindowsPrinterInfoZRQ", member::printer_info::Printers,
                             HostInteger{PRINTER_ENUM_LOCAL}, r.kept[0]));
       },
       [](Run&) { return std::string(); },
       {"nil", "slots:0"},
       true},
  });
  for (Scenario& s : UnderPolicy(kMembers, {
      {"printer info: StatusText and the states",
       &KeepRawCapInfo,
       [](Run& r) {
         HostObject info = r.kept[0];
         std::string value = r.Name(info, "StatusText");
         const std::string raised = r.Raised();
         for (const char* name : {"IsOffline", "IsPaused", "NeedsAttention"})
           value += " " + Number(r.Get<HostBoolean>(info, name));
         return Outcome{value, !raised.empty()};
       },
       [](Run&) { return std::string(); },
       {"nil 0 0 0"}},
      {"printer info: OpenPrinter",
       &KeepRawCapInfo,
       [](Run& r) {
         HostObject printer = r.Call<HostObject>(r.kept[0], member::printer_info::OpenPrinter, HostBoolean{0});
         std::string value = r.Keep(printer);
         return Outcome{value, !r.Raised().empty() || (printer && r.Integer(printer, "Lasterror") != 0)};
       },
       [](Run& r) { return r.made.empty() ? "none" : Number(r.Integer(r.made[0], "Handle") != 0); },
       {"nil", "0"},
       true},
       }))
    scenarios.push_back(std::move(s));
  return scenarios;
}

std::vector<Unswept> PrinterInfoUnswept() {
  return {
      {"WindowsPrinterInfoZRQ.Constructor",
       "private and empty: the listings fill the object's fields, and their scenarios sweep that"},
  };
}
