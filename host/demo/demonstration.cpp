/*
 * Runs the demonstration against the host and counts its failed steps. Run lists the printers,
 * changes and restores the default printer's settings, prints sample documents, tabulates device
 * capabilities, and ends with the job control and watcher parts. The steps share one DemoContext,
 * which checks that the classes and methods they need are there and collects failures. A failing
 * step returns early and the next one still runs, so one run can report several failures. Printing
 * has to come before the capabilities table, because the two-page document leaves the printer's
 * column for it in printerCaps_.
 */
#include "demonstration.h"

#include <cstdio>
#include <string>
#include <vector>

#include "demo_context.h"
#include "demo_program.h"
#include "host_graphics.h"
#include "support/members.h"

namespace {

// ChangeSettings uses both calls: kChangeSettings with a new device mode whose Fields names just
// paper and copies, kSetSettings with the whole device mode read at the start.
constexpr const char* kSetSettings = member::printer::SetPrinterSettings;
constexpr const char* kChangeSettings =
    member::printer::ChangePrinterSettings;

// One run of the demonstration. RunDemonstration makes it as a temporary, so its members live
// until Run has returned the failure count.
class Demonstration {
 public:
  Demonstration(SimHost& host, std::string tag) : demo_(host, std::move(tag)), p_(demo_.Program()), host_(host) {}

  int Run() {
    std::printf("\nThis run changes the default printer's settings (paper size and copies) and restores\n"
                "them; it prints to the PDF and RawCap queues.\n");
    ListPrinters();
    Held<HostString> name = DefaultPrinter();
    // The name is empty when the printer class is missing or there is no default printer. The
    // steps inside all work on that printer, so they are left out together.
    if (name) {
      ChangeSettings(name.get());
      ShowSetupStringRoundTrip(demo_, name.get());
      Print(name.get());
      // Stands after Print, whose PrintTwoPages fills printerCaps_; called earlier, the table
      // would have no printer column.
      Capabilities(name.get());
      ShowPrinterCapabilities(demo_, p_.Utf8(name.get()));
    }
    // These two run without a default printer as well; ShowWatchedJob, for one, names its queue
    // itself.
    ShowJobControl(demo_);
    ShowWatchedJob(demo_);
    return demo_.Failures();
  }

 private:

  // Builds one table row per printer info object. The default printer is found by comparing names
  // as UTF-8 text, so it is marked only when both calls spell the name alike.
  void ListPrinters() {
    std::printf("\n1. Installed printers\n");
    if (!demo_.Needs({kPrinterInfo, kPrinter})) return;
    Held<HostString> defaultName(host_, host_.CallShared<HostString>(kPrinter, member::printer::GetDefaultPrinter));
    const std::string defaultPrinter = p_.Utf8(defaultName.get());
    Held<HostArray> list(host_, host_.CallShared<HostArray>(kPrinterInfo, member::printer_info::LocalPrinters));
    // A nil list and an empty one end in the same failure, since items stays null for the first.
    // The info objects below are used without a Held of their own: list keeps the array until the
    // method ends.
    HostArrayImpl* items = list ? host_.Values().LiveArray(list.get(), "demo") : nullptr;
    if (!items || items->items.empty()) return demo_.Fail("LocalPrinters lists no printer");
    // The first row is the header. Each row pushed below has to give its nine cells in this same
    // order.
    Table rows{{"Name", "Port", "Driver", "Datatype", "Status", "Attributes", "Jobs", "Paper", "Default"}};
    for (HostObject info : items->items) {
      if (!info) continue;
      const std::string name = p_.StringProperty(info, "PrinterName");
      // DevMode can be nil for a printer; its Paper cell then shows "-" and the row is still
      // printed.
      Held<HostObject> dm(host_, host_.Get<HostObject>(info, "DevMode"));
      rows.push_back({name, p_.StringProperty(info, "PortName"), p_.StringProperty(info, "DriverName"),
                      p_.StringProperty(info, "Datatype"), p_.StringProperty(info, "StatusText"),
                      PrinterAttributeWords(host_.Get<HostInteger>(info, "AttributeFlags")),
                      std::to_string(host_.Get<HostInteger>(info, "CountJobs")),
                      dm ? demo_.Paper(host_.Get<HostInteger>(dm.get(), "PaperSize")) : "-",
                      name == defaultPrinter ? "yes" : ""});
    }
    PrintTable(rows);
  }

