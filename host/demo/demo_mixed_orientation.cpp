// A document to a printer chosen by its name (the capture queue, not the default printer), with
// a landscape page between two portrait ones: the device mode applied between pages, the page
// size the driver then reports, and the pages as the queue received them.
#include <cstdio>
#include <vector>

#include "demo_capture.h"
#include "demo_context.h"
#include "host_graphics.h"

namespace {

// Wine's PostScript driver prints a landscape page on the same paper, turned in the page's
// setup ("-90 rotate" between %%BeginPageSetup and %%EndPageSetup); a portrait page has "0 rotate".
std::vector<std::string> PageOrientations(const std::string& postscript) {
  std::vector<std::string> pages;
  // The line break in the pattern ties the match to the start of a line, and the search goes on
  // from at + 1 so that the same page is not found twice.
  for (size_t at = postscript.find("\n%%Page: "); at != std::string::npos; at = postscript.find("\n%%Page: ", at + 1)) {
    const size_t end = postscript.find("%%EndPageSetup", at);
    // Searching backwards from the end of the page's setup finds its last rotate. A page without
    // one would yield the rotate of an earlier page, which lies before at and is therefore
    // reported as "unknown" below, as is a page whose setup has no end.
    const size_t rotate = postscript.rfind(" rotate", end);
    if (end == std::string::npos || rotate == std::string::npos || rotate < at) {
      pages.push_back("unknown");
      continue;
    }
    // The angle is the text between the line's start and " rotate". With the line break at 100 and
    // " rotate" at 104, line is 101 and substr(101, 3) gives "-90". An angle other than "0" counts
    // as landscape.
    const size_t line = postscript.rfind('\n', rotate) + 1;
    const std::string angle = postscript.substr(line, rotate - line);
    pages.push_back(angle == "0" ? "portrait" : "landscape (turned " + angle + ")");
  }
  return pages;
}

// The pages, each with its own device mode; the document ends when the Graphics goes.
bool PrintPages(DemoContext& demo, const std::string& printerName, const std::string& title, const DEVMODEW* start,
                const std::vector<HostObject>& pages) {
  SimHost& host = demo.Host();
  DemoProgram& p = demo.Program();
  // Records the failure and gives false, so each step below can leave in a single statement.
  auto failed = [&](const std::string& what) {
    demo.Fail(what);
    return false;
  };
  // The first page takes its device mode from start, here, which is why the loop applies none for
  // page 1.
  Held<HostObject> g(host, host.Graphics().NewPrinterGraphics(p.Wide(printerName), start, p.Wide(title)));
  if (!g) return failed("the host cannot open a printer Graphics on " + printerName);
  for (int page = 1; page <= static_cast<int>(pages.size()); ++page) {
    HostObject dm = pages[page - 1];
    // Page 1 is already open at this point. For each later page the order matters: Windows accepts
    // a new device mode only between pages, so the current page ends first and the next starts
    // after the change.
    if (page > 1) {
      if (!host.CallExtension<HostBoolean>(g.get(), "WinEndPageZRQ")) return failed("WinEndPageZRQ gives false");
      if (!host.CallExtension<HostBoolean>(g.get(), "WinApplyDevModeZRQ", dm)) return failed("WinApplyDevModeZRQ gives false");
      if (!host.CallExtension<HostBoolean>(g.get(), "WinStartPageZRQ")) return failed("WinStartPageZRQ gives false");
    }
    // Asked for again on each page, because the size in pixels follows the device mode applied
    // just before.
    Held<HostObject> info(host, host.CallExtension<HostObject>(g.get(), "WindowsGraphicsInfoZRQ"));
    if (!info) return failed("Graphics.WindowsGraphicsInfoZRQ gives nil");
    const HostInteger width = host.Get<HostInteger>(info.get(), "ResolutionX");
    const HostInteger height = host.Get<HostInteger>(info.get(), "ResolutionY");
    const std::string words = demo.Orientation(host.Get<HostInteger>(dm, "Orientation"));
    const std::string text = "Mixed page " + std::to_string(page) + " of " + std::to_string(pages.size()) + ", " + words;
    host.Graphics().DrawText(g.get(), p.Wide(text), 300, 300);
    std::printf("    page %d: %s, %lld x %lld pixels\n", page, words.c_str(), static_cast<long long>(width),
                static_cast<long long>(height));
    // A landscape page must be wider than it is high, and another page must not be: 7000 x 5000
    // passes as landscape and fails as portrait. A mismatch is counted, but the remaining pages
    // are still printed so that the document is complete.
    if ((words == "landscape") != (width > height)) demo.Fail("page " + std::to_string(page) + " is not " + words);
  }
  return true;
}

}  // namespace

