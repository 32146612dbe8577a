// The failures an independent sweep and failure_sweep found, each kept as a case: memory that
// runs out while a text argument is copied or a driver's answer is read, driver calls that fail,
// and results (objects, texts, lists) the host cannot make.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <windows.h>
#include <winspool.h>

#include <climits>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/heap_refused.h"
#include "support/printer_fixture.h"
#include "support/members.h"

namespace {

constexpr auto& kDocumentProperties = member::printer::DocumentProperties;
constexpr char kOutOfMemory[] = "OutOfMemoryException: Failed to allocate memory.";

class FailureCases : public PrinterTest {
 public:
  // For the cases' routines.
  using HostTest::Host;
  using HostTest::Raised;
  using PrinterTest::Lasterror;
  using PrinterTest::StringProperty;
  using PrinterTest::TakeText;
  using PrinterTest::Text;
  std::string raised;  // what the member of a case raised
};

// Every native block refused while the member runs: the copy of its text argument fails, and
// that is memory running out, never an empty text handed on (OpenPrinter of "" fails with 87,
// GetForm of "" with 1902, CreateDC of "" with 8; a device name of "" would be stored).
TEST_F(FailureCases, TextArgumentsThatCannotBeCopiedRaiseOutOfMemory) {
  struct Case {
    const char* what;
    // Runs the member under the refusal; true when its result is the neutral one.
    std::function<bool(FailureCases&, HostObject printer)> call;
  };
  const Case cases[] = {
      {"WindowsAddPrintJobZRQ.OpenPrinter",
       [](FailureCases& t, HostObject) {
         HostObject job = t.Host().New("WindowsAddPrintJobZRQ");
         HostString name = t.Text("RawCap");
         t.Host().LimitAllocations(0);
         const bool opened = t.Host().Call<HostBoolean>(job, member::raw_job::OpenPrinter, name);
         t.raised = t.Raised();
         t.Host().LimitAllocations(std::nullopt);
         const HostInteger error = t.Host().Get<HostInteger>(job, "lastError");
         t.Host().Drop(name);
         t.Host().Drop(job);
         return !opened && error != ERROR_INVALID_PARAMETER;
       }},
      {"GetForm",
       [](FailureCases& t, HostObject printer) {
         HostString name = t.Text("A4");
         t.Host().LimitAllocations(0);
         HostObject form = t.Host().Call<HostObject>(printer, member::printer::GetForm, name);
         t.raised = t.Raised();
         t.Host().LimitAllocations(std::nullopt);
         t.Host().Drop(name);
         t.Host().Drop(form);
         return !form && t.Lasterror(printer) != ERROR_INVALID_FORM_NAME;
       }},
      {"GetPrinterTechnology",
       [](FailureCases& t, HostObject printer) {
         t.Host().LimitAllocations(0);
         HostString technology = t.Host().Call<HostString>(printer, member::printer::GetPrinterTechnology);
         t.raised = t.Raised();
         t.Host().LimitAllocations(std::nullopt);
         t.Host().Drop(technology);
         return !technology && t.Lasterror(printer) != ERROR_NOT_ENOUGH_MEMORY;
       }},
      {"WindowsDeviceModeZRQ.DeviceName",
       [](FailureCases& t, HostObject printer) {
         HostObject devMode = t.Host().Call<HostObject>(printer, member::printer::GetPrinterSettings);
         HostString name = t.Text("Another printer");
         t.Host().LimitAllocations(0);
         t.Host().Set<HostString>(devMode, "DeviceName", name);
         t.raised = t.Raised();
         t.Host().LimitAllocations(std::nullopt);
         t.Host().Drop(name);
         const bool kept = t.StringProperty(devMode, "DeviceName") == "RawCap";
         t.Host().Drop(devMode);
         return kept;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Start();
    HostObject printer = NewPrinter("RawCap");
    ASSERT_NE(printer, nullptr);
    EXPECT_TRUE(c.call(*this, printer));
    EXPECT_EQ(raised, kOutOfMemory);
    Host().Drop(printer);
  }
}

int WINAPI SizeQueryFails(HWND, HANDLE, LPWSTR, PDEVMODEW, PDEVMODEW, DWORD) {
  SetLastError(ERROR_INVALID_HANDLE);
  return -1;
}
decltype(&DocumentPropertiesW) realDocumentProperties = nullptr;
int WINAPI DriverFails(HWND parent, HANDLE printer, LPWSTR device, PDEVMODEW out, PDEVMODEW in, DWORD mode) {
  if (mode == 0) return realDocumentProperties(parent, printer, device, out, in, mode);
  SetLastError(ERROR_ACCESS_DENIED);
  return -1;
}

// Every way DocumentProperties fails says so: no block for the output (Wine always finds one:
// the host's count of GlobalAlloc calls lets only the name's copy through) gives Lasterror 8
// as every printer member without room for a record does, a failed size query and the
// driver's negative answer give their error.
TEST_F(FailureCases, DocumentPropertiesFailuresCarryTheirError_Patched) {
  struct Case {
    const char* what;
    void* documentProperties;  // null: Wine's own
    std::optional<int> blocks;  // how many native blocks the call gets
    HostInteger result, lasterror;
  };
  const Case cases[] = {
      {"no block for the output", nullptr, 1, -1, ERROR_NOT_ENOUGH_MEMORY},
      {"size query fails", reinterpret_cast<void*>(&SizeQueryFails), std::nullopt, -1, ERROR_INVALID_HANDLE},
      {"driver fails", reinterpret_cast<void*>(&DriverFails), std::nullopt, -1, ERROR_ACCESS_DENIED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Start();
    HostObject printer = NewPrinter("RawCap");
    ASSERT_NE(printer, nullptr);
    if (c.documentProperties) {
      ImportPatch& patch = Host().PatchImport("winspool.drv", "DocumentPropertiesW", c.documentProperties);
      realDocumentProperties = patch.OriginalAs<decltype(&DocumentPropertiesW)>();
    }
    HostObject out = nullptr;
    Host().LimitAllocations(c.blocks);
    EXPECT_EQ(Host().Call<HostInteger>(printer, kDocumentProperties, HostObject{}, &out), c.result);
    Host().LimitAllocations(std::nullopt);
    EXPECT_EQ(Raised(), "");
    EXPECT_EQ(Lasterror(printer), c.lasterror);
    Host().Drop(out);
    Host().Drop(printer);
  }
}

// The host cannot make the result object (each PluginNewInstance fails): nil or a list without
// it, and Lasterror says that the call failed.
TEST_F(FailureCases, GettersSayWhenTheHostCannotMakeTheResult) {
  struct Case {
    const char* what;
    std::function<void(FailureCases&, HostObject printer)> call;
  };
  const Case cases[] = {
      {"GetPrinterSettings",
       [](FailureCases& t, HostObject p) {
         EXPECT_EQ(t.Host().Call<HostObject>(p, member::printer::GetPrinterSettings), nullptr);
       }},
      {"GetForm",
       [](FailureCases& t, HostObject p) {
         HostString name = t.Text("A4");
         EXPECT_EQ(t.Host().Call<HostObject>(p, member::printer::GetForm, name), nullptr);
         t.Host().Drop(name);
       }},
      {"GetPrinterFormats",
       [](FailureCases& t, HostObject p) {
         t.Host().Drop(t.Host().Call<HostArray>(p, member::printer::GetPrinterFormats));
       }},
      {"Capabilities",
       [](FailureCases& t, HostObject p) {
         EXPECT_EQ(t.Host().Call<HostObject>(
                       p, member::printer::Capabilities,
                       HostObject{}),
                   nullptr);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Start();
    HostObject printer = NewPrinter("RawCap");
    ASSERT_NE(printer, nullptr);
    Host().Failures().Start(FailurePlan{FailureKind::Host, 1, true, "PluginNewInstance"});
    c.call(*this, printer);
    EXPECT_GT(Host().Failures().Injected(), 0);
    Host().Failures().Start();
    EXPECT_EQ(Lasterror(printer), ERROR_NOT_ENOUGH_MEMORY);
    Host().Drop(printer);
  }
}

// No native block for the record Windows fills (the spooler's record, the driver's device mode):
// the failure value with Lasterror 8 and its text, never -1, and nothing raised.
TEST_F(FailureCases, RecordsWithoutTheirBlocksSayEight) {
  struct Case {
    const char* what;
    int blocks;  // the native blocks the member gets: its text argument's copies
    std::function<bool(FailureCases&, HostObject printer)> call;  // true for the failure value
  };
  auto text = [](const char* declaration) {
    return [declaration](FailureCases& t, HostObject p) { return t.Host().Call<HostString>(p, declaration) == nullptr; };
  };
  auto boolean = [](const char* declaration) {
    return [declaration](FailureCases& t, HostObject p) { return !t.Host().Call<HostBoolean>(p, declaration); };
  };
  const Case cases[] = {
      {"StatusText", 0, text(member::printer::StatusText)},
      {"IsOffline", 0, boolean(member::printer::IsOffline)},
      {"IsPaused", 0, boolean(member::printer::IsPaused)},
      {"NeedsAttention", 0, boolean(member::printer::NeedsAttention)},
      {"Datatypes", 0, text(member::printer::Datatypes)},
      {"AdvancedDocumentProperties", 1,
       [](FailureCases& t, HostObject p) {
         HostObject out = nullptr;
         const HostInteger result = t.Host().Call<HostInteger>(
             p,
             member::printer::AdvancedDocumentProperties,
             HostObject{}, &out);
         t.Host().Drop(out);
         return result == 0 && !out;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Start();
    HostObject printer = NewPrinter("RawCap");
    ASSERT_NE(printer, nullptr);
    Host().LimitAllocations(c.blocks);
    EXPECT_TRUE(c.call(*this, printer));
    Host().LimitAllocations(std::nullopt);
    EXPECT_EQ(Raised(), "");
    EXPECT_EQ(Lasterror(printer), ERROR_NOT_ENOUGH_MEMORY);
    EXPECT_EQ(StringProperty(printer, "LasterrorMessage"), SystemText(ERROR_NOT_ENOUGH_MEMORY));
    Host().Drop(printer);
  }
}

constexpr char kCapabilities[] = "WindowsPrinterCapabilitiesZRQ";
constexpr auto& kCapabilitiesConstructor = member::capabilities::Constructor;

// Each native block a member needs refused in turn (the first n get theirs): a driver list or
// the driver's default settings without its block is memory running out, never an empty list,
// "not found" or a report that names the defaults.
TEST_F(FailureCases, DriverAnswersWithoutTheirBlocksRaiseOutOfMemory) {
  struct Case {
    const char* what;
    // The member once; true when its result is the neutral one.
    std::function<bool(FailureCases&, HostObject caps, HostObject devMode)> call;
  };
  auto list = [](const char* declaration) {
    return [declaration](FailureCases& t, HostObject caps, HostObject) {
      HostArray items = t.Host().Call<HostArray>(caps, declaration);
      const bool empty = !items || t.Host().Values().LiveArray(items, "test")->items.empty();
      t.Host().Drop(items);
      return empty;
    };
  };
  auto find = [](const char* declaration, const char* entry) {
    return [declaration, entry](FailureCases& t, HostObject caps, HostObject) {
      HostString name = t.Text(entry);
      const HostInteger id = t.Host().Call<HostInteger>(caps, declaration, name);
      t.Host().Drop(name);
      return id == -1;
    };
  };
  const Case cases[] = {
      {"Papers", list(member::capabilities::Papers)},
      {"Bins", list(member::capabilities::Bins)},
      {"Resolutions", list(member::capabilities::Resolutions)},
      {"FindPaper", find(member::capabilities::FindPaper, "a4")},
      {"FindBin", find(member::capabilities::FindBin, "Cassette 2")},
      {"Check",
       [](FailureCases& t, HostObject caps, HostObject devMode) {
         HostString report = t.Host().Call<HostString>(caps, member::capabilities::Check, devMode);
         t.Host().Drop(report);
         return report == nullptr;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Start();
    HostString name = Text("OfficeCap");
    HostObject caps = Host().New(kCapabilities, kCapabilitiesConstructor, name, HostObject{});
    Host().Drop(name);
    HostObject devMode = Host().New("WindowsDeviceModeZRQ", "Constructor");
    Host().Set<HostInteger>(devMode, "Fields", DM_PAPERSIZE);
    Host().Set<HostInteger>(devMode, "PaperSize", 9999);
    const size_t before = Host().AllocationSizes().size();
    ASSERT_FALSE(c.call(*this, caps, devMode));
    ASSERT_EQ(Raised(), "");
    const int blocks = static_cast<int>(Host().AllocationSizes().size() - before);
    ASSERT_GT(blocks, 0);
    for (int n = 0; n < blocks; ++n) {
      Host().LimitAllocations(n);
      EXPECT_TRUE(c.call(*this, caps, devMode)) << n;
      Host().LimitAllocations(std::nullopt);
      EXPECT_EQ(Raised(), kOutOfMemory) << n;
      EXPECT_FALSE(c.call(*this, caps, devMode)) << "afterwards, " << n;
    }
    Host().Drop(devMode);
    Host().Drop(caps);
  }
}

int driverQuestions = 0;
decltype(&DeviceCapabilitiesW) realDeviceCapabilities = nullptr;
int WINAPI DeviceCapabilitiesCounted(LPCWSTR device, LPCWSTR port, WORD capability, LPWSTR output,
                                     const DEVMODEW* devMode) {
  ++driverQuestions;
  return realDeviceCapabilities(device, port, capability, output, devMode);
}

// A capabilities object made without the copy of its printer's name, of its device mode or of
// its port's text is memory that ran out, raised before the driver is asked: never an object
// about an empty name (Lasterror 87), the printer's defaults or a printer without a port
// (1796, every list empty). The driver's questions are counted through a pass-through patch.
TEST_F(FailureCases, PatchedCapabilitiesWithoutTheirNameDevModeOrPortRaiseBeforeAskingTheDriver) {
  struct Case {
    const char* what;
    FailurePlan plan;
    bool throughPrinter;  // WindowsPrinterZRQ.Capabilities, else the constructor
  };
  const Case cases[] = {
      {"constructor: the name's copy", {FailureKind::Native, 1, false, "GlobalAlloc"}, false},
      {"constructor: the device mode's copy", {FailureKind::Host, 1, false, "PluginNewInstance"}, false},
      {"constructor: the port's text", {FailureKind::Host, 1, false, "REALBuildStringWithEncoding"}, false},
      {"Capabilities: the device mode's copy", {FailureKind::Host, 2, false, "PluginNewInstance"}, true},
      {"Capabilities: the port's text", {FailureKind::Host, 1, false, "REALBuildStringWithEncoding"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Start();
    ImportPatch& patch =
        Host().PatchImport("winspool.drv", "DeviceCapabilitiesW", reinterpret_cast<void*>(&DeviceCapabilitiesCounted));
    realDeviceCapabilities = patch.OriginalAs<decltype(&DeviceCapabilitiesW)>();
    HostObject printer = NewPrinter("OfficeCap");
    ASSERT_NE(printer, nullptr);
    HostObject devMode = Host().Call<HostObject>(printer, member::printer::GetPrinterSettings);
    ASSERT_NE(devMode, nullptr);
    HostString name = Text("OfficeCap");
    driverQuestions = 0;
    Host().Failures().Start(c.plan);
    HostObject caps = nullptr;
    if (c.throughPrinter) {
      caps = Host().Call<HostObject>(
          printer, member::printer::Capabilities, devMode);
      EXPECT_EQ(caps, nullptr);
    } else {
      caps = Host().New(kCapabilities, kCapabilitiesConstructor, name, devMode);
    }
    EXPECT_EQ(Host().Failures().Injected(), 1);
    Host().Failures().Start();
    EXPECT_EQ(Raised(), kOutOfMemory);
    EXPECT_EQ(driverQuestions, 0);
    // The printer's own call gave up for memory before Windows answered it.
    if (c.throughPrinter) {
      EXPECT_EQ(Lasterror(printer), -1);
    }
    for (HostObject o : {caps, devMode, printer}) Host().Drop(o);
    Host().Drop(name);
  }
  realDeviceCapabilities = nullptr;
}

// The host cannot make the member's text: an object without a status of its own raises,
// a printer says it in Lasterror; never a quiet nil.
TEST_F(FailureCases, StateWordsTheHostCannotMakeAreSaid) {
  HostObject printer = NewPrinter("RawCap");
  ASSERT_NE(printer, nullptr);
  HostArray list = Host().CallShared<HostArray>("WindowsPrinterInfoZRQ", member::printer_info::LocalPrinters);
  ASSERT_NE(list, nullptr);
  ASSERT_FALSE(Host().Values().LiveArray(list, "test")->items.empty());
  HostObject info = Host().Values().LiveArray(list, "test")->items[0];
  const FailurePlan firstText{FailureKind::Host, 1, false, "REALBuildStringWithEncoding"};
  Host().Failures().Start(firstText);
  EXPECT_EQ(Host().Call<HostString>(printer, member::printer::StatusText), nullptr);
  EXPECT_EQ(Lasterror(printer), ERROR_NOT_ENOUGH_MEMORY);
  EXPECT_EQ(Raised(), "");
  EXPECT_EQ(Host().Failures().Injected(), 1);
  Host().Failures().Start(firstText);
  EXPECT_EQ(Host().Get<HostString>(info, "StatusText"), nullptr);
  EXPECT_EQ(Raised(), kOutOfMemory);
  EXPECT_EQ(Host().Failures().Injected(), 1);
  Host().Failures().Start();
  Host().Drop(list);
  Host().Drop(printer);
}

// A name the host cannot make is memory running out, never a missing name: GetDevNames gives
// none of them, GetDefaultPrinter does not say "no default printer", OpenPrinter not "not opened".
TEST_F(FailureCases, NamesTheHostCannotMakeAreNotHandedOutAsMissing) {
  HostObject dialog = Host().New("WindowsPrintDialogZRQ", "Constructor");
  HostString driver = Text("winspool"), device = Text("RawCap"), port = Text("CUPS:");
  ASSERT_TRUE(Host().Call<HostBoolean>(
      dialog, member::dialog::SetDevNames,
      driver, device, port, HostInteger{1}));
  for (HostString t : {driver, device, port}) Host().Drop(t);
  HostString names[3] = {};
  HostInteger flags = -1;
  Host().Failures().Start(FailurePlan{FailureKind::Host, 2, false, "REALBuildStringWithEncoding"});
  EXPECT_FALSE(Host().Call<HostBoolean>(
      dialog,
      member::dialog::GetDevNames,
      &names[0], &names[1], &names[2], &flags));
  EXPECT_EQ(Host().Failures().Injected(), 1);
  Host().Failures().Start();
  EXPECT_EQ(Raised(), kOutOfMemory);
  EXPECT_THAT(names, ::testing::Each(nullptr));
  EXPECT_EQ(flags, 0);
  Host().Drop(dialog);

  Host().Failures().Start(FailurePlan{FailureKind::Host, 1, false, "REALBuildStringWithEncoding"});
  EXPECT_EQ(Host().CallShared<HostString>("WindowsPrinterZRQ", member::printer::GetDefaultPrinter), nullptr);
  Host().Failures().Start();
  EXPECT_EQ(Raised(), kOutOfMemory);
  Host().LimitAllocations(0);
  EXPECT_EQ(Host().CallShared<HostString>("WindowsPrinterZRQ", member::printer::GetDefaultPrinter), nullptr);
  Host().LimitAllocations(std::nullopt);
  EXPECT_EQ(Raised(), kOutOfMemory);

  // Nor is a printer object the host cannot make "not opened".
  HostString name = Text("RawCap");
  Host().Failures().Start(FailurePlan{FailureKind::Host, 1, false, "PluginNewInstance"});
  EXPECT_EQ(Host().CallShared<HostObject>(
                "WindowsPrinterZRQ", member::printer::OpenPrinter,
                name, HostBoolean{false}),
            nullptr);
  EXPECT_EQ(Host().Failures().Injected(), 1);
  Host().Failures().Start();
  EXPECT_EQ(Raised(), kOutOfMemory);
  EXPECT_EQ(Watch().OpenHandles(), 0u);
  Host().Drop(name);
}

// A list the host refuses to grow is not handed out cut short: the listing gives an empty array
// (it raises nothing), the printer's forms are nil with Lasterror set.
TEST_F(FailureCases, ListsTheHostCannotGrowAreNotHandedOutCut) {
  HostObject printer = NewPrinter("RawCap");
  ASSERT_NE(printer, nullptr);
  Host().Failures().Start(FailurePlan{FailureKind::Host, 2, false, "PluginObjectArrayInsertProc"});
  HostArray printers = Host().CallShared<HostArray>("WindowsPrinterInfoZRQ", member::printer_info::LocalPrinters);
  EXPECT_EQ(Host().Failures().Injected(), 1);
  ASSERT_NE(printers, nullptr);
  EXPECT_THAT(Host().Values().LiveArray(printers, "test")->items, ::testing::IsEmpty());
  Host().Failures().Start(FailurePlan{FailureKind::Host, 50, false, "PluginObjectArrayInsertProc"});
  HostArray forms = Host().Call<HostArray>(printer, member::printer::GetPrinterFormats);
  EXPECT_EQ(Host().Failures().Injected(), 1);
  Host().Failures().Start();
  EXPECT_EQ(forms, nullptr);
  EXPECT_EQ(Lasterror(printer), ERROR_NOT_ENOUGH_MEMORY);
  EXPECT_EQ(Raised(), "");
  Host().Drop(printers);
  Host().Drop(forms);
  Host().Drop(printer);
}

// The members that word a status, check settings against the driver or explain a refused
// datatype, each on a fresh host with RawCap open: what each says, with its status. The
// spooler's datatype list and the refusal of RAW are patched (Wine lists none and refuses none).
struct Wording {
  const char* what;
  std::function<std::string(FailureCases&, HostObject printer)> call;
};

const std::vector<const wchar_t*> kListedDatatypes{L"RAW", L"NT EMF 1.008", L"XPS_PASS"};
BOOL WINAPI DatatypesListed(LPWSTR, LPWSTR, DWORD, LPBYTE buffer, DWORD size, LPDWORD needed, LPDWORD returned) {
  return AnswerDatatypes(kListedDatatypes, buffer, size, needed, returned);
}
DWORD WINAPI StartDocRefused(HANDLE, DWORD, LPBYTE) {
  SetLastError(ERROR_INVALID_DATATYPE);
  return 0;
}

constexpr auto& kCheck = member::capabilities::Check;
// The printer's capabilities and its settings with a paper and a copy count it does not offer.
struct CheckedPair {
  HostObject caps, devMode;
};
CheckedPair Checked(FailureCases& t, HostObject printer) {
  HostObject devMode = t.Host().Call<HostObject>(printer, member::printer::GetPrinterSettings);
  t.Host().Set<HostInteger>(devMode, "Fields", DM_PAPERSIZE | DM_COPIES);
  t.Host().Set<HostInteger>(devMode, "PaperSize", 70);
  t.Host().Set<HostInteger>(devMode, "Copies", 10000);
  HostObject caps = t.Host().Call<HostObject>(
      printer, member::printer::Capabilities, HostObject{});
  return {caps, devMode};
}

std::string Said(FailureCases& t, HostString text, HostInteger status) {
  return t.TakeText(text).value_or("(nil)") + " | " + std::to_string(status);
}

// The words of a new object of the class whose Status is set to bits.
std::string StatusTextOf(FailureCases& t, const char* className, HostInteger bits) {
  HostObject object = t.Host().New(className);
  t.Host().Set<HostInteger>(object, "Status", bits);
  HostString text = t.Host().Get<HostString>(object, "StatusText");
  t.raised = t.Raised();
  t.Host().Drop(object);
  return Said(t, text, 0);
}

const Wording kWordings[] = {
    {"WindowsPrinterZRQ.StatusText",
     [](FailureCases& t, HostObject printer) {
       HostString text = t.Host().Call<HostString>(printer, member::printer::StatusText);
       t.raised = t.Raised();
       return Said(t, text, t.Lasterror(printer));
     }},
    {"WindowsPrinterZRQ.Datatypes",
     [](FailureCases& t, HostObject printer) {
       t.Host().PatchImport("winspool.drv", "EnumPrintProcessorDatatypesW", reinterpret_cast<void*>(&DatatypesListed));
       HostString text = t.Host().Call<HostString>(printer, member::printer::Datatypes);
       t.raised = t.Raised();
       return Said(t, text, t.Lasterror(printer));
     }},
    {"WindowsPrinterInfoZRQ.StatusText",
     [](FailureCases& t, HostObject) { return StatusTextOf(t, "WindowsPrinterInfoZRQ", 0x04000891); }},
    {"WindowsPrinterJobZRQ.StatusText",
     [](FailureCases& t, HostObject) { return StatusTextOf(t, "WindowsPrinterJobZRQ", 0x10211); }},
    {"WindowsPrinterCapabilitiesZRQ.Check",
     [](FailureCases& t, HostObject printer) {
       const CheckedPair pair = Checked(t, printer);
       HostString text = t.Host().Call<HostString>(pair.caps, kCheck, pair.devMode);
       t.raised = t.Raised();
       const std::string said = Said(t, text, t.Host().Get<HostInteger>(pair.caps, "Lasterror"));
       t.Host().Drop(pair.caps);
       t.Host().Drop(pair.devMode);
       return said;
     }},
    {"WindowsAddPrintJobZRQ.StartDocPrinter refused",
     [](FailureCases& t, HostObject) {
       t.Host().PatchImport("winspool.drv", "EnumPrintProcessorDatatypesW", reinterpret_cast<void*>(&DatatypesListed));
       t.Host().PatchImport("winspool.drv", "StartDocPrinterW", reinterpret_cast<void*>(&StartDocRefused));
       HostObject job = t.Host().New("WindowsAddPrintJobZRQ");
       HostString queue = t.Text("RawCap"), name = t.Text("zrq-refused"), type = t.Text("RAW");
       EXPECT_TRUE(t.Host().Call<HostBoolean>(job, member::raw_job::OpenPrinter, queue));
       EXPECT_FALSE(t.Host().Call<HostBoolean>(job, member::raw_job::StartDocPrinter,
                                               name, type));
       t.raised = t.Raised();
       const std::string said = Said(t, t.Host().Get<HostString>(job, "lastErrorMessage"),
                                     t.Host().Get<HostInteger>(job, "lastError"));
       for (HostString text : {queue, name, type}) t.Host().Drop(text);
       t.Host().Drop(job);
       return said;
     }},
};

// The C runtime's heap refused for ever from the first call in a freshly loaded plug-in (a throw
// then fails again and again until the stack overflows): each says exactly what it says with
// the heap.
TEST_F(FailureCases, WordsChecksAndMessagesWithMallocFailingForEver_PatchedMalloc) {
  for (const Wording& w : kWordings) {
    SCOPED_TRACE(w.what);
    Start();
    HostObject printer = NewPrinter("RawCap");
    ASSERT_NE(printer, nullptr);
    const std::string clean = w.call(*this, printer);
    EXPECT_EQ(clean.find("(nil)"), std::string::npos) << clean;
    Host().Drop(printer);

    Start();
    printer = NewPrinter("RawCap");
    ASSERT_NE(printer, nullptr);
    std::string withoutHeap;
    {
      HeapRefused heap(Host().Module());
      ASSERT_TRUE(heap.Active());
      withoutHeap = w.call(*this, printer);
    }
    EXPECT_EQ(raised, "");
    EXPECT_EQ(withoutHeap, clean);
    Host().Drop(printer);
  }
}

// When memory does run out (the last native block the call takes, or every string the host
// would make), each gives its neutral result and says so: nil with Lasterror 8, Check with the
// exception too (the block of the printer's defaults is its last), and a refused datatype keeps
// its code and the system's text for it, with the exception.
TEST_F(FailureCases, WordsChecksAndMessagesWhenMemoryRunsOut) {
  const std::string refused = *SystemText(ERROR_INVALID_DATATYPE) + " | " + std::to_string(ERROR_INVALID_DATATYPE);
  struct Case {
    size_t wording;  // in kWordings
    bool host;       // every host string refused; otherwise the last native block
    std::string said;
    const char* raised;
  };
  const Case cases[] = {
      {0, true, "(nil) | 8", ""},
      {1, true, "(nil) | 8", ""},
      {1, false, "(nil) | 8", ""},
      {4, false, "(nil) | 8", kOutOfMemory},
      {5, false, refused, kOutOfMemory},
  };
  for (const Case& c : cases) {
    const Wording& w = kWordings[c.wording];
    SCOPED_TRACE(std::string(w.what) + (c.host ? ", host strings refused" : ", last native block refused"));
    Start();
    HostObject printer = NewPrinter("RawCap");
    ASSERT_NE(printer, nullptr);
    // A plan that never fires counts the call's native blocks.
    Host().Failures().Start(FailurePlan{FailureKind::Native, INT_MAX, false, "GlobalAlloc"});
    w.call(*this, printer);
    const int blocks = Host().Failures().Count(FailureKind::Native);
    Host().Drop(printer);

    Start();
    printer = NewPrinter("RawCap");
    ASSERT_NE(printer, nullptr);
    Host().Failures().Start(c.host ? FailurePlan{FailureKind::Host, 1, true, "REALBuildStringWithEncoding"}
                                   : FailurePlan{FailureKind::Native, blocks, false, "GlobalAlloc"});
    const std::string said = w.call(*this, printer);
    EXPECT_GT(Host().Failures().Injected(), 0);
    Host().Failures().Start();
    EXPECT_EQ(said, c.said);
    EXPECT_EQ(raised, c.raised);
    Host().Drop(printer);
  }
}

// Check takes native blocks for the names, the driver's lists and its default settings: any of
// them refused, once or from there on, is memory that ran out, never a report of settings that
// the printer does offer.
TEST_F(FailureCases, CheckWithoutABlockRaisesInsteadOfReporting) {
  for (bool onward : {false, true}) {
    for (int first = 1;; ++first) {
      SCOPED_TRACE(std::to_string(first) + (onward ? " and on" : " once"));
      Start();
      HostObject printer = NewPrinter("RawCap");
      ASSERT_NE(printer, nullptr);
      const CheckedPair pair = Checked(*this, printer);
      ASSERT_NE(pair.caps, nullptr);
      Host().Failures().Start(FailurePlan{FailureKind::Native, first, onward, "GlobalAlloc"});
      HostString text = Host().Call<HostString>(pair.caps, kCheck, pair.devMode);
      const bool injected = Host().Failures().Injected() > 0;
      Host().Failures().Start();
      raised = Raised();
      const std::optional<std::string> report = TakeText(text);
      for (HostObject o : {pair.caps, pair.devMode, printer}) Host().Drop(o);
      if (!injected) {
        EXPECT_GT(first, 3) << "the names, a list and the defaults take blocks";
        EXPECT_NE(report, std::nullopt);
        break;
      }
      EXPECT_EQ(report, std::nullopt);
      EXPECT_EQ(raised, kOutOfMemory);
    }
  }
}

}  // namespace
