#include "demonstration.h"

#include <cstdio>
#include <string>
#include <vector>

#include "demo_program.h"
#include "job_control_demo.h"
#include "host_graphics.h"

namespace {

constexpr const char* kDeviceMode = "WindowsDeviceModeZRQ";
constexpr const char* kPrinter = "WindowsPrinterZRQ";
constexpr const char* kPrinterInfo = "WindowsPrinterInfoZRQ";
constexpr const char* kRawJob = "WindowsAddPrintJobZRQ";
constexpr const char* kGraphicsInfo = "WindowsGraphicsInfoZRQ";
constexpr const char* kSetupString = "SetupString(Margin as Integer = 2500) as string";

constexpr const char* kOpenPrinter =
    "OpenPrinter(PrinterName as string, admin as boolean = false) as WindowsPrinterZRQ";
constexpr const char* kGetSettings = "GetPrinterSettings(Mode as integer=2) as WindowsDeviceModeZRQ";
constexpr const char* kSetSettings = "SetPrinterSettings(value as WindowsDeviceModeZRQ, Mode as integer=2) as boolean";
constexpr const char* kChangeSettings =
    "ChangePrinterSettings(value as WindowsDeviceModeZRQ, Mode as integer=2) as boolean";

using Table = std::vector<std::vector<std::string>>;

void PrintTable(const Table& rows) {
  std::vector<size_t> widths;
  for (const auto& row : rows)
    for (size_t i = 0; i < row.size(); ++i) {
      if (widths.size() <= i) widths.push_back(0);
      if (row[i].size() > widths[i]) widths[i] = row[i].size();
    }
  for (const auto& row : rows) {
    std::string line = " ";
    for (size_t i = 0; i < row.size(); ++i)
      line += " " + row[i] + (i + 1 < row.size() ? std::string(widths[i] - row[i].size() + 1, ' ') : "");
    std::printf("%s\n", line.c_str());
  }
}

class Demonstration {
 public:
  Demonstration(SimHost& host, std::string tag) : p_(host), host_(host), tag_(std::move(tag)) {}

  int Run() {
    ListPrinters();
    Held<HostString> name = DefaultPrinter();
    if (name) {
      ChangeSettings(name.get());
      Print(name.get());
      Capabilities(name.get());
    }
    failures_ += DemonstrateJobControl(p_);
    return failures_;
  }

 private:
  // A step that cannot go on: one clear line, and the run ends with a failure code.
  void Fail(const std::string& what) {
    std::printf("  FAILED: %s\n", what.c_str());
    ++failures_;
  }
  // The printer's own account of its last failure.
  std::string PrinterError(HostObject printer, const char* code = "Lasterror",
                           const char* message = "LasterrorMessage") {
    int32_t error = host_.Get<int32_t>(printer, code);
    std::string text = p_.StringProperty(printer, message);
    return "error " + std::to_string(error) + (text.empty() ? "" : " (" + text + ")");
  }
  bool Needs(const std::vector<const char*>& classes, const std::vector<std::pair<const char*, const char*>>& methods = {}) {
    for (const char* c : classes)
      if (!p_.HasClass(c)) {
        std::printf("  skipped: this build registers no %s\n", c);
        return false;
      }
    for (const auto& [c, m] : methods)
      if (!p_.HasMethod(c, m)) {
        std::printf("  skipped: this build has no %s.%s\n", c, m);
        return false;
      }
    return true;
  }
  std::string Title(const char* what) const { return "WinPrintZRQ-demo-" + tag_ + "-" + what; }

  // The paper's constant name, as a program would show it.
  std::string Paper(int32_t size) {
    if (const HostClassImpl* c = host_.Classes().Find(kDeviceMode))
      for (const HostConstant& k : c->members.constants)
        if (k.name.rfind("DMPAPER_", 0) == 0 && p_.Constant(kDeviceMode, k.name) == size)
          return k.name.substr(8) + " (" + std::to_string(size) + ")";
    return std::to_string(size);
  }
  std::string Settings(HostObject dm) {
    return "paper " + Paper(host_.Get<int32_t>(dm, "PaperSize")) + ", copies " +
           std::to_string(host_.Get<int32_t>(dm, "Copies")) + ", orientation " +
           std::to_string(host_.Get<int32_t>(dm, "Orientation"));
  }