  // Gives an empty result in two cases that count differently: a missing class returns without a
  // failure here, as ListPrinters has already checked for it with Needs, while a nil name from an
  // existing class is a failure.
  Held<HostString> DefaultPrinter() {
    if (!p_.HasClass(kPrinter)) return {};
    Held<HostString> name(host_, host_.CallShared<HostString>(kPrinter, member::printer::GetDefaultPrinter));
    if (!name) demo_.Fail("GetDefaultPrinter gives no default printer");
    return name;
  }

  // The typical request: read the default printer's settings, change paper and copies,
  // read them back, and put the original settings back.
  void ChangeSettings(HostString name) {
    std::printf("\n2. Settings of the default printer %s\n", p_.Utf8(name).c_str());
    if (!demo_.Needs({kPrinter, kDeviceMode}, {{kPrinter, kGetSettings}, {kPrinter, kSetSettings}, {kPrinter, kChangeSettings}}))
      return;
    // This step writes settings and passes 1; the printing steps, which only read them, pass 0.
    Held<HostObject> printer(host_, host_.CallShared<HostObject>(kPrinter, kOpenPrinter, name, HostBoolean{1}));
    if (!printer) return demo_.Fail("OpenPrinter gives nil");
    HostObject pr = printer.get();
    // Kept unchanged to the end of the method: it is what SetPrinterSettings puts back and what
    // the restored settings are compared with.
    Held<HostObject> original(host_, host_.Call<HostObject>(pr, kGetSettings));
    if (!original) return demo_.Fail("GetPrinterSettings: " + demo_.PrinterError(pr));
    std::printf("  read:       %s\n", demo_.Settings(original.get()).c_str());

    const int32_t letter = p_.Constant(kDeviceMode, "DMPAPER_LETTER");
    const int32_t a4 = p_.Constant(kDeviceMode, "DMPAPER_A4");
    // Picks a paper that differs from the current one, so that reading it back proves a change:
    // Letter becomes A4, and A4 or any other paper becomes Letter.
    const int32_t paper = host_.Get<HostInteger>(original.get(), "PaperSize") == letter ? a4 : letter;
    // The same idea for copies: 1 becomes 2, 2 becomes 3, and 5 becomes 2. The new value is never
    // the one the printer already has.
    const int32_t copies = host_.Get<HostInteger>(original.get(), "Copies") == 2 ? 3 : 2;
    Held<HostObject> change(host_, host_.New(kDeviceMode, "Constructor"));
    // Asked straight after the constructor, before any property is set on the new object; an empty
    // string means that nothing was raised.
    if (std::string raised = p_.Raised(); !raised.empty()) return demo_.Fail("New WindowsDeviceModeZRQ raised " + raised);
    host_.Set<HostInteger>(change.get(), "PaperSize", paper);
    host_.Set<HostInteger>(change.get(), "Copies", copies);
    // As in a Windows DEVMODE, Fields is a bit mask of the members that carry a value. Naming just
    // these two keeps the unset members of the new device mode out of the change.
    host_.Set<HostInteger>(change.get(), "Fields",
                       p_.Constant(kDeviceMode, "DM_PAPERSIZE") | p_.Constant(kDeviceMode, "DM_COPIES"));
    if (!host_.Call<HostBoolean>(pr, kChangeSettings, change.get()))
      return demo_.Fail("ChangePrinterSettings: " + demo_.PrinterError(pr));
    std::printf("  changed:    paper %s, copies %d with ChangePrinterSettings\n", demo_.Paper(paper).c_str(), copies);

    // ShowChange records its failures and returns nothing. Its early returns leave only that
    // method, so control always comes back here and goes on to the restore.
    ShowChange(pr, paper, copies);

    // From here on the original settings go back, whatever happened since the change.
    if (!host_.Call<HostBoolean>(pr, kSetSettings, original.get()))
      return demo_.Fail("SetPrinterSettings with the original settings: " + demo_.PrinterError(pr));
    Held<HostObject> restored(host_, host_.Call<HostObject>(pr, kGetSettings));
    if (!restored) return demo_.Fail("GetPrinterSettings after restoring: " + demo_.PrinterError(pr));
    std::printf("  restored:   %s\n", demo_.Settings(restored.get()).c_str());
    // The true result of SetPrinterSettings is not taken as proof: the settings are read again and
    // compared as text. The comparison therefore covers exactly what demo_.Settings puts into its
    // line.
    if (demo_.Settings(restored.get()) != demo_.Settings(original.get())) demo_.Fail("the original settings did not come back");
  }

