// Every class as a program makes it with New: each starting value its reference page gives
// (docs/prose), read from the new object.
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/printer_fixture.h"
#include "support/members.h"

namespace {

// Runs a table of classes: for each row a maker builds one new object, then the listed properties
// are read back and compared with their expected values. A row holds a maker rather than an
// object, because the object can only be made once the loop has called Start. The kind stored with
// each expected value picks the getter and the comparison, so adding a class normally means adding
// a row and leaving the loop alone.
struct Initial {
  enum Kind { Integer, Text, NilObject };
  const char* property;
  Kind kind;
  // Read only for the Integer kind, which also carries booleans as 0 or 1; text is read only for
  // the Text kind.
  HostInteger integer = 0;
  const char* text = "";  // "" for an empty string, which the host may give as nil
};
Initial Int(const char* property, HostInteger value) { return {property, Initial::Integer, value}; }
// The 0 fills the integer slot, since the fields are initialised by position and text comes last.
Initial Str(const char* property, const char* text = "") { return {property, Initial::Text, 0, text}; }
Initial Nil(const char* property) { return {property, Initial::NilObject}; }

class InitialValues : public PrinterTest {
 public:
  using HostTest::Host;
  using PrinterTest::NewPrinter;
  using PrinterTest::Text;
};

struct ClassCase {
  const char* className;
  // Called once per row, after Start, so that the object belongs to the host then running.
  std::function<HostObject(InitialValues&)> make;
  std::vector<Initial> values;
};

// Through the class's Constructor without arguments, or (constructor false) a class that has none.
std::function<HostObject(InitialValues&)> Plain(const char* className, bool constructor = true) {
  // The lambda keeps the pointer, not a copy of the characters, so className must outlive the
  // table; the string literals passed here do.
  return [className, constructor](InitialValues& t) {
    return constructor ? t.Host().New(className, "Constructor") : t.Host().New(className);
  };
}
std::function<HostObject(InitialValues&)> Capabilities(const char* printer) {
  return [printer](InitialValues& t) {
    HostString name = t.Text(printer);
    // The null second argument means no device mode is given. An unknown printer name must still
    // yield an object, because the loop asserts a non-null result and no exception before it reads
    // Lasterror.
    HostObject caps = t.Host().New("WindowsPrinterCapabilitiesZRQ",
                                   member::capabilities::Constructor, name,
                                   HostObject{});
    t.Host().Drop(name);
    return caps;
  };
}

TEST_F(InitialValues, NewObjectsStartAsTheirPagesSay) {
  const ClassCase cases[] = {
      // errors.md: -1 after New WindowsPrinterZRQ(name).
      {"WindowsPrinterZRQ", [](InitialValues& t) { return t.NewPrinter("RawCap"); },
       {Int("Lasterror", -1), Str("LasterrorMessage"), Str("PrinterName", "RawCap")}},
      {"WindowsAddPrintJobZRQ", Plain("WindowsAddPrintJobZRQ", false),
       {Int("lastError", 0), Str("lastErrorMessage"), Int("JobID", 0), Str("JobPath"), Int("PrinterHandle", 0)}},
      {"WindowsPrintDialogZRQ", Plain("WindowsPrintDialogZRQ"),
       {Int("Lasterror", 0), Int("MaxPageRanges", 20), Int("StartPanel", -1), Int("DC", 0), Nil("DevMode")}},
      {"WindowsPageSetupDialogZRQ", Plain("WindowsPageSetupDialogZRQ"), {Int("Lasterror", 0), Nil("DevMode")}},
      {"WindowsPrinterCapabilitiesZRQ", Capabilities("RawCap"), {Int("Lasterror", 0), Str("PrinterName", "RawCap")}},
      {"WindowsPrinterCapabilitiesZRQ (no such printer)", Capabilities("zrq no such printer"),
       {Int("Lasterror", ERROR_INVALID_PRINTER_NAME), Str("Port"), Int("CanDuplex", 0), Int("MaxCopies", 0),
        Int("LandscapeAngle", 0), Int("MaxWidth", 0)}},
      {"WindowsDeviceModeZRQ", Plain("WindowsDeviceModeZRQ"), {Int("Size", 220), Int("DriverExtra", 0)}},
      {"WindowsPageFormatZRQ", Plain("WindowsPageFormatZRQ", false),
       {Str("Name"), Int("Mode", 0), Int("Flags", 0), Int("SizeWidth", 0), Int("ImageableAreaBottom", 0),
        Str("DisplayName")}},
      {"WindowsPrinterInfoZRQ", Plain("WindowsPrinterInfoZRQ"),
       {Str("PrinterName"), Str("PortName"), Int("Status", 0), Int("CountJobs", 0), Nil("DevMode"),
        Str("StatusText", "ready"), Int("IsOffline", 0)}},
      {"WindowsPrinterJobZRQ", Plain("WindowsPrinterJobZRQ", false),
       {Int("Status", 0), Str("StatusText")}},
      // The screen: no paper.
      {"WindowsGraphicsInfoZRQ", Plain("WindowsGraphicsInfoZRQ"),
       {Int("PhysicalWidth", 0), Int("PhysicalHeight", 0), Int("PhysicalOffsetX", 0), Int("PhysicalOffsetY", 0)}},
  };
  for (const ClassCase& c : cases) {
    SCOPED_TRACE(c.className);
    Start();
    HostObject object = c.make(*this);
    // A failed ASSERT leaves the whole test, so later rows are not run; the EXPECTs below let the
    // remaining properties and classes go on.
    ASSERT_NE(object, nullptr);
    ASSERT_EQ(Raised(), "");
    for (const Initial& v : c.values) {
      SCOPED_TRACE(v.property);
      switch (v.kind) {
        case Initial::Integer:
          // The name's prefix decides the getter: CanDuplex and IsOffline are read as HostBoolean,
          // while CountJobs, starting with "Co", is read as HostInteger. A boolean property
          // without either prefix would be read with the wrong type, so a new row of that sort
          // needs this test extended.
          if (std::string(v.property).rfind("Can", 0) == 0 || std::string(v.property).rfind("Is", 0) == 0)
            EXPECT_EQ(Host().Get<HostBoolean>(object, v.property) != 0, v.integer != 0);
          else
            EXPECT_EQ(Host().Get<HostInteger>(object, v.property), v.integer);
          break;
        case Initial::Text:
          // A nil string counts as "", so Str("Port") accepts both; where "RawCap" is expected,
          // nil still fails.
          EXPECT_EQ(StringProperty(object, v.property).value_or(""), v.text);
          break;
        case Initial::NilObject: {
          HostObject held = Host().Get<HostObject>(object, v.property);
          EXPECT_EQ(held, nullptr);
          // Matters only when the check above failed: the unexpected object is then still
          // released.
          Host().Drop(held);
          break;
        }
      }
      // Checked after each read, so an exception is reported under the property whose getter
      // raised it.
      EXPECT_EQ(Raised(), "");
    }
    Host().Drop(object);
  }
}

}  // namespace
