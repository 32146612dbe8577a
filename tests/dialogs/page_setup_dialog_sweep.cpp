// The failure sweep's scenarios of WindowsPageSetupDialogZRQ (tests/failure_sweep.cpp runs them).
#include "support/sweep_scenarios.h"
#include "support/members.h"

std::vector<Scenario> PageSetupDialogScenarios() {
  // docs/errors.md: Lasterror holds CommDlgExtendedError after the dialog; memory that runs
  // out raises an OutOfMemoryException.
  return UnderPolicy({MemorySaid::Raised, WindowsSaid::Code, "common dialog"}, {
      DialogMade("page setup dialog constructor", "WindowsPageSetupDialogZRQ"),
      DevNamesSet("page setup dialog: SetDevNames", "WindowsPageSetupDialogZRQ"),
      DialogShown("page setup dialog: PageSetupDialog, DevMode", "WindowsPageSetupDialogZRQ", member::page_setup_dialog::PageSetupDialog),
      DevNames("page setup dialog: GetDevNames", "WindowsPageSetupDialogZRQ"),
  });
}

std::vector<Unswept> PageSetupDialogUnswept() {
  std::vector<Unswept> unswept =
      SameReason("WindowsPageSetupDialogZRQ",
                 {"Flags", "PaperSizeX", "PaperSizeY", "MinMarginLeft", "MinMarginTop", "MinMarginRight",
                  "MinMarginBottom", "MarginLeft", "MarginTop", "MarginRight", "MarginBottom"},
                 kDialogWord);
  unswept.push_back({"WindowsPageSetupDialogZRQ.Parent", kDialogParent});
  return unswept;
}