  void ListPrinters() {
    std::printf("\n1. Installed printers\n");
    if (!Needs({kPrinterInfo, kPrinter})) return;
    Held<HostString> defaultName(host_.CallShared<HostString>(kPrinter, "GetDefaultPrinter as string"));
    const std::string defaultPrinter = p_.Utf8(defaultName.get());
    Held<HostArray> list(host_.CallShared<HostArray>(kPrinterInfo, "LocalPrinters as WindowsPrinterInfoZRQ()"));
    HostArrayImpl* items = list ? host_.Values().LiveArray(list.get(), "demo") : nullptr;
    if (!items || items->items.empty()) return Fail("LocalPrinters lists no printer");
    Table rows{{"Name", "Port", "Driver", "Datatype", "Status", "Jobs", "Paper", "Default"}};
    for (HostObject info : items->items) {
      if (!info) continue;
      const std::string name = p_.StringProperty(info, "PrinterName");
      Held<HostObject> dm(host_.Get<HostObject>(info, "DevMode"));
      rows.push_back({name, p_.StringProperty(info, "PortName"), p_.StringProperty(info, "DriverName"),
                      p_.StringProperty(info, "Datatype"), std::to_string(host_.Get<int32_t>(info, "Status")),
                      std::to_string(host_.Get<int32_t>(info, "CountJobs")),
                      dm ? Paper(host_.Get<int32_t>(dm.get(), "PaperSize")) : "-",
                      name == defaultPrinter ? "yes" : ""});
    }
    PrintTable(rows);
  }

  Held<HostString> DefaultPrinter() {
    if (!p_.HasClass(kPrinter)) return {};
    Held<HostString> name(host_.CallShared<HostString>(kPrinter, "GetDefaultPrinter as string"));
    if (!name) Fail("GetDefaultPrinter gives no default printer");
    return name;
  }

  // The typical request: read the default printer's settings, change paper and copies,
  // read them back, and put the original settings back.
  void ChangeSettings(HostString name) {
    std::printf("\n2. Settings of the default printer %s\n", p_.Utf8(name).c_str());
    if (!Needs({kPrinter, kDeviceMode}, {{kPrinter, kGetSettings}, {kPrinter, kSetSettings}, {kPrinter, kChangeSettings}}))
      return;
    Held<HostObject> printer(host_.CallShared<HostObject>(kPrinter, kOpenPrinter, name, HostBoolean{1}));
    if (!printer) return Fail("OpenPrinter gives nil");
    HostObject pr = printer.get();
    Held<HostObject> original(host_.Call<HostObject>(pr, kGetSettings));
    if (!original) return Fail("GetPrinterSettings: " + PrinterError(pr));
    std::printf("  read:       %s\n", Settings(original.get()).c_str());

    const int32_t letter = p_.Constant(kDeviceMode, "DMPAPER_LETTER");
    const int32_t a4 = p_.Constant(kDeviceMode, "DMPAPER_A4");
    const int32_t paper = host_.Get<int32_t>(original.get(), "PaperSize") == letter ? a4 : letter;
    const int32_t copies = host_.Get<int32_t>(original.get(), "Copies") == 2 ? 3 : 2;
    Held<HostObject> change(host_.New(kDeviceMode, "Constructor"));
    if (std::string raised = p_.Raised(); !raised.empty()) return Fail("New WindowsDeviceModeZRQ raised " + raised);
    host_.Set<int32_t>(change.get(), "PaperSize", paper);
    host_.Set<int32_t>(change.get(), "Copies", copies);
    host_.Set<int32_t>(change.get(), "Fields",
                       p_.Constant(kDeviceMode, "DM_PAPERSIZE") | p_.Constant(kDeviceMode, "DM_COPIES"));
    if (!host_.Call<HostBoolean>(pr, kChangeSettings, change.get()))
      return Fail("ChangePrinterSettings: " + PrinterError(pr));
    std::printf("  changed:    paper %s, copies %d with ChangePrinterSettings\n", Paper(paper).c_str(), copies);

    ShowChange(pr, paper, copies);

    // From here on the original settings go back, whatever happened since the change.
    if (!host_.Call<HostBoolean>(pr, kSetSettings, original.get()))
      return Fail("SetPrinterSettings with the original settings: " + PrinterError(pr));
    Held<HostObject> restored(host_.Call<HostObject>(pr, kGetSettings));
    if (!restored) return Fail("GetPrinterSettings after restoring: " + PrinterError(pr));
    std::printf("  restored:   %s\n", Settings(restored.get()).c_str());
    if (Settings(restored.get()) != Settings(original.get())) Fail("the original settings did not come back");
  }

