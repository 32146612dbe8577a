// WindowsPrinterZRQ: opening and closing, the status convention, queue control, the default
// printer, connections and the driver's answers, against Wine's spooler and the CUPS queues.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <windows.h>
#include <winspool.h>

#include <functional>
#include <string>
#include <vector>

#include "support/printer_test.h"

namespace {

using ::testing::ElementsAre;
using ::testing::Optional;

class Printer : public PrinterTest {};

// Watch counts the spooler handles that the class opens and closes. One open handle after
// construction and none after Drop show that the object owns its handle and that destroying the
// object gives it back.
TEST_F(Printer, ConstructorOpensAndTheObjectClosesItsHandle) {
  HostObject printer = NewPrinter("PDF");
  ASSERT_NE(printer, nullptr);
  EXPECT_FALSE(Host().TakeException());
  // Construction leaves -1 and no message, whereas the shared OpenPrinter leaves 0 on the object
  // it makes. A caller that reads Lasterror right after the constructor must not take -1 for a
  // spooler code.
  EXPECT_EQ(Lasterror(printer), -1);
  EXPECT_EQ(LasterrorMessage(printer), std::nullopt);
  EXPECT_THAT(StringProperty(printer, "PrinterName"), Optional(std::string("PDF")));
  EXPECT_NE(Host().Get<int32_t>(printer, "Handle"), 0);
  EXPECT_EQ(Watch().OpenHandles(), 1u);
  Host().Drop(printer);
  EXPECT_EQ(Watch().OpenHandles(), 0u);
}

// Nil, empty and unknown names make the constructor raise, yet New still gives back an object. Its
// Handle is 0 and its status is still -1, so the cause has to be read from the exception, and the
// object has to be dropped like a working one.
TEST_F(Printer, ConstructorRaisesForANameNoPrinterHas) {
  for (std::optional<std::string_view> name :
       {std::optional<std::string_view>(), std::optional<std::string_view>(""),
        std::optional<std::string_view>("No such printer ZRQ")}) {
    // A nil name stays a null HostString, which makes the first round a different argument from
    // the empty text of the second.
    HostString text = name ? Text(*name) : nullptr;
    HostObject printer = Host().New("WindowsPrinterZRQ",
                                    "Constructor(PrinterName as string, admin as boolean = false)", text,
                                    HostBoolean{false});
    Host().Drop(text);
    auto raised = Host().TakeException();
    ASSERT_TRUE(raised);
    EXPECT_EQ(raised->className, "NilObjectException");
    EXPECT_EQ(raised->message, "Failed to initialize printer.");
    EXPECT_EQ(Lasterror(printer), -1);
    EXPECT_EQ(LasterrorMessage(printer), std::nullopt);
    EXPECT_EQ(Host().Get<int32_t>(printer, "Handle"), 0);
    Host().Drop(printer);
  }
  // A nil name is not even handed to the spooler.
  ASSERT_EQ(Watch().Opens().size(), 2u);
  // Three constructions lead to two recorded opens, so index 0 belongs to the empty name and index
  // 1 to the unknown one. An empty name therefore does reach the spooler, as L"".
  EXPECT_EQ(Watch().Opens()[0].name, L"");
  EXPECT_EQ(Watch().Opens()[1].name, L"No such printer ZRQ");
}

TEST_F(Printer, SharedOpenGivesTheObjectOrNilWithoutRaising) {
  // The lower-case name opens the PDF queue, and PrinterName then gives back the spelling that was
  // asked for, not the queue's own.
  HostObject pdf = OpenPrinter("pdf");
  ASSERT_NE(pdf, nullptr);
  EXPECT_THAT(StringProperty(pdf, "PrinterName"), Optional(std::string("pdf")));
  EXPECT_EQ(Lasterror(pdf), 0);
  EXPECT_NE(Host().Get<int32_t>(pdf, "Handle"), 0);
  Host().Drop(pdf);
  EXPECT_EQ(OpenPrinter(std::nullopt), nullptr);
  EXPECT_EQ(OpenPrinter(""), nullptr);
  EXPECT_EQ(OpenPrinter("No such printer ZRQ"), nullptr);
  // The shared method tells failure by nil alone: none of the three refused names leaves an
  // exception behind, where the constructor would have raised for the same input.
  EXPECT_FALSE(Host().TakeException());
  EXPECT_EQ(Watch().OpenHandles(), 0u);
}

// Both ways of opening are tried with and without the flag. Without it no access is recorded for
// the open, and with it PRINTER_ACCESS_ADMINISTER is. Opens() lists the calls in the order made,
// so the indexes below follow the four lines of construction.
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
  // Starting the host without PluginNewInstance lets the spooler open succeed and the creation of
  // the object fail after it, which is the one moment when the handle has no owner.
  void SetUp() override { Start({.missing = {"PluginNewInstance"}}); }
};

