// A device mode turned into the host's setup string and read back, field by field: what a
// program relies on when it hands the printer's settings to the host's own printing.
#include <cstdio>

#include "demo_context.h"

// Takes the printer's settings, makes the setup string from them, builds a second device mode from
// that string alone and compares the two. The printer name remains the caller's reference and is
// not dropped here.
void ShowSetupStringRoundTrip(DemoContext& demo, HostString printerName) {
  SimHost& host = demo.Host();
  DemoProgram& p = demo.Program();
  std::printf("  setup string and back:\n");
  if (!demo.Needs({kPrinter, kDeviceMode},
                  {{kPrinter, kGetSettings}, {kDeviceMode, kSetupString}, {kDeviceMode, kFromSetupString}}))
    return;
  Held<HostObject> printer(host, host.CallShared<HostObject>(kPrinter, kOpenPrinter, printerName, HostBoolean{0}));
  if (!printer) return demo.Fail("OpenPrinter gives nil");
  Held<HostObject> settings(host, host.Call<HostObject>(printer.get(), kGetSettings));
  if (!settings) return demo.Fail("GetPrinterSettings: " + demo.PrinterError(printer.get()));
  Held<HostString> setup(host, host.Call<HostString>(settings.get(), kSetupString));
  if (!setup) return demo.Fail("SetupString gives nil");
  Held<HostObject> back(host, host.CallShared<HostObject>(kDeviceMode, kFromSetupString, setup.get()));
  if (!back) return demo.Fail("FromSetupString gives nil for the text SetupString made");

  Table rows{{"Field", "Device mode", "From the setup string", ""}};
  int different = 0;
  // Adds a row for each field, equal or not, and counts the differences, so one run shows all of
  // them instead of stopping at the first.
  auto compare = [&](const char* field, const std::string& before, const std::string& after) {
    rows.push_back({field, before, after, before == after ? "same" : "DIFFERENT"});
    if (before != after) ++different;
  };
  for (const char* field : {"DeviceName", "FormName"})
    compare(field, p.StringProperty(settings.get(), field), p.StringProperty(back.get(), field));
  for (const char* field : {"Size", "DriverExtra", "Fields", "PaperSize", "Orientation", "Copies", "DefaultSource",
                            "PrintQuality", "Color", "Duplex", "YResolution", "Collate"}) {
    // Paper size and orientation are compared as the words shown in the table. This hides no
    // difference, because Paper includes the number and Orientation has a distinct text for each
    // value.
    auto text = [&](HostObject dm) {
      const HostInteger value = host.Get<HostInteger>(dm, field);
      if (std::string(field) == "PaperSize") return demo.Paper(value);
      if (std::string(field) == "Orientation") return demo.Orientation(value);
      return std::to_string(value);
    };
    compare(field, text(settings.get()), text(back.get()));
  }
  // Printed before the count is checked, so that a failed run still shows which fields differ.
  PrintTable(rows);
  const size_t bytes = host.Values().LiveString(setup.get(), "demo")->bytes.size();
  if (different) return demo.Fail(std::to_string(different) + " field(s) differ after the setup string");
  // The heading is a row too, hence the - 1: 2 text fields and 12 numbers make 15 rows and 14
  // fields.
  std::printf("    %zu bytes of setup string, %zu fields the same\n", bytes, rows.size() - 1);
}