  void ShowChange(HostObject printer, int32_t paper, int32_t copies) {
    Held<HostObject> changed(host_.Call<HostObject>(printer, kGetSettings));
    if (!changed) return Fail("GetPrinterSettings after the change: " + PrinterError(printer));
    std::printf("  read back:  %s\n", Settings(changed.get()).c_str());
    if (host_.Get<int32_t>(changed.get(), "PaperSize") != paper || host_.Get<int32_t>(changed.get(), "Copies") != copies)
      Fail("the printer did not keep the change");
    Held<HostString> setup(host_.Call<HostString>(changed.get(), kSetupString));
    std::printf("  setup string for the host's printing: %zu bytes\n", p_.Utf8(setup.get()).size());
  }

  void Print(HostString name) {
    std::printf("\n3. Printing to %s\n", p_.Utf8(name).c_str());
    PrintTwoPages(name);
    PrintLandscape(name);
    PrintRawPostScript(name);
  }

  bool NeedsPageMethods() {
    for (const char* method : {"WinEndPageZRQ", "WinStartPageZRQ", "WindowsGraphicsInfoZRQ"})
      if (!p_.HasExtension("Graphics", method)) {
        std::printf("  skipped: this build adds no %s to Graphics\n", method);
        return false;
      }
    return true;
  }

  // Two pages through the printer Graphics that the host's printing gives for the printer's
  // settings, the page break made by the plug-in. The settings are passed on: Wine's driver
  // keeps what it first saw in a process as its defaults, the change above included.
  void PrintTwoPages(HostString name) {
    if (!NeedsPageMethods() || !Needs({kPrinter, kDeviceMode}, {{kPrinter, kGetSettings}})) return;
    Held<HostObject> printer(host_.CallShared<HostObject>(kPrinter, kOpenPrinter, name, HostBoolean{0}));
    if (!printer) return Fail("OpenPrinter gives nil");
    Held<HostObject> dm(host_.Call<HostObject>(printer.get(), kGetSettings));
    if (!dm) return Fail("GetPrinterSettings: " + PrinterError(printer.get()));
    const auto* settings = reinterpret_cast<const DEVMODEW*>(static_cast<uintptr_t>(host_.Get<int32_t>(dm.get(), "Data")));
    const std::string title = Title("two-pages");
    Held<HostObject> g(host_.Graphics().NewPrinterGraphics(p_.Wide(p_.Utf8(name)), settings, p_.Wide(title)));
    if (!g) return Fail("the host cannot open a printer Graphics on " + p_.Utf8(name));
    host_.Graphics().DrawText(g.get(), L"WinPrintZRQ demonstration, page 1 of 2", 300, 300);
    if (!host_.CallExtension<HostBoolean>(g.get(), "WinEndPageZRQ")) return Fail("WinEndPageZRQ gives false");
    if (!host_.CallExtension<HostBoolean>(g.get(), "WinStartPageZRQ")) return Fail("WinStartPageZRQ gives false");
    host_.Graphics().DrawText(g.get(), L"WinPrintZRQ demonstration, page 2 of 2", 300, 300);
    printerCaps_ = Held<HostObject>(host_.CallExtension<HostObject>(g.get(), "WindowsGraphicsInfoZRQ"));
    std::printf("  two pages through a printer Graphics, page break with WinEndPageZRQ and WinStartPageZRQ\n");
    std::printf("    document: %s\n", title.c_str());
  }

  // A landscape document as the host's own printing makes it: from the setup string of a
  // device mode set to landscape.
  void PrintLandscape(HostString name) {
    if (!NeedsPageMethods() || !Needs({kPrinter, kDeviceMode}, {{kPrinter, kGetSettings}, {kDeviceMode, kSetupString}}))
      return;
    Held<HostObject> printer(host_.CallShared<HostObject>(kPrinter, kOpenPrinter, name, HostBoolean{0}));
    if (!printer) return Fail("OpenPrinter gives nil");
    Held<HostObject> dm(host_.Call<HostObject>(printer.get(), kGetSettings));
    if (!dm) return Fail("GetPrinterSettings: " + PrinterError(printer.get()));
    host_.Set<int32_t>(dm.get(), "Orientation", p_.Constant(kDeviceMode, "DMORIENT_LANDSCAPE"));
    host_.Set<int32_t>(dm.get(), "Fields",
                       host_.Get<int32_t>(dm.get(), "Fields") | p_.Constant(kDeviceMode, "DM_ORIENTATION"));
    Held<HostString> setup(host_.Call<HostString>(dm.get(), kSetupString));
    if (!setup) return Fail("SetupString gives nil");
    const std::string title = Title("landscape");
    const std::string bytes = host_.Values().LiveString(setup.get(), "demo")->bytes;
    Held<HostObject> g(host_.Graphics().NewPrinterGraphics(p_.Wide(p_.Utf8(name)), bytes, p_.Wide(title)));
    if (!g) return Fail("the host cannot open a printer Graphics from the setup string");
    Held<HostObject> info(host_.CallExtension<HostObject>(g.get(), "WindowsGraphicsInfoZRQ"));
    host_.Graphics().DrawText(g.get(), L"WinPrintZRQ demonstration, landscape page", 300, 300);
    std::printf("  landscape from a setup string of %zu bytes", bytes.size());
    if (info)
      std::printf(", page %d x %d pixels", host_.Get<int32_t>(info.get(), "ResolutionX"),
                  host_.Get<int32_t>(info.get(), "ResolutionY"));
    std::printf("\n    document: %s\n", title.c_str());
  }