TEST_F(PrinterWithoutInstances, SharedOpenClosesTheHandleItCouldNotHandOn) {
  EXPECT_EQ(OpenPrinter("PDF"), nullptr);
  ASSERT_EQ(Watch().Opens().size(), 1u);
  // The open must have succeeded, or the zero in the next check would merely mean that there was
  // nothing to close.
  EXPECT_TRUE(Watch().Opens()[0].succeeded);
  EXPECT_EQ(Watch().OpenHandles(), 0u);
}

// Two objects swap handles before they are dropped. Closing b first and a second shows that the
// destructor reads the Handle field at that moment and keeps no second copy of what it opened.
TEST_F(Printer, DestructorClosesWhateverHandleTheFieldHolds) {
  HostObject pdf = NewPrinter("PDF");
  HostObject rawCap = NewPrinter("RawCap");
  // The empty name gives an object with a null handle. Its exception is taken at once, and its
  // destructor still makes a close call, which is the nullptr at the end of the list.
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

// Wine refuses pause, resume and purge for every access right: a real failure with its text.
TEST_F(Printer, QueueControlThatTheSpoolerRefusesReportsItsError) {
  HostObject printer = NewPrinter("PDF", true);
  for (const char* method : {"PausePrinter as boolean", "ResumePrinter as boolean", "PurgePrinter as boolean"}) {
    EXPECT_FALSE(Host().Call<HostBoolean>(printer, method)) << method;
    EXPECT_EQ(Lasterror(printer), ERROR_INVALID_LEVEL) << method;
    EXPECT_EQ(LasterrorMessage(printer), SystemText(ERROR_INVALID_LEVEL)) << method;
  }
  EXPECT_NE(SystemText(ERROR_INVALID_LEVEL), std::nullopt);
  Host().Drop(printer);
}

// What the queue methods hand to SetPrinterW, and a spooler that accepts them as Windows does.
struct QueueCall {
  HANDLE handle;
  DWORD level;
  // True when a non-null buffer came with the call; the pointer itself is not kept.
  bool record;
  DWORD command;
};
// The replacement is a plain function without a context argument, so it records into a global. A
// test that uses it clears the list first, because entries outlive the test that made them.
std::vector<QueueCall> queueCalls;

BOOL WINAPI AcceptingSetPrinter(HANDLE handle, DWORD level, BYTE* record, DWORD command) {
  queueCalls.push_back({handle, level, record != nullptr, command});
  return TRUE;
}

// The first pause goes to Wine, which refuses it and so leaves a message on the object. The import
// is patched after that, so the success that follows has an old error to clear.
TEST_F(Printer, PatchedSetPrinterAcceptsQueueControlAndTheSuccessClearsTheError) {
  queueCalls.clear();
  HostObject printer = NewPrinter("PDF", true);
  EXPECT_FALSE(Host().Call<HostBoolean>(printer, "PausePrinter as boolean"));
  ASSERT_NE(LasterrorMessage(printer), std::nullopt);
  Host().PatchImport("winspool.drv", "SetPrinterW", reinterpret_cast<void*>(&AcceptingSetPrinter));
  const HANDLE handle = HandleOf(printer);
  EXPECT_TRUE(Host().Call<HostBoolean>(printer, "PausePrinter as boolean"));
  EXPECT_EQ(Lasterror(printer), 0);
  EXPECT_EQ(LasterrorMessage(printer), std::nullopt);
  EXPECT_TRUE(Host().Call<HostBoolean>(printer, "ResumePrinter as boolean"));
  EXPECT_TRUE(Host().Call<HostBoolean>(printer, "PurgePrinter as boolean"));
  ASSERT_EQ(queueCalls.size(), 3u);
  for (DWORD i = 0; i < 3; ++i) {
    EXPECT_EQ(queueCalls[i].handle, handle);
    // Queue commands go out with level 0 and no record, the form in which SetPrinterW reads its
    // last argument as a command.
    EXPECT_EQ(queueCalls[i].level, 0u);
    EXPECT_FALSE(queueCalls[i].record);
    // The order of the three calls above gives the expected numbers: i = 0 is
    // PRINTER_CONTROL_PAUSE (1), i = 1 is PRINTER_CONTROL_RESUME (2) and i = 2 is
    // PRINTER_CONTROL_PURGE (3).
    EXPECT_EQ(queueCalls[i].command, i + 1);  // pause, resume, purge
  }
  Host().Drop(printer);
}

// Asks Windows without going through the class, so the tests have an independent value to compare
// with. The size is in characters and includes the terminator; a failure gives an empty string.
std::wstring DirectDefaultPrinter() {
  wchar_t name[256];
  DWORD size = 256;
  return GetDefaultPrinterW(name, &size) ? name : L"";
}

TEST_F(Printer, DefaultPrinterRoundTripWithinTheProcess) {
  const char* get = "GetDefaultPrinter as string";
  const char* set = "SetDefaultPrinter(PrinterName as string) as integer";
  const std::wstring before = DirectDefaultPrinter();
  // Without a default at the start there would be nothing to restore, so the test stops before it
  // changes anything.
  ASSERT_FALSE(before.empty());
  // Wine may keep the choice for processes that start while this one runs.
  struct Restore {
    // A reference, not a copy: before is declared earlier in the test and is destroyed later. The
    // destructor also runs when an ASSERT leaves the test early, so the default is put back on
    // that path too.
    const std::wstring& name;
    ~Restore() { SetDefaultPrinterW(name.c_str()); }
  } restore{before};
  EXPECT_THAT(TakeText(Host().CallShared<HostString>("WindowsPrinterZRQ", get)), Optional(Utf8(before.c_str())));
  // The new default must differ from the old one or the change could not be seen. If RawCap is the
  // default, PDF is chosen; with PDF or another queue as the default, RawCap is.
  const std::wstring other = before == L"RawCap" ? L"PDF" : L"RawCap";
  HostString name = Text(Utf8(other.c_str()));
  EXPECT_EQ(Host().CallShared<int32_t>("WindowsPrinterZRQ", set, name), 0);
  Host().Drop(name);
  EXPECT_EQ(DirectDefaultPrinter(), other);
  EXPECT_THAT(TakeText(Host().CallShared<HostString>("WindowsPrinterZRQ", get)), Optional(Utf8(other.c_str())));
  name = Text("No such printer ZRQ");
  // SetDefaultPrinter returns the Windows code itself, 0 for success. The check after the drop
  // shows that a refused name leaves the earlier choice in place.
  EXPECT_EQ(Host().CallShared<int32_t>("WindowsPrinterZRQ", set, name), ERROR_INVALID_PRINTER_NAME);
  Host().Drop(name);
  EXPECT_EQ(DirectDefaultPrinter(), other);
}

// What DeletePrinterConnection hands to the spooler, and a spooler that refuses it as Windows
// does for a name that is no connection (Wine answers TRUE for every name).
std::vector<std::wstring> deletedConnections;
BOOL WINAPI RefusingDeletePrinterConnection(LPWSTR name) {
  // A null name is recorded as a marker text, since building a wide string from a null pointer is
  // undefined.
  deletedConnections.push_back(name ? name : L"(null)");
  SetLastError(ERROR_INVALID_PRINTER_NAME);
  return FALSE;
}

TEST_F(Printer, DeletePrinterConnectionAsTheSpoolerAnswers) {
  const char* del = "DeletePrinterConnection(name as string) as boolean";
  HostString name = Text("\\\\server\\No such connection ZRQ");
  // Wine's own answer comes first and is TRUE. The same name is then sent to the refusing
  // replacement, so the Boolean can be seen to follow the spooler in both directions.
  EXPECT_TRUE(Host().CallShared<HostBoolean>("WindowsPrinterZRQ", del, name));
  deletedConnections.clear();
  Host().PatchImport("winspool.drv", "DeletePrinterConnectionW",
                     reinterpret_cast<void*>(&RefusingDeletePrinterConnection));
  EXPECT_FALSE(Host().CallShared<HostBoolean>("WindowsPrinterZRQ", del, name));
  // One call with exactly this text: the name arrives with both leading backslashes and without
  // added quoting.
  EXPECT_THAT(deletedConnections, ElementsAre(L"\\\\server\\No such connection ZRQ"));
  Host().Drop(name);
}

// The driver's answers, asked directly.
std::string DirectTechnology(const wchar_t* printer) {
  HDC dc = CreateDCW(nullptr, printer, nullptr, nullptr);
  // The buffer is zeroed and larger than the 260 bytes offered to the driver, so the text read
  // from it is terminated even if the driver fills its whole share. A driver that writes nothing
  // gives an empty string.
  char text[520] = {};
  ExtEscape(dc, GETTECHNOLOGY, 0, nullptr, 260, text);
  DeleteDC(dc);
  return text;
}

TEST_F(Printer, TechnologyAndPostScriptAsTheDriverAnswers) {
  HostObject printer = NewPrinter("PDF");
  const std::string technology = DirectTechnology(L"PDF");
  // An empty answer from the driver would make the comparison below say little, so the test
  // requires a real text first.
  ASSERT_FALSE(technology.empty());
  EXPECT_THAT(TakeText(Host().Call<HostString>(printer, "GetPrinterTechnology as string")), Optional(technology));
  EXPECT_EQ(Lasterror(printer), 0);
  HDC dc = CreateDCW(nullptr, L"PDF", nullptr, nullptr);
  DWORD escape = POSTSCRIPT_PASSTHROUGH;
  // QUERYESCSUPPORT takes the number of the escape as its input, four bytes here, and answers with
  // a positive value when the driver supports it.
  const bool passes = ExtEscape(dc, QUERYESCSUPPORT, sizeof escape, reinterpret_cast<LPCSTR>(&escape), 0, nullptr) > 0;
  DeleteDC(dc);
  EXPECT_EQ(Host().Call<HostBoolean>(printer, "CanPrinterPassThroughPostScript as boolean") != 0, passes);
  // A driver that merely lacks the escape is not an error: the method gives False with -1. The
  // expectation is derived from the driver's direct answer, so the test holds with either kind of
  // driver.
  EXPECT_EQ(Lasterror(printer), passes ? 0 : -1);
  Host().Drop(printer);
}

// The handle opened for PDF stays in the object while PrinterName is replaced. Both methods then
// fail, which shows that they find the driver by the name in the property and not by the open
// handle.
TEST_F(Printer, DriverQuestionsForANameWithoutADeviceContext) {
  HostObject printer = NewPrinter("PDF");
  HostString unknown = Text("No such printer ZRQ");
  Host().Set<HostString>(printer, "PrinterName", unknown);
  Host().Drop(unknown);
  // Clears the thread's error, so a code left by an earlier call cannot pass for one set by the
  // method.
  SetLastError(0);
  EXPECT_EQ(Host().Call<HostString>(printer, "GetPrinterTechnology as string"), nullptr);
  // The two methods report the same cause differently. GetPrinterTechnology leaves some status
  // other than -1, while CanPrinterPassThroughPostScript goes back to -1 without a message.
  EXPECT_NE(Lasterror(printer), -1);
  EXPECT_FALSE(Host().Call<HostBoolean>(printer, "CanPrinterPassThroughPostScript as boolean"));
  EXPECT_EQ(Lasterror(printer), -1);
  EXPECT_EQ(LasterrorMessage(printer), std::nullopt);
  Host().Drop(printer);
}

// A driver without the escapes, which Wine's PostScript driver always has.
std::vector<DWORD> escapesAsked;
int WINAPI EscapelessExtEscape(HDC, int escape, int inputSize, LPCSTR input, int, LPSTR) {
  // Stays 0 for a call that is not a support query, so a direct use of an escape would show up in
  // the list as a 0.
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
  EXPECT_EQ(Host().Call<HostString>(printer, "GetPrinterTechnology as string"), nullptr);
  EXPECT_EQ(Lasterror(printer), ERROR_NOT_SUPPORTED);
  EXPECT_EQ(LasterrorMessage(printer), SystemText(ERROR_NOT_SUPPORTED));
  EXPECT_FALSE(Host().Call<HostBoolean>(printer, "CanPrinterPassThroughPostScript as boolean"));
  EXPECT_EQ(Lasterror(printer), ERROR_NOT_SUPPORTED);
  // Two entries for two methods: each asks whether its escape is supported and stops at the
  // refusal. A GETTECHNOLOGY sent anyway would add a third entry.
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

// The real DeletePrinter is called with a null handle, so it fails without touching the RawCap
// queue. The real handle goes back into the object before the replacement is patched in, both to
// be recorded there and to be closed by Drop.
TEST_F(Printer, DeleteOfAClosedHandleFailsAndPatchedDeletePrinterSucceeds) {
  HostObject printer = NewPrinter("RawCap");
  const HANDLE real = HandleOf(printer);
  SetHandle(printer, nullptr);
  EXPECT_FALSE(Host().Call<HostBoolean>(printer, "DeletePrinter as boolean"));
  EXPECT_EQ(Lasterror(printer), ERROR_INVALID_HANDLE);
  EXPECT_EQ(LasterrorMessage(printer), SystemText(ERROR_INVALID_HANDLE));
  SetHandle(printer, real);
  deleted.clear();
  Host().PatchImport("winspool.drv", "DeletePrinter", reinterpret_cast<void*>(&RecordingDeletePrinter));
  EXPECT_TRUE(Host().Call<HostBoolean>(printer, "DeletePrinter as boolean"));
  EXPECT_EQ(Lasterror(printer), 0);
  EXPECT_EQ(LasterrorMessage(printer), std::nullopt);
  EXPECT_THAT(deleted, ElementsAre(real));
  Host().Drop(printer);
}

}  // namespace