void PrintMixedOrientation(DemoContext& demo, const std::string& printerName) {
  SimHost& host = demo.Host();
  DemoProgram& p = demo.Program();
  std::printf("  portrait, landscape, portrait to the printer named %s\n", printerName.c_str());
  if (!demo.NeedsPageMethods() || !demo.Needs({kPrinter, kDeviceMode, kGraphicsInfo}, {{kPrinter, kGetSettings}}))
    return;
  Held<HostString> name = p.Text(printerName);
  Held<HostObject> printer(host, host.CallShared<HostObject>(kPrinter, kOpenPrinter, name.get(), HostBoolean{0}));
  if (!printer) return demo.Fail("OpenPrinter(\"" + printerName + "\") gives nil");
  // The settings are fetched twice because both orientations are needed side by side while the
  // pages are printed.
  Held<HostObject> portrait(host, host.Call<HostObject>(printer.get(), kGetSettings));
  Held<HostObject> landscape(host, host.Call<HostObject>(printer.get(), kGetSettings));
  if (!portrait || !landscape) return demo.Fail("GetPrinterSettings: " + demo.PrinterError(printer.get()));
  const int32_t orientationBit = p.Constant(kDeviceMode, "DM_ORIENTATION");
  for (auto [dm, orientation] : {std::pair{portrait.get(), "DMORIENT_PORTRAIT"}, {landscape.get(), "DMORIENT_LANDSCAPE"}}) {
    host.Set<HostInteger>(dm, "Orientation", p.Constant(kDeviceMode, orientation));
    // A driver heeds only those members of a device mode whose bit is set in its fields, so
    // Orientation alone could be ignored. The OR keeps the bits that are already set.
    host.Set<HostInteger>(dm, "Fields", host.Get<HostInteger>(dm, "Fields") | orientationBit);
  }

  const std::string title = demo.Title("mixed");
  // Listed before printing starts, so that the new capture can be told from the files already
  // there.
  const auto before = CaptureFiles();
  // The Data property carries the address of the device mode as an integer. The portrait object is
  // held to the end of this function, beyond the last use of the pointer.
  const auto* start = reinterpret_cast<const DEVMODEW*>(static_cast<uintptr_t>(host.Get<HostInteger>(portrait.get(), "Data")));
  // The portrait mode is passed again for page 3, since the landscape mode would otherwise stay in
  // force. The wait below needs this call to have returned, because the document ends only when
  // its Graphics is dropped.
  if (!PrintPages(demo, printerName, title, start, {portrait.get(), landscape.get(), portrait.get()})) return;

  const std::optional<Capture> capture = WaitForCapture(before, title);
  if (!capture) return demo.Fail("no capture of the document appeared within 30 s");
  std::string received;
  for (const std::string& page : PageOrientations(capture->bytes)) received += (received.empty() ? "" : ", ") + page;
  std::printf("    %s received %s bytes of PostScript, pages %s\n", printerName.c_str(),
              Grouped(capture->bytes.size()).c_str(), received.c_str());
  std::printf("    capture: %s\n", UnixPath(capture->file).c_str());
  // The landscape page may be turned either way, so both signs of 90 pass. A missing, extra or
  // "unknown" page makes the text differ and fails.
  if (received != "portrait, landscape (turned -90), portrait" && received != "portrait, landscape (turned 90), portrait")
    demo.Fail("the queue did not receive a landscape page between two portrait ones");
}