  // Reads the settings anew from the printer instead of looking at the device mode that was sent,
  // so it shows what the printer kept.
  void ShowChange(HostObject printer, int32_t paper, int32_t copies) {
    Held<HostObject> changed(host_, host_.Call<HostObject>(printer, kGetSettings));
    if (!changed) return demo_.Fail("GetPrinterSettings after the change: " + demo_.PrinterError(printer));
    std::printf("  read back:  %s\n", demo_.Settings(changed.get()).c_str());
    // One differing value is enough for a failure, yet the setup string is still shown afterwards.
    if (host_.Get<HostInteger>(changed.get(), "PaperSize") != paper || host_.Get<HostInteger>(changed.get(), "Copies") != copies)
      demo_.Fail("the printer did not keep the change");
    Held<HostString> setup(host_, host_.Call<HostString>(changed.get(), kSetupString));
    std::printf("  setup string for the host's printing: %zu bytes\n", p_.Utf8(setup.get()).size());
  }

  // The first three documents go to the queue given; the last two go to RawCap, whatever the
  // default printer is. Each method handles its own failure, so one that fails does not stop those
  // after it.
  void Print(HostString name) {
    std::printf("\n3. Printing to the default printer %s, and to printers chosen by name\n", p_.Utf8(name).c_str());
    PrintTwoPages(name);
    PrintLandscape(name);
    PrintRawPostScript(name);
    PrintMixedOrientation(demo_, "RawCap");
    SendRawToCapture(demo_, "RawCap");
  }

  // Two pages through the printer Graphics that the host's printing gives for the printer's
  // settings, the page break made by the plug-in. The settings are passed on: Wine's driver
  // keeps what it first saw in a process as its defaults, the change above included.
  void PrintTwoPages(HostString name) {
    if (!demo_.NeedsPageMethods() || !demo_.Needs({kPrinter, kDeviceMode}, {{kPrinter, kGetSettings}})) return;
    Held<HostObject> printer(host_, host_.CallShared<HostObject>(kPrinter, kOpenPrinter, name, HostBoolean{0}));
    if (!printer) return demo_.Fail("OpenPrinter gives nil");
    Held<HostObject> dm(host_, host_.Call<HostObject>(printer.get(), kGetSettings));
    if (!dm) return demo_.Fail("GetPrinterSettings: " + demo_.PrinterError(printer.get()));
    // Data carries an address as an integer, here turned back into a pointer. dm has to stay held
    // while settings is in use, or the pointer could outlive the device mode.
    const auto* settings = reinterpret_cast<const DEVMODEW*>(static_cast<uintptr_t>(host_.Get<HostInteger>(dm.get(), "Data")));
    const std::string title = demo_.Title("two-pages");
    Held<HostObject> g(host_, host_.Graphics().NewPrinterGraphics(p_.Wide(p_.Utf8(name)), settings, p_.Wide(title)));
    if (!g) return demo_.Fail("the host cannot open a printer Graphics on " + p_.Utf8(name));
    host_.Graphics().DrawText(g.get(), L"WinPrintZRQ demonstration, page 1 of 2", 300, 300);
    // The new Graphics takes text at once, so page 1 is already open. The break is therefore an
    // end followed by a start, in that order, and page 2 is drawn only when both give true.
    if (!host_.CallExtension<HostBoolean>(g.get(), "WinEndPageZRQ")) return demo_.Fail("WinEndPageZRQ gives false");
    if (!host_.CallExtension<HostBoolean>(g.get(), "WinStartPageZRQ")) return demo_.Fail("WinStartPageZRQ gives false");
    host_.Graphics().DrawText(g.get(), L"WinPrintZRQ demonstration, page 2 of 2", 300, 300);
    // Taken while g is still held, and kept in the member because g goes when this method returns.
    // Each early return above leaves printerCaps_ empty, and Capabilities then shows the screen
    // alone.
    printerCaps_ = Held<HostObject>(host_, host_.CallExtension<HostObject>(g.get(), "WindowsGraphicsInfoZRQ"));
    std::printf("  two pages through a printer Graphics, page break with WinEndPageZRQ and WinStartPageZRQ\n");
    std::printf("    document: %s\n", title.c_str());
  }