  void PrintRawPostScript(HostString name) {
    if (!Needs({kRawJob})) return;
    const std::string title = Title("postscript");
    const std::string ps = "%!PS-Adobe-3.0\n%%Title: " + title +
                           "\n%%Pages: 1\n%%EndComments\n"
                           "/Helvetica findfont 24 scalefont setfont\n"
                           "72 720 moveto (WinPrintZRQ raw PostScript job) show\nshowpage\n%%EOF\n";
    Held<HostObject> job(host_.New(kRawJob));
    HostObject j = job.get();
    auto failed = [&](const char* step) { Fail(std::string(step) + ": " + PrinterError(j, "lastError", "lastErrorMessage")); };
    if (!host_.Call<HostBoolean>(j, "OpenPrinter(PrinterName as string) as boolean", name)) return failed("OpenPrinter");
    Held<HostString> doc = p_.Text(title), datatype = p_.Text(p_.StringConstant(kRawJob, "kDataFormatRAW"));
    Held<HostString> data = p_.Text(ps);
    bool ok = host_.Call<HostBoolean>(j, "StartDocPrinter(DocName as string, Datatype as string) as boolean", doc.get(),
                                      datatype.get());
    if (!ok) return failed("StartDocPrinter");
    const int32_t id = host_.Get<int32_t>(j, "JobID");
    if (!host_.Call<HostBoolean>(j, "StartPagePrinter as boolean")) failed("StartPagePrinter");
    else if (!host_.Call<int32_t>(j, "WritePrinter(data as string) as integer", data.get())) failed("WritePrinter");
    else if (!host_.Call<HostBoolean>(j, "EndPagePrinter as boolean")) failed("EndPagePrinter");
    if (!host_.Call<HostBoolean>(j, "EndDocPrinter as boolean")) return failed("EndDocPrinter");
    host_.Call(j, "ClosePrinter");
    std::printf("  raw PostScript, %zu bytes through WindowsAddPrintJobZRQ as job %d\n", ps.size(), id);
    std::printf("    document: %s\n", title.c_str());
  }

  void Capabilities(HostString name) {
    std::printf("\n4. Device capabilities (WindowsGraphicsInfoZRQ)\n");
    if (!Needs({kGraphicsInfo})) return;
    Held<HostObject> screen(host_.New(kGraphicsInfo, "Constructor"));
    if (std::string raised = p_.Raised(); !raised.empty()) return Fail("New WindowsGraphicsInfoZRQ raised " + raised);
    std::vector<HostObject> columns{screen.get()};
    Table rows{{"", "Screen"}};
    if (printerCaps_) {
      columns.insert(columns.begin(), printerCaps_.get());
      rows[0].insert(rows[0].begin() + 1, "Printer " + p_.Utf8(name));
    }
    for (const char* property : {"Technology", "SizeX", "SizeY", "ResolutionX", "ResolutionY", "LogPixelsX",
                                 "LogPixelsY", "PhysicalWidth", "PhysicalHeight", "PhysicalOffsetX",
                                 "PhysicalOffsetY", "BitsPerPixel", "VRefresh"}) {
      std::vector<std::string> row{property};
      for (HostObject info : columns) row.push_back(std::to_string(host_.Get<int32_t>(info, property)));
      rows.push_back(row);
    }
    PrintTable(rows);
  }

  DemoProgram p_;
  SimHost& host_;
  Held<HostObject> printerCaps_;  // of the two-page document's Graphics
  std::string tag_;
  int failures_ = 0;
};

}  // namespace

int RunDemonstration(SimHost& host, const std::string& tag) { return Demonstration(host, tag).Run(); }
