// The failures an independent sweep found, each kept as a case: memory that runs out while a
// text argument is copied, driver calls that fail, and result objects the host cannot make.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <windows.h>
#include <winspool.h>

#include <functional>
#include <optional>
#include <string>

#include "support/printer_test.h"

namespace {

constexpr char kDocumentProperties[] =
    "DocumentProperties(InputDevMode as WindowsDeviceModeZRQ, byref OutputDevMode as "
    "WindowsDeviceModeZRQ, Prompt as boolean = false, parent as window = nil) as integer";
constexpr char kOutOfMemory[] = "OutOfMemoryException: Failed to allocate memory.";

class FailureCases : public PrinterTest {
 public:
  // For the cases' routines.
  using HostTest::Host;
  using PrinterTest::Lasterror;
  using PrinterTest::StringProperty;
  using PrinterTest::Text;

  // What the last calls raised, as "class: message".
  std::string Raised() {
    auto e = Host().TakeException();
    return e ? e->className + ": " + e->message : "";
  }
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
         const bool opened = t.Host().Call<HostBoolean>(job, "OpenPrinter(PrinterName as string) as boolean", name);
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
         HostObject form = t.Host().Call<HostObject>(printer, "GetForm(name as string) as WindowsPageFormatZRQ", name);
         t.raised = t.Raised();
         t.Host().LimitAllocations(std::nullopt);
         t.Host().Drop(name);
         t.Host().Drop(form);
         return !form && t.Lasterror(printer) != ERROR_INVALID_FORM_NAME;
       }},
      {"GetPrinterTechnology",
       [](FailureCases& t, HostObject printer) {
         t.Host().LimitAllocations(0);
         HostString technology = t.Host().Call<HostString>(printer, "GetPrinterTechnology as string");
         t.raised = t.Raised();
         t.Host().LimitAllocations(std::nullopt);
         t.Host().Drop(technology);
         return !technology && t.Lasterror(printer) != ERROR_NOT_ENOUGH_MEMORY;
       }},
      {"WindowsDeviceModeZRQ.DeviceName",
       [](FailureCases& t, HostObject printer) {
         HostObject devMode = t.Host().Call<HostObject>(printer, "GetPrinterSettings(Mode as integer=2) as WindowsDeviceModeZRQ");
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

// Every way DocumentProperties fails says so in Lasterror: no block for the output (Wine always
// finds one: the host's count of GlobalAlloc calls lets only the name's copy through), a failed size query, and the
// driver's negative answer.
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
         EXPECT_EQ(t.Host().Call<HostObject>(p, "GetPrinterSettings(Mode as integer=2) as WindowsDeviceModeZRQ"), nullptr);
       }},
      {"GetForm",
       [](FailureCases& t, HostObject p) {
         HostString name = t.Text("A4");
         EXPECT_EQ(t.Host().Call<HostObject>(p, "GetForm(name as string) as WindowsPageFormatZRQ", name), nullptr);
         t.Host().Drop(name);
       }},
      {"GetPrinterFormats",
       [](FailureCases& t, HostObject p) {
         t.Host().Drop(t.Host().Call<HostArray>(p, "GetPrinterFormats as WindowsPageFormatZRQ()"));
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

}  // namespace
