// What the drivers of the default printer and of the office printer's queue offer: papers,
// trays, resolutions and duplex, with the IDs a device mode takes.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "demo_context.h"
#include "support/members.h"

namespace {

constexpr const char* kCapabilities = "WindowsPrinterCapabilitiesZRQ";

// Items of a comma list, wrapped into lines of at most 100 characters.
void PrintList(const char* title, const std::vector<std::string>& items) {
  std::string line = "    " + std::string(title) + " (" + std::to_string(items.size()) + "):";
  for (size_t i = 0; i < items.size(); ++i) {
    const std::string item = " " + items[i] + (i + 1 < items.size() ? "," : "");
    if (line.size() + item.size() > 100) {
      std::printf("%s\n", line.c_str());
      line = "     ";
    }
    line += item;
  }
  std::printf("%s\n", line.c_str());
}

std::string Number(HostInteger n) { return std::to_string(static_cast<long long>(n)); }

// The items of one list method, each as a program would show it.
template <typename Show>
std::vector<std::string> Listed(DemoProgram& p, HostObject caps, const char* method, Show&& show) {
  Held<HostArray> list(p.Host(), p.Host().Call<HostArray>(caps, method));
  std::vector<std::string> shown;
  if (HostArrayImpl* items = list ? p.Host().Values().LiveArray(list.get(), "demo") : nullptr)
    for (HostObject item : items->items) shown.push_back(show(item));
  return shown;
}

// The office printer's queue that the setup script adds, with its trays and duplex.
std::string OfficeQueue() {
  const char* queue = std::getenv("ZRQ_OFFICE_QUEUE");
  return queue && *queue ? queue : "OfficeCap";
}

void ShowQueue(DemoContext& demo, const std::string& queue) {
  DemoProgram& p = demo.Program();
  SimHost& host = p.Host();
  Held<HostString> name = p.Text(queue);
  Held<HostObject> caps(
      host, host.New(kCapabilities, member::capabilities::Constructor,
                     name.get(), HostObject{nullptr}));
  if (!caps) return demo.Fail("New " + std::string(kCapabilities) + " gives nil for " + queue);
  if (host.Get<HostInteger>(caps.get(), "Lasterror") != 0)
    return demo.Fail("no capabilities for " + queue + ": error " + Number(host.Get<HostInteger>(caps.get(), "Lasterror")));
  HostObject c = caps.get();
  std::printf("  %s: port %s, duplex %s, colour %s, up to %s copies\n", queue.c_str(),
              p.StringProperty(c, "Port").c_str(), host.Get<HostBoolean>(c, "CanDuplex") ? "yes" : "no",
              host.Get<HostBoolean>(c, "CanColor") ? "yes" : "no", Number(host.Get<HostInteger>(c, "MaxCopies")).c_str());
  PrintList("papers", Listed(p, c, member::capabilities::Papers, [&](HostObject paper) {
              return p.StringProperty(paper, "Name") + " [" + Number(host.Get<HostInteger>(paper, "ID")) + "]";
            }));
  PrintList("bins", Listed(p, c, member::capabilities::Bins, [&](HostObject bin) {
              return p.StringProperty(bin, "Name") + " [" + Number(host.Get<HostInteger>(bin, "ID")) + "]";
            }));
  PrintList("resolutions", Listed(p, c, member::capabilities::Resolutions, [&](HostObject r) {
              return Number(host.Get<HostInteger>(r, "X")) + "x" + Number(host.Get<HostInteger>(r, "Y"));
            }));
}

}  // namespace

void ShowPrinterCapabilities(DemoContext& demo, const std::string& printerName) {
  std::printf("\n  What the drivers offer (WindowsPrinterCapabilitiesZRQ), [ID] as a device mode takes it\n");
  if (!demo.Needs({kCapabilities})) return;
  for (const std::string& queue : {printerName, OfficeQueue()}) ShowQueue(demo, queue);
}
