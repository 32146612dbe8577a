// The failure sweep's scenarios of WindowsPrinterCapabilitiesZRQ (tests/failure_sweep.cpp runs them).
#include "support/sweep_scenarios.h"
#include "support/members.h"

namespace {

constexpr char kCapabilities[] = "WindowsPrinterCapabilitiesZRQ";
constexpr auto& kCapabilitiesConstructor = member::capabilities::Constructor;

// The last argument is a nil device mode, so the capabilities are made without particular
// settings. The name is dropped once the constructor has returned; the caller owns the object.
HostObject NewCapabilities(Run& r, const char* printerName) {
  HostString name = r.Text(printerName);
  HostObject caps = r.New(kCapabilities, kCapabilitiesConstructor, name, HostObject{});
  r.Host().Drop(name);
  return caps;
}

// The object is built in the preparing step, so the running step holds the list call alone. The
// lambda captures the declaration as a pointer, not as text: pass one that outlives the scenario.
// There is no further state to compare, hence the empty string.
Scenario CapabilitiesList(const char* name, const char* declaration) {
  return {name,
          [](Run& r) { r.kept.push_back(NewCapabilities(r, kOffice)); },
          [declaration](Run& r) {
            return LasterrorCall(r, [&](HostObject caps) { return r.Take(r.Call<HostArray>(caps, declaration)); });
          },
          [](Run&) { return std::string(); },
          {"nil", "items:0"}};
}

// Like CapabilitiesList, but the entry is captured as a pointer too, so it must also outlive the
// scenario. The search gives -1 when it has no ID to give.
Scenario CapabilitiesFind(const char* name, const char* declaration, const char* entry) {
  return {name,
          [](Run& r) { r.kept.push_back(NewCapabilities(r, kOffice)); },
          [declaration, entry](Run& r) {
            return LasterrorCall(r, [&](HostObject caps) {
              HostString text = r.Text(entry);
              std::string value = Number(r.Call<HostInteger>(caps, declaration, text));
              // The text must live until the search has returned; its result is already turned
              // into a string by then.
              r.Host().Drop(text);
              return value;
            });
          },
          [](Run&) { return std::string(); },
          {"-1"}};
}

}  // namespace

std::vector<Scenario> CapabilitiesScenarios() {
  // docs/errors.md: what the driver refused is kept in Lasterror with its system text; memory
  // that runs out raises an OutOfMemoryException (the constructor, lists, searches and Check).
  return UnderPolicy({MemorySaid::Raised, WindowsSaid::Code}, {
      {"WindowsPrinterCapabilitiesZRQ constructor",
       [](Run&) {},
       [](Run& r) {
         // Here the constructor itself is under test, so the object is made in the running step
         // and nothing is prepared.
         HostObject caps = NewCapabilities(r, kOffice);
         std::string value = r.Keep(caps);
         const std::string raised = r.Raised();
         // Lasterror can be read only from an object that exists, and it is asked for only when no
         // exception already tells of the failure.
         if (caps && raised.empty()) r.SaysIn(caps, "Lasterror", "LasterrorMessage");
         return Outcome{value, !raised.empty() || (caps && r.Integer(caps, "Lasterror") != 0)};
       },
       [](Run& r) { return r.made.empty() ? "none" : CapabilitiesState(r, r.made[0]); },
       {"nil", "failed"}},
      CapabilitiesList("Capabilities: Papers", member::capabilities::Papers),
      CapabilitiesList("Capabilities: Bins", member::capabilities::Bins),
      CapabilitiesList("Capabilities: Resolutions", member::capabilities::Resolutions),
      CapabilitiesList("Capabilities: MediaTypes", member::capabilities::MediaTypes),
      CapabilitiesFind("Capabilities: FindPaper", member::capabilities::FindPaper, "a4"),
      CapabilitiesFind("Capabilities: FindBin", member::capabilities::FindBin, "Cassette 2"),
      {"Capabilities: Check",
       [](Run& r) {
         // The order of the two pushes matters: the device mode is addressed as kept[1] below.
         r.kept.push_back(NewCapabilities(r, kOffice));
         r.kept.push_back(NewDeviceMode(r, kOffice));
         // The three values are set together with their bits in Fields, which mark them as part of
         // the settings to be checked.
         r.Set<HostInteger>(r.kept[1], "Fields", DM_PAPERSIZE | DM_DEFAULTSOURCE | DM_DUPLEX);
         r.Set<HostInteger>(r.kept[1], "PaperSize", 9999);
         r.Set<HostInteger>(r.kept[1], "DefaultSource", 9999);
         r.Set<HostInteger>(r.kept[1], "Duplex", DMDUP_VERTICAL);
       },
       [](Run& r) {
         Outcome got = LasterrorCall(r, [&](HostObject caps) {
           return r.Take(r.Call<HostString>(caps, member::capabilities::Check, r.kept[1]));
         });
         // A report the object says is made without the driver's whole answer is no result.
         if (got.failed) got.value = "said";
         return got;
       },
       [](Run&) { return std::string(); },
       {"nil", "said"}},
  });
}

// The list is empty: no member of the class is named as left out of the sweep.
std::vector<Unswept> CapabilitiesUnswept() {
  return {
  };
}
