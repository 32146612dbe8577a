// WindowsPrinterZRQ: opening and closing, the status convention, queue control, the default
// printer, connections and the driver's answers, against Wine's spooler and the CUPS queues.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <windows.h>
#include <winspool.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "support/printer_fixture.h"
#include "support/members.h"

namespace {

using ::testing::ElementsAre;
using ::testing::Optional;

class Printer : public PrinterTest {};

TEST_F(Printer, ConstructorOpensAndTheObjectClosesItsHandle) {
  HostObject printer = NewPrinter("PDF");
  ASSERT_NE(printer, nullptr);
  EXPECT_FALSE(Host().TakeException());
  EXPECT_EQ(Lasterror(printer), -1);
  EXPECT_EQ(LasterrorMessage(printer), std::nullopt);
  EXPECT_THAT(StringProperty(printer, "PrinterName"), Optional(std::string("PDF")));
  EXPECT_NE(Host().Get<HostInteger>(printer, "Handle"), 0);
  EXPECT_EQ(Watch().OpenHandles(), 1u);
  Host().Drop(printer);
  EXPECT_EQ(Watch().OpenHandles(), 0u);
}

TEST_F(Printer, ConstructorRaisesForANameNoPrinterHas) {
  for (std::optional<std::string_view> name :
       {std::optional<std::string_view>(), std::optional<std::string_view>(""),
        std::optional<std::string_view>("No such printer ZRQ")}) {
    HostString text = name ? Text(*name) : nullptr;
    HostObject printer = Host().New("WindowsPrinterZRQ",
                                    member::printer::Constructor, text,
                                    HostBoolean{false});
    Host().Drop(text);
    auto raised = Host().TakeException();
    ASSERT_TRUE(raised);
    EXPECT_EQ(raised->className, "NilObjectException");
    EXPECT_EQ(raised->message, "Failed to initialize printer.");
    EXPECT_EQ(Lasterror(printer), -1);
    EXPECT_EQ(LasterrorMessage(printer), std::nullopt);
    EXPECT_EQ(Host().Get<HostInteger>(printer, "Handle"), 0);
    Host().Drop(printer);
  }
  // A nil name is not even handed to the spooler.
  ASSERT_EQ(Watch().Opens().size(), 2u);
  EXPECT_EQ(Watch().Opens()[0].name, L"");
  EXPECT_EQ(Watch().Opens()[1].name, L"No such printer ZRQ");
}

TEST_F(Printer, SharedOpenGivesTheObjectOrNilWithoutRaising) {
  HostObject pdf = OpenPrinter("pdf");
  ASSERT_NE(pdf, nullptr);
  EXPECT_THAT(StringProperty(pdf, "PrinterName"), Optional(std::string("pdf")));
  EXPECT_EQ(Lasterror(pdf), 0);
  EXPECT_NE(Host().Get<HostInteger>(pdf, "Handle"), 0);
  Host().Drop(pdf);
  EXPECT_EQ(OpenPrinter(std::nullopt), nullptr);
  EXPECT_EQ(OpenPrinter(""), nullptr);
  EXPECT_EQ(OpenPrinter("No such printer ZRQ"), nullptr);
  EXPECT_FALSE(Host().TakeException());
  EXPECT_EQ(Watch().OpenHandles(), 0u);
}

TEST_F(Printer, AdminFlagAsksTheSpoolerForAdministration) {
  HostObject user = NewPrinter("PDF", false);
  HostObject admin = NewPrinter("PDF", true);
  HostObject sharedUser = OpenPrinter("RawCap", false);
  HostObject sharedAdmin = OpenPrinter("RawCap", true);
  ASSERT_EQ(Watch().Opens().size(), 4u);
  EXPECT_EQ(Watch().Opens()[0].access, std::nullopt);
  EXPECT_EQ(Watch().Opens()[1].access, DWORD{PRINTER_ACCESS_ADMINISTER});
  EXPECT_EQ(Watch().Opens()[2].access, std::nullopt);
  EXPECT_EQ(Watch().Opens()[3].access, DWORD{PRINTER_ACCESS_ADMINISTER});
  for (HostObject o : {user, admin, sharedUser, sharedAdmin}) Host().Drop(o);
}

// The host failing to make the object must not strand the handle opened for it.
class PrinterWithoutInstances : public PrinterTest {
  void SetUp() override { Start({.missing = {"PluginNewInstance"}}); }
};

TEST_F(PrinterWithoutInstances, SharedOpenClosesTheHandleItCouldNotHandOn) {
  EXPECT_EQ(OpenPrinter("PDF"), nullptr);
  ASSERT_EQ(Watch().Opens().size(), 1u);
  EXPECT_TRUE(Watch().Opens()[0].succeeded);
  EXPECT_EQ(Watch().OpenHandles(), 0u);
}

TEST_F(Printer, DestructorClosesWhateverHandleTheFieldHolds) {
  HostObject pdf = NewPrinter("PDF");
  HostObject rawCap = NewPrinter("RawCap");
  HostObject none = NewPrinter("");
  ASSERT_TRUE(Host().TakeException());
  const HANDLE a = HandleOf(pdf), b = HandleOf(rawCap);
  SetHandle(pdf, b);
  SetHandle(rawCap, a);
  Host().Drop(pdf);
  Host().Drop(rawCap);
  Host().Drop(none);
  EXPECT_THAT(Watch().Closes(), ElementsAre(b, a, nullptr));
}

// What the queue methods hand to SetPrinterW, and a spooler that accepts them as Windows does.
struct QueueCall {
  HANDLE handle;
  DWORD level;
  bool record;
  DWORD command;
};
std::vector<QueueCall> queueCalls;

BOOL WINAPI AcceptingSetPrinter(HANDLE handle, DWORD level, BYTE* record, DWORD command) {
  queueCalls.push_back({handle, level, record != nullptr, command});
  return TRUE;
}

TEST_F(Printer, PatchedSetPrinterAcceptsQueueControlAndTheSuccessClearsTheError) {
  queueCalls.clear();
  HostObject printer = NewPrinter("PDF", true);
  EXPECT_FALSE(Host().Call<HostBoolean>(printer, member::printer::PausePrinter));
  ASSERT_NE(LasterrorMessage(printer), std::nullopt);
  Host().PatchImport("winspool.drv", "SetPrinterW", reinterpret_cast<void*>(&AcceptingSetPrinter));
  const HANDLE handle = HandleOf(printer);
  EXPECT_TRUE(Host().Call<HostBoolean>(printer, member::printer::PausePrinter));
  EXPECT_EQ(Lasterror(printer), 0);
  EXPECT_EQ(LasterrorMessage(printer), std::nullopt);
  EXPECT_TRUE(Host().Call<HostBoolean>(printer, member::printer::ResumePrinter));
  EXPECT_TRUE(Host().Call<HostBoolean>(printer, member::printer::PurgePrinter));
  ASSERT_EQ(queueCalls.size(), 3u);
  for (DWORD i = 0; i < 3; ++i) {
    EXPECT_EQ(queueCalls[i].handle, handle);
    EXPECT_EQ(queueCalls[i].level, 0u);
    EXPECT_FALSE(queueCalls[i].record);
    EXPECT_EQ(queueCalls[i].command, i + 1);  // pause, resume, purge
  }
  Host().Drop(printer);
}

std::wstring DirectDefaultPrinter() {
  wchar_t name[256];
  DWORD size = 256;
  return GetDefaultPrinterW(name, &size) ? name : L"";
}

TEST_F(Printer, DefaultPrinterRoundTripWithinTheProcess) {
  const char* get = member::printer::GetDefaultPrinter;
  const char* set = member::printer::SetDefaultPrinter;
  const std::wstring before = DirectDefaultPrinter();
  ASSERT_FALSE(before.empty());
  // Wine may keep the choice for processes that start while this one runs.
  struct Restore {
    const std::wstring& name;
    ~Restore() { SetDefaultPrinterW(name.c_str()); }
  } restore{before};
  EXPECT_THAT(TakeText(Host().CallShared<HostString>("WindowsPrinterZRQ", get)), Optional(Utf8(before.c_str())));
  const std::wstring other = before == L"RawCap" ? L"PDF" : L"RawCap";
  HostString name = Text(Utf8(other.c_str()));
  EXPECT_EQ(Host().CallShared<HostInteger>("WindowsPrinterZRQ", set, name), 0);
  Host().Drop(name);
  EXPECT_EQ(DirectDefaultPrinter(), other);
  EXPECT_THAT(TakeText(Host().CallShared<HostString>("WindowsPrinterZRQ", get)), Optional(Utf8(other.c_str())));
  name = Text("No such printer ZRQ");
  EXPECT_EQ(Host().CallShared<HostInteger>("WindowsPrinterZRQ", set, name), ERROR_INVALID_PRINTER_NAME);
  Host().Drop(name);
  EXPECT_EQ(DirectDefaultPrinter(), other);
}

BOOL WINAPI NoDefaultPrinter(LPWSTR, LPDWORD size) {
  *size = 0;
  SetLastError(ERROR_FILE_NOT_FOUND);
  return FALSE;
}

// A machine without a default printer, which this one cannot be.
TEST_F(Printer, PatchedGetDefaultPrinterWithoutADefaultGivesNil) {
  Host().PatchImport("winspool.drv", "GetDefaultPrinterW", reinterpret_cast<void*>(&NoDefaultPrinter));
  EXPECT_EQ(Host().CallShared<HostString>("WindowsPrinterZRQ", member::printer::GetDefaultPrinter), nullptr);
  EXPECT_EQ(Host().LiveBlocks(), 0u);
}

// What DeletePrinterConnection hands to the spooler, and a spooler that refuses it as Windows
// does for a name that is no connection (Wine answers TRUE for every name).
std::vector<std::wstring> deletedConnections;
BOOL WINAPI RefusingDeletePrinterConnection(LPWSTR name) {
  deletedConnections.push_back(name ? name : L"(null)");
  SetLastError(ERROR_INVALID_PRINTER_NAME);
  return FALSE;
}

TEST_F(Printer, DeletePrinterConnectionAsTheSpoolerAnswers) {
  const char* del = member::printer::DeletePrinterConnection;
  HostString name = Text("\\\\server\\No such connection ZRQ");
  EXPECT_TRUE(Host().CallShared<HostBoolean>("WindowsPrinterZRQ", del, name));
  deletedConnections.clear();
  Host().PatchImport("winspool.drv", "DeletePrinterConnectionW",
                     reinterpret_cast<void*>(&RefusingDeletePrinterConnection));
  EXPECT_FALSE(Host().CallShared<HostBoolean>("WindowsPrinterZRQ", del, name));
  EXPECT_THAT(deletedConnections, ElementsAre(L"\\\\server\\No such connection ZRQ"));
  Host().Drop(name);
}

// The driver's answers, asked directly.
std::string DirectTechnology(const wchar_t* printer) {
  HDC dc = CreateDCW(nullptr, printer, nullptr, nullptr);
  char text[520] = {};
  ExtEscape(dc, GETTECHNOLOGY, 0, nullptr, 260, text);
  DeleteDC(dc);
  return text;
}

TEST_F(Printer, TechnologyAndPostScriptAsTheDriverAnswers) {
  HostObject printer = NewPrinter("PDF");
  const std::string technology = DirectTechnology(L"PDF");
  ASSERT_FALSE(technology.empty());
  EXPECT_THAT(TakeText(Host().Call<HostString>(printer, member::printer::GetPrinterTechnology)), Optional(technology));
  EXPECT_EQ(Lasterror(printer), 0);
  HDC dc = CreateDCW(nullptr, L"PDF", nullptr, nullptr);
  DWORD escape = POSTSCRIPT_PASSTHROUGH;
  const bool passes = ExtEscape(dc, QUERYESCSUPPORT, sizeof escape, reinterpret_cast<LPCSTR>(&escape), 0, nullptr) > 0;
  DeleteDC(dc);
  EXPECT_EQ(Host().Call<HostBoolean>(printer, member::printer::CanPrinterPassThroughPostScript) != 0, passes);
  EXPECT_EQ(Lasterror(printer), passes ? 0 : -1);
  Host().Drop(printer);
}

TEST_F(Printer, DriverQuestionsForANameWithoutADeviceContext) {
  HostObject printer = NewPrinter("PDF");
  HostString unknown = Text("No such printer ZRQ");
  Host().Set<HostString>(printer, "PrinterName", unknown);
  Host().Drop(unknown);
  SetLastError(0);
  EXPECT_EQ(Host().Call<HostString>(printer, member::printer::GetPrinterTechnology), nullptr);
  const HostInteger noDC = Lasterror(printer);
  EXPECT_NE(noDC, -1);
  EXPECT_NE(noDC, 0) << "a failure is never said as success";
  // CreateDCW's failure is said by both questions.
  EXPECT_FALSE(Host().Call<HostBoolean>(printer, member::printer::CanPrinterPassThroughPostScript));
  EXPECT_EQ(Lasterror(printer), noDC);
  EXPECT_EQ(LasterrorMessage(printer), SystemText(static_cast<DWORD>(noDC)));
  Host().Drop(printer);
}

// A driver without the escapes, which Wine's PostScript driver always has.
std::vector<DWORD> escapesAsked;
int WINAPI EscapelessExtEscape(HDC, int escape, int inputSize, LPCSTR input, int, LPSTR) {
  DWORD asked = 0;
  if (escape == QUERYESCSUPPORT && inputSize == 4) std::memcpy(&asked, input, 4);
  escapesAsked.push_back(asked);
  SetLastError(ERROR_NOT_SUPPORTED);
  return 0;
}

TEST_F(Printer, PatchedExtEscapeWithoutTheEscapesGivesNilAndTheError) {
  escapesAsked.clear();
  HostObject printer = NewPrinter("PDF");
  Host().PatchImport("gdi32.dll", "ExtEscape", reinterpret_cast<void*>(&EscapelessExtEscape));
  EXPECT_EQ(Host().Call<HostString>(printer, member::printer::GetPrinterTechnology), nullptr);
  EXPECT_EQ(Lasterror(printer), ERROR_NOT_SUPPORTED);
  EXPECT_EQ(LasterrorMessage(printer), SystemText(ERROR_NOT_SUPPORTED));
  EXPECT_FALSE(Host().Call<HostBoolean>(printer, member::printer::CanPrinterPassThroughPostScript));
  EXPECT_EQ(Lasterror(printer), ERROR_NOT_SUPPORTED);
  EXPECT_THAT(escapesAsked, ElementsAre(DWORD{GETTECHNOLOGY}, DWORD{POSTSCRIPT_PASSTHROUGH}));
  Host().Drop(printer);
}

// A spooler that deletes as Windows does, without touching the queue: Wine's real DeletePrinter
// removes the printer from the prefix for every process that starts while another still runs.
std::vector<HANDLE> deleted;
BOOL WINAPI RecordingDeletePrinter(HANDLE handle) {
  deleted.push_back(handle);
  return TRUE;
}

TEST_F(Printer, DeleteOfAClosedHandleFailsAndPatchedDeletePrinterSucceeds) {
  HostObject printer = NewPrinter("RawCap");
  const HANDLE real = HandleOf(printer);
  SetHandle(printer, nullptr);
  EXPECT_FALSE(Host().Call<HostBoolean>(printer, member::printer::DeletePrinter));
  EXPECT_EQ(Lasterror(printer), ERROR_INVALID_HANDLE);
  EXPECT_EQ(LasterrorMessage(printer), SystemText(ERROR_INVALID_HANDLE));
  SetHandle(printer, real);
  deleted.clear();
  Host().PatchImport("winspool.drv", "DeletePrinter", reinterpret_cast<void*>(&RecordingDeletePrinter));
  EXPECT_TRUE(Host().Call<HostBoolean>(printer, member::printer::DeletePrinter));
  EXPECT_EQ(Lasterror(printer), 0);
  EXPECT_EQ(LasterrorMessage(printer), std::nullopt);
  EXPECT_THAT(deleted, ElementsAre(real));
  Host().Drop(printer);
}

// Spooler and driver calls that fail as Windows may and Wine does not.
int WINAPI FailingDocumentProperties(HWND, HANDLE, LPWSTR, PDEVMODEW, PDEVMODEW, DWORD) {
  SetLastError(ERROR_ACCESS_DENIED);
  return 0;
}
LONG WINAPI FailingAdvancedDocumentProperties(HWND, HANDLE, LPWSTR, PDEVMODEW, PDEVMODEW) {
  SetLastError(ERROR_ACCESS_DENIED);
  return 0;
}
HANDLE WINAPI CancelledConnectDialog(HWND, DWORD) {
  SetLastError(ERROR_CANCELLED);
  return nullptr;
}

// Every instance method: a failure replaces a stale status with its own code and the system's
// text for it. Real failures where Wine gives them, patched imports where it does not.
TEST_F(Printer, EveryMethodReportsItsFailureThroughTheStatusFields) {
  // Each call answers whether the method gave its failure value.
  using Call = std::function<bool(HostProgram&, HostObject)>;
  auto boolean = [](const char* method) -> Call {
    return [method](HostProgram& host, HostObject p) { return !host.Call<HostBoolean>(p, method); };
  };
  auto settings = [](const char* method) -> Call {
    return [method](HostProgram& host, HostObject p) {
      HostObject devMode = host.New("WindowsDeviceModeZRQ", "Constructor");
      const bool failed = !host.Call<HostBoolean>(p, method, devMode, 2);
      host.Drop(devMode);
      return failed;
    };
  };
  auto document = [](const char* method) -> Call {
    return [method](HostProgram& host, HostObject p) {
      HostObject out = nullptr;
      const bool failed = host.Call<HostInteger>(p, method, HostObject{}, &out) == 0;
      host.Drop(out);
      return failed;
    };
  };
  struct Row {
    const char* what;
    Call call;
    bool closedHandle;
    const char* dll;  // with function and replacement: the import patched to fail
    const char* function;
    void* replacement;
    DWORD code;
  };
  void* escapeless = reinterpret_cast<void*>(&EscapelessExtEscape);
  const Row rows[] = {
      {"pause", boolean(member::printer::PausePrinter), false, nullptr, nullptr, nullptr, ERROR_INVALID_LEVEL},
      {"resume", boolean(member::printer::ResumePrinter), false, nullptr, nullptr, nullptr, ERROR_INVALID_LEVEL},
      {"purge", boolean(member::printer::PurgePrinter), false, nullptr, nullptr, nullptr, ERROR_INVALID_LEVEL},
      {"delete", boolean(member::printer::DeletePrinter), true, nullptr, nullptr, nullptr, ERROR_INVALID_HANDLE},
      {"get settings",
       [](HostProgram& host, HostObject p) {
         return host.Call<HostObject>(p, member::printer::GetPrinterSettings, 2) ==
                nullptr;
       },
       true, nullptr, nullptr, nullptr, ERROR_INVALID_HANDLE},
      {"set settings", settings(member::printer::SetPrinterSettings),
       true, nullptr, nullptr, nullptr, ERROR_INVALID_HANDLE},
      {"change settings",
       settings(member::printer::ChangePrinterSettings), true, nullptr,
       nullptr, nullptr, ERROR_INVALID_HANDLE},
      {"printer properties", boolean(member::printer::PrinterProperties), false, nullptr,
       nullptr, nullptr, ERROR_CALL_NOT_IMPLEMENTED},
      // Both names empty: the spooler is handed null for each.
      {"configure port",
       boolean(member::printer::ConfigurePort),
       false, nullptr, nullptr, nullptr, RPC_X_NULL_REF_POINTER},
      {"technology",
       [](HostProgram& host, HostObject p) {
         return host.Call<HostString>(p, member::printer::GetPrinterTechnology) == nullptr;
       },
       false, "gdi32.dll", "ExtEscape", escapeless, ERROR_NOT_SUPPORTED},
      {"postscript", boolean(member::printer::CanPrinterPassThroughPostScript), false, "gdi32.dll", "ExtEscape",
       escapeless, ERROR_NOT_SUPPORTED},
      {"document properties",
       document(member::printer::DocumentProperties),
       false, "winspool.drv", "DocumentPropertiesW", reinterpret_cast<void*>(&FailingDocumentProperties),
       ERROR_ACCESS_DENIED},
      {"advanced document properties",
       document(member::printer::AdvancedDocumentProperties),
       false, "winspool.drv", "AdvancedDocumentPropertiesW",
       reinterpret_cast<void*>(&FailingAdvancedDocumentProperties), ERROR_ACCESS_DENIED},
      {"connect dialog", boolean(member::printer::ConnectToPrinterDialog), false,
       "winspool.drv", "ConnectToPrinterDlg", reinterpret_cast<void*>(&CancelledConnectDialog), ERROR_CANCELLED},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Start();
    HostObject printer = NewPrinter("PDF", true);
    ASSERT_NE(printer, nullptr);
    if (row.dll) Host().PatchImport(row.dll, row.function, row.replacement);
    const HANDLE handle = HandleOf(printer);
    if (row.closedHandle) SetHandle(printer, nullptr);
    HostString stale = Text("stale");
    Host().Set<HostString>(printer, "LasterrorMessage", stale);
    Host().Drop(stale);
    Host().Set<HostInteger>(printer, "Lasterror", 12345);
    EXPECT_TRUE(row.call(Host(), printer));
    EXPECT_EQ(Lasterror(printer), static_cast<int32_t>(row.code));
    EXPECT_NE(SystemText(row.code), std::nullopt);
    EXPECT_EQ(LasterrorMessage(printer), SystemText(row.code));
    SetHandle(printer, handle);
    Host().Drop(printer);
  }
}

std::vector<std::string> Declarations(const std::vector<HostMethod>& methods) {
  std::vector<std::string> declarations;
  for (const HostMethod& m : methods) declarations.push_back(m.declaration);
  return declarations;
}

// Hosts before 2021.03 have no DesktopWindow: the overloads that take one are not registered.
TEST_F(Printer, DesktopWindowOverloadsOnlyFromHost2021Point03) {
  const std::vector<std::string> desktop = {
      member::printer::ConfigurePortDesktop,
      member::printer::AdvancedDocumentPropertiesDesktop,
      member::printer::DocumentPropertiesDesktop,
      member::printer::ConnectToPrinterDialogDesktop,
      member::printer::PrinterPropertiesDesktop};
  struct Case {
    std::optional<double> version;
    bool registered;
  };
  size_t whole = 0;
  for (const Case& c : {Case{2021.03, true}, Case{2021.02, false}, Case{2019.0, false}, Case{std::nullopt, false},
                        Case{2024.0, true}}) {
    SCOPED_TRACE(c.version.value_or(0.0));
    Start({.version = c.version});
    const HostClassImpl* cls = Host().Classes().Find("WindowsPrinterZRQ");
    ASSERT_NE(cls, nullptr);
    const std::vector<std::string> methods = Declarations(cls->members.methods);
    if (c.registered) {
      if (!whole) whole = methods.size();
      ASSERT_EQ(methods.size(), whole);
      EXPECT_EQ(std::vector<std::string>(methods.end() - 5, methods.end()), desktop);
    } else {
      EXPECT_EQ(methods.size(), whole - 5);
      for (const std::string& d : desktop) EXPECT_EQ(std::count(methods.begin(), methods.end(), d), 0) << d;
      // The Window overloads stay.
      EXPECT_EQ(std::count(methods.begin(), methods.end(), member::printer::PrinterProperties), 1);
    }
    EXPECT_EQ(cls->members.sharedMethods.size(), 4u);
    // The methods added for every host come before the DesktopWindow overloads.
    const std::vector<std::string> added = {
        member::printer::Capabilities,
        member::printer::StatusText,
        member::printer::IsOffline,
        member::printer::IsPaused,
        member::printer::NeedsAttention,
        member::printer::Datatypes,
        member::printer::WaitForJob,
        member::printer::ControlJob};
    const auto addedEnd = methods.end() - (c.registered ? 5 : 0);
    EXPECT_EQ(std::vector<std::string>(addedEnd - static_cast<std::ptrdiff_t>(added.size()), addedEnd), added);
  }
}

}  // namespace