  // A landscape document as the host's own printing makes it: from the setup string of a
  // device mode set to landscape.
  void PrintLandscape(HostString name) {
    if (!demo_.NeedsPageMethods() || !demo_.Needs({kPrinter, kDeviceMode}, {{kPrinter, kGetSettings}, {kDeviceMode, kSetupString}}))
      return;
    Held<HostObject> printer(host_, host_.CallShared<HostObject>(kPrinter, kOpenPrinter, name, HostBoolean{0}));
    if (!printer) return demo_.Fail("OpenPrinter gives nil");
    Held<HostObject> dm(host_, host_.Call<HostObject>(printer.get(), kGetSettings));
    if (!dm) return demo_.Fail("GetPrinterSettings: " + demo_.PrinterError(printer.get()));
    // Only this device mode is altered. It is never written back to the printer, so there is
    // nothing to restore afterwards.
    host_.Set<HostInteger>(dm.get(), "Orientation", p_.Constant(kDeviceMode, "DMORIENT_LANDSCAPE"));
    // The bit for the orientation is added to those already set; assigning it alone would drop the
    // paper size and the other members from the settings.
    host_.Set<HostInteger>(dm.get(), "Fields",
                       host_.Get<HostInteger>(dm.get(), "Fields") | p_.Constant(kDeviceMode, "DM_ORIENTATION"));
    Held<HostString> setup(host_, host_.Call<HostString>(dm.get(), kSetupString));
    if (!setup) return demo_.Fail("SetupString gives nil");
    const std::string title = demo_.Title("landscape");
    // The setup string is copied as raw bytes with its length, without a text conversion, since it
    // holds packed settings and not text to read.
    const std::string bytes = host_.Values().LiveString(setup.get(), "demo")->bytes;
    Held<HostObject> g(host_, host_.Graphics().NewPrinterGraphics(p_.Wide(p_.Utf8(name)), bytes, p_.Wide(title)));
    if (!g) return demo_.Fail("the host cannot open a printer Graphics from the setup string");
    Held<HostObject> info(host_, host_.CallExtension<HostObject>(g.get(), "WindowsGraphicsInfoZRQ"));
    host_.Graphics().DrawText(g.get(), L"WinPrintZRQ demonstration, landscape page", 300, 300);
    std::printf("  landscape from a setup string of %zu bytes", bytes.size());
    // The page size is an extra: without the info object the line is printed shorter and no
    // failure is counted. On common papers a landscape page shows the larger number first.
    if (info)
      std::printf(", page %lld x %lld pixels", static_cast<long long>(host_.Get<HostInteger>(info.get(), "ResolutionX")),
                  static_cast<long long>(host_.Get<HostInteger>(info.get(), "ResolutionY")));
    std::printf("\n    document: %s\n", title.c_str());
  }

  // Sends PostScript to the queue as it is, in the order the spooler needs: open the printer,
  // start the document, start a page, write, end the page, end the document, close.
  void PrintRawPostScript(HostString name) {
    if (!demo_.Needs({kRawJob})) return;
    const std::string title = demo_.Title("postscript");
    // PostScript measures in points, 72 to the inch, from the lower left corner. So 72 720 starts
    // the text 1 inch from the left and 10 inches up, which on 11-inch paper is 1 inch below the
    // top.
    const std::string ps = "%!PS-Adobe-3.0\n%%Title: " + title +
                           "\n%%Pages: 1\n%%EndComments\n"
                           "/Helvetica findfont 24 scalefont setfont\n"
                           "72 720 moveto (WinPrintZRQ raw PostScript job) show\nshowpage\n%%EOF\n";
    Held<HostObject> job(host_, host_.New(kRawJob));
    HostObject j = job.get();
    // Only records the failure. A caller that must stop writes "return failed(...)"; the page
    // steps call it without returning, so that the document is still ended.
    auto failed = [&](const char* step) { demo_.Fail(std::string(step) + ": " + demo_.PrinterError(j, "lastError", "lastErrorMessage")); };
    if (!host_.Call<HostBoolean>(j, member::raw_job::OpenPrinter, name)) return failed("OpenPrinter");
    Held<HostString> doc = p_.Text(title), datatype = p_.Text(p_.StringConstant(kRawJob, "kDataFormatRAW"));
    Held<HostString> data = p_.Text(ps);
    bool ok = host_.Call<HostBoolean>(j, member::raw_job::StartDocPrinter, doc.get(),
                                      datatype.get());
    if (!ok) return failed("StartDocPrinter");
    // Read after StartDocPrinter has succeeded, as the job number comes into being with the
    // document.
    const int32_t id = host_.Get<HostInteger>(j, "JobID");
    // The chain stops at the first step that fails, so one cause gives one message. WritePrinter
    // gives a number, and 0 counts as its failure.
    if (!host_.Call<HostBoolean>(j, member::raw_job::StartPagePrinter)) failed("StartPagePrinter");
    else if (!host_.Call<HostInteger>(j, member::raw_job::WritePrinter, data.get())) failed("WritePrinter");
    else if (!host_.Call<HostBoolean>(j, member::raw_job::EndPagePrinter)) failed("EndPagePrinter");
    // Reached after a failed page step too: a document that was started has to be ended, or its
    // job would stay open in the queue.
    if (!host_.Call<HostBoolean>(j, member::raw_job::EndDocPrinter)) return failed("EndDocPrinter");
    host_.Call(j, member::raw_job::ClosePrinter);
    std::printf("  raw PostScript, %zu bytes through WindowsAddPrintJobZRQ as job %d\n", ps.size(), id);
    std::printf("    document: %s\n", title.c_str());
  }

