// The failure sweep's scenarios of WindowsPrintDialogZRQ (tests/failure_sweep.cpp runs them).
#include "support/sweep_scenarios.h"
#include "support/members.h"

namespace {
// One text serves both page-range methods in PrintDialogUnswept: all they can refuse is the index,
// so the sweep has no failure to inject there.
constexpr char kPageRangeSlot[] =
    "a slot of the record's page-range array (OutOfBoundsException outside 0 to 19): no Windows call, no allocation";
}  // namespace

std::vector<Scenario> PrintDialogScenarios() {
  // docs/errors.md: Lasterror holds CommDlgExtendedError after the dialog; memory that runs
  // out raises an OutOfMemoryException.
  return UnderPolicy({MemorySaid::Raised, WindowsSaid::Code, "common dialog"}, {
      DialogMade("print dialog constructor", "WindowsPrintDialogZRQ"),
      DevNamesSet("print dialog: SetDevNames", "WindowsPrintDialogZRQ"),
      {"print dialog: DevMode",
       [](Run& r) {
         // The order of the two pushes matters: the next routine takes the dialog from kept[0] and
         // the device mode from kept[1].
         r.kept.push_back(r.New("WindowsPrintDialogZRQ", "Constructor"));
         r.kept.push_back(NewDeviceMode(r, "RawCap"));
       },
       [](Run& r) {
         r.Set<HostObject>(r.kept[0], "DevMode", r.kept[1]);
         // A write that could not make its copy raised: the program reads nothing after it.
         if (!r.Raised().empty()) return Outcome{"nil", true};
         // The getter hands out an object of its own, so the result goes through Keep, whose text
         // then stands for it in the outcome.
         std::string value = r.Keep(r.Get<HostObject>(r.kept[0], "DevMode"));
         // A nil counts as the failed outcome even when nothing was raised, because a device mode
         // was stored just before.
         return Outcome{value, !r.Raised().empty() || value == "nil"};
       },
       [](Run& r) { return r.made.empty() ? "none" : r.Name(r.made[0], "DeviceName"); },
       {"nil"}},
      DialogShown("print dialog: PrintDialog, DevMode", "WindowsPrintDialogZRQ", member::print_dialog::PrintDialog),
      DevNames("print dialog: GetDevNames", "WindowsPrintDialogZRQ"),
  });
}

// Every entry pairs a member with the reason it stays out of the sweep; once that reason stops
// holding, the member belongs in PrintDialogScenarios.
std::vector<Unswept> PrintDialogUnswept() {
  std::vector<Unswept> unswept =
      SameReason("WindowsPrintDialogZRQ",
                 {"Flags", "ExclusionFlags", "PageRanges", "MaxPageRanges", "MinPage", "MaxPage", "Copies", "DC",
                  "StartPanel", "ResultAction"},
                 kDialogWord);
  // The loop keeps the temporary list alive until it ends, so its entries can be moved out through
  // the non-const reference.
  for (Unswept& u : SameReason("WindowsPrintDialogZRQ",
                               {member::print_dialog::getPageRange,
                                member::print_dialog::setPageRange},
                               kPageRangeSlot))
    unswept.push_back(std::move(u));
  unswept.push_back({"WindowsPrintDialogZRQ.Parent", kDialogParent});
  unswept.push_back({"WindowsPrintDialogZRQ.PrintDialogEx as Integer",
                     "PrintDlgExW alone, its HRESULT the result and CommDlgExtendedError Lasterror, nothing allocated; "
                     "it needs an owner window, which the simulated host's windows are not"});
  return unswept;
}
