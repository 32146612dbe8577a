// A document to a printer chosen by its name, with a landscape page between two portrait
// ones: the device mode applied between pages, and the page size the driver then reports.
#include <cstdio>

#include "demo_context.h"
#include "host_graphics.h"

void PrintMixedOrientation(DemoContext& demo, const std::string& printerName) {
  SimHost& host = demo.Host();
  DemoProgram& p = demo.Program();
  std::printf("  portrait, landscape, portrait to the printer named %s\n", printerName.c_str());
  if (!demo.NeedsPageMethods() || !demo.Needs({kPrinter, kDeviceMode, kGraphicsInfo}, {{kPrinter, kGetSettings}}))
    return;
  Held<HostString> name = p.Text(printerName);
  Held<HostObject> printer(host.CallShared<HostObject>(kPrinter, kOpenPrinter, name.get(), HostBoolean{0}));
  if (!printer) return demo.Fail("OpenPrinter(\"" + printerName + "\") gives nil");
  Held<HostObject> portrait(host.Call<HostObject>(printer.get(), kGetSettings));
  Held<HostObject> landscape(host.Call<HostObject>(printer.get(), kGetSettings));
  if (!portrait || !landscape) return demo.Fail("GetPrinterSettings: " + demo.PrinterError(printer.get()));
  const int32_t orientationBit = p.Constant(kDeviceMode, "DM_ORIENTATION");
  for (auto [dm, orientation] : {std::pair{portrait.get(), "DMORIENT_PORTRAIT"}, {landscape.get(), "DMORIENT_LANDSCAPE"}}) {
    host.Set<HostInteger>(dm, "Orientation", p.Constant(kDeviceMode, orientation));
    host.Set<HostInteger>(dm, "Fields", host.Get<HostInteger>(dm, "Fields") | orientationBit);
  }

  const std::string title = demo.Title("mixed");
  const auto* start = reinterpret_cast<const DEVMODEW*>(static_cast<uintptr_t>(host.Get<HostInteger>(portrait.get(), "Data")));
  Held<HostObject> g(host.Graphics().NewPrinterGraphics(p.Wide(printerName), start, p.Wide(title)));
  if (!g) return demo.Fail("the host cannot open a printer Graphics on " + printerName);
  HostObject pages[] = {portrait.get(), landscape.get(), portrait.get()};
  for (int page = 1; page <= 3; ++page) {
    HostObject dm = pages[page - 1];
    if (page > 1) {
      if (!host.CallExtension<HostBoolean>(g.get(), "WinEndPageZRQ")) return demo.Fail("WinEndPageZRQ gives false");
      if (!host.CallExtension<HostBoolean>(g.get(), "WinApplyDevModeZRQ", dm)) return demo.Fail("WinApplyDevModeZRQ gives false");
      if (!host.CallExtension<HostBoolean>(g.get(), "WinStartPageZRQ")) return demo.Fail("WinStartPageZRQ gives false");
    }
    Held<HostObject> info(host.CallExtension<HostObject>(g.get(), "WindowsGraphicsInfoZRQ"));
    if (!info) return demo.Fail("Graphics.WindowsGraphicsInfoZRQ gives nil");
    const HostInteger width = host.Get<HostInteger>(info.get(), "ResolutionX");
    const HostInteger height = host.Get<HostInteger>(info.get(), "ResolutionY");
    const std::string words = demo.Orientation(host.Get<HostInteger>(dm, "Orientation"));
    const std::string text = "Mixed page " + std::to_string(page) + " of 3, " + words;
    host.Graphics().DrawText(g.get(), p.Wide(text), 300, 300);
    std::printf("    page %d: %s, %lld x %lld pixels\n", page, words.c_str(), static_cast<long long>(width),
                static_cast<long long>(height));
    if ((words == "landscape") != (width > height)) demo.Fail("page " + std::to_string(page) + " is not " + words);
  }
  std::printf("    document: %s\n", title.c_str());
}