  // The kTechnology constants that name each column's technology.
  std::string TechnologyWords(const std::vector<HostObject>& columns) {
    std::string words;
    for (HostObject info : columns) {
      // The number itself is the fallback, shown when no constant has this value.
      std::string word = std::to_string(host_.Get<HostInteger>(info, "Technology"));
      // Compares the value with each constant whose name begins with kTechnology and keeps the
      // rest of the name: the prefix has 11 characters, so kTechnologyX gives X. There is no early
      // exit, so of two constants with the same value the later one names it.
      if (const HostClassImpl* c = host_.Classes().Find(kGraphicsInfo))
        for (const HostConstant& k : c->members.constants)
          if (k.name.rfind("kTechnology", 0) == 0 && p_.Constant(kGraphicsInfo, k.name) == host_.Get<HostInteger>(info, "Technology"))
            word = k.name.substr(11);
      words += (words.empty() ? "" : " / ") + word;
    }
    return words;
  }

  // Builds one row per property with a cell for each device, the printer first when there is one.
  void Capabilities(HostString name) {
    std::printf("\n4. Device capabilities (WindowsGraphicsInfoZRQ)\n");
    if (!demo_.Needs({kGraphicsInfo})) return;
    Held<HostObject> screen(host_, host_.New(kGraphicsInfo, "Constructor"));
    if (std::string raised = p_.Raised(); !raised.empty()) return demo_.Fail("New WindowsGraphicsInfoZRQ raised " + raised);
    // Holds plain references; screen and printerCaps_ own the objects and both outlast the table.
    std::vector<HostObject> columns{screen.get()};
    Table rows{{"", "Screen", "Unit"}};
    if (printerCaps_) {
      // The printer goes in front in both places. The header has an empty label cell first, hence
      // the + 1: it becomes "", Printer, Screen, Unit, matching the order of columns.
      columns.insert(columns.begin(), printerCaps_.get());
      rows[0].insert(rows[0].begin() + 1, "Printer " + p_.Utf8(name));
    }
    struct Row {
      const char* property;
      const char* unit;
    };
    for (const Row& r : {Row{"Technology", ""}, Row{"SizeX", "mm"}, Row{"SizeY", "mm"}, Row{"ResolutionX", "pixels"},
                         Row{"ResolutionY", "pixels"}, Row{"LogPixelsX", "pixels per inch"},
                         Row{"LogPixelsY", "pixels per inch"}, Row{"PhysicalWidth", "pixels"},
                         Row{"PhysicalHeight", "pixels"}, Row{"PhysicalOffsetX", "pixels"},
                         Row{"PhysicalOffsetY", "pixels"}, Row{"BitsPerPixel", "bits"}, Row{"VRefresh", "Hz"}}) {
      std::vector<std::string> row{r.property};
      for (HostObject info : columns) row.push_back(std::to_string(host_.Get<HostInteger>(info, r.property)));
      // Technology has no unit, so its last cell spells out the values in words, in column order
      // and separated by " / ".
      row.push_back(std::string(r.property) == "Technology" ? TechnologyWords(columns) : r.unit);
      rows.push_back(row);
    }
    PrintTable(rows);
  }

  // The order of these members matters: p_ is initialised from demo_.Program(), so demo_ has to be
  // declared before it. printerCaps_ comes last and is thus destroyed first, while the context
  // still exists.
  DemoContext demo_;
  DemoProgram& p_;
  SimHost& host_;
  Held<HostObject> printerCaps_;  // of the two-page document's Graphics
};

}  // namespace

int RunDemonstration(SimHost& host, const std::string& tag) { return Demonstration(host, tag).Run(); }
