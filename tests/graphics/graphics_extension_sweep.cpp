// The failure sweep's scenarios of the methods added to Graphics (tests/failure_sweep.cpp runs them).
#include "support/sweep_scenarios.h"

namespace {
// A host that gives a Graphics no device context: the methods give their failure value, as
// for a Graphics that has none.
const std::vector<std::string> kNoDeviceContext = {"", "NilObjectException"};
}  // namespace

std::vector<Scenario> GraphicsExtensionScenarios() {
  // docs/errors.md: no error property; a device context that cannot be had or made raises,
  // memory that runs out raises an OutOfMemoryException.
  return UnderPolicy({MemorySaid::Raised, WindowsSaid::NoCode}, {
      {"Graphics: WinEndPageZRQ, WinStartPageZRQ",
       &KeepPrinterGraphics,
       [](Run& r) {
         std::string value = Number(r.CallExtension<HostBoolean>(r.kept[0], "WinEndPageZRQ")) +
                             Number(r.CallExtension<HostBoolean>(r.kept[0], "WinStartPageZRQ"));
         return Outcome{value, !r.Raised().empty() || value != "11"};
       },
       [](Run&) { return std::string(); },
       {"00", "01", "10"},
       false,
       {},
       kNoDeviceContext},
      {"Graphics: WinApplyDevModeZRQ",
       [](Run& r) {
         KeepPrinterGraphics(r);
         r.kept.push_back(NewDeviceMode(r, "RawCap"));
         r.Set<HostInteger>(r.kept[1], "Orientation", DMORIENT_LANDSCAPE);
       },
       [](Run& r) {
         std::string value = Number(r.CallExtension<HostBoolean>(r.kept[0], "WinApplyDevModeZRQ", r.kept[1]));
         return Outcome{value, !r.Raised().empty() || value == "0"};
       },
       [](Run&) { return std::string(); },
       {"0"},
       false,
       {},
       kNoDeviceContext},
      {"Graphics: WindowsGraphicsInfoZRQ",
       &KeepPrinterGraphics,
       [](Run& r) {
         std::string value = r.Keep(r.CallExtension<HostObject>(r.kept[0], "WindowsGraphicsInfoZRQ"));
         return Outcome{value, !r.Raised().empty() || value == "nil"};
       },
       [](Run& r) { return r.made.empty() ? "none" : Number(r.Integer(r.made[0], "LogPixelsX")); },
       {"nil"},
       false,
       {},
       kNoDeviceContext},
  });
}

std::vector<Unswept> GraphicsExtensionUnswept() {
  return {
      {"GraphicsWinPrintZRQExtensionZRQ.Debugging", "the diagnostic log's switch: a flag, no Windows call, no allocation"},
  };
}
