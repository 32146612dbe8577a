// The driver's dialogs and conversions through WindowsPrinterZRQ: real dialogs on the virtual
// display, owned by a window of the simulated host and answered by the test as a user would.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <windows.h>
#include <winspool.h>

#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/dialog_dismisser.h"
#include "support/printer_fixture.h"
#include "support/members.h"

namespace {

using ::testing::ElementsAre;

constexpr auto& kDocumentProperties = member::printer::DocumentProperties;
// The Desktop declarations are for a window of class DesktopWindow, the plain ones for a Window. A
// test has to pair the declaration with the class it hands to Window(), as the rows of PromptCase
// do.
constexpr auto& kDocumentPropertiesDesktop = member::printer::DocumentPropertiesDesktop;
constexpr auto& kAdvanced = member::printer::AdvancedDocumentProperties;
constexpr auto& kPrinterProperties = member::printer::PrinterProperties;
constexpr auto& kConfigurePort = member::printer::ConfigurePort;
constexpr auto& kConfigurePortDesktop = member::printer::ConfigurePortDesktop;
constexpr auto& kConnect = member::printer::ConnectToPrinterDialog;

// Gives each test an open printer object for the queue PDF and, on demand, one host window to own
// the dialogs. Tests read the driver's own answer through DriverDefault and compare it with what
// the printer object hands out.
class DriverDialogs : public PrinterTest {
 protected:
  void SetUp() override {
    PrinterTest::SetUp();
    printer_ = NewPrinter("PDF");
    ASSERT_NE(printer_, nullptr);
  }
  void TearDown() override {
    // Both references go back before the base class tears down. In a test that never called
    // Window(), window_ is still null here, so Drop is handed null.
    Host().Drop(printer_);
    Host().Drop(window_);
    PrinterTest::TearDown();
  }

  // A host window of this class, made once per test.
  HostObject Window(const char* className = "Window") {
    // className counts on the first call only: later calls give the same window, whatever class
    // they name. A test that needs a second window makes and drops it itself.
    if (!window_) window_ = Host().Builtins().NewWindowObject(className);
    return window_;
  }
  HWND WindowHandle() {
    // Reads window_ directly and does not create it, so Window() must have been called earlier in
    // the test.
    return reinterpret_cast<HWND>(static_cast<uintptr_t>(Host().Values().LiveObject(window_, "test")->integers["Handle"]));
  }
  // The driver's default device mode, asked directly.
  std::vector<BYTE> DriverDefault() {
    HANDLE handle = HandleOf(printer_);
    // Mode 0 without buffers is the size query. The answer covers the driver's private bytes
    // behind DEVMODEW too, so sizeof(DEVMODEW) would be too small a buffer. A negative answer
    // means failure and leaves the vector empty, which the caller has to check.
    LONG size = DocumentPropertiesW(nullptr, handle, const_cast<wchar_t*>(L"PDF"), nullptr, nullptr, 0);
    std::vector<BYTE> devMode(size > 0 ? size : 0);
    if (size > 0) {
      EXPECT_EQ(DocumentPropertiesW(nullptr, handle, const_cast<wchar_t*>(L"PDF"),
                                    reinterpret_cast<DEVMODEW*>(devMode.data()), nullptr, DM_OUT_BUFFER),
                IDOK);
    }
    return devMode;
  }

  HostObject printer_ = nullptr;
  HostObject window_ = nullptr;
};

TEST_F(DriverDialogs, DocumentPropertiesWithoutInputGivesTheDriversDefault) {
  std::vector<BYTE> expected = DriverDefault();
  ASSERT_FALSE(expected.empty());
  // The program's old object in the variable is let go.
  HostObject out = Host().New("WindowsDeviceModeZRQ", "Constructor");
  EXPECT_EQ(Host().Call<HostInteger>(printer_, kDocumentProperties, HostObject{}, &out, HostBoolean{false}), IDOK);
  EXPECT_EQ(Lasterror(printer_), 0);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(DevModeSettings(RecordOf(out)), DevModeSettings(reinterpret_cast<DEVMODEW*>(expected.data())));
  Host().Drop(out);
}

// One row of the sheet test: the test's name suffix, the class of the owner window, the
// declaration that takes this class, and the button pressed to close the sheet.
struct PromptCase {
  const char* name;
  const char* windowClass;
  const char* declaration;
  int button;
};

class DriverPropertySheet : public DriverDialogs, public ::testing::WithParamInterface<PromptCase> {};

// Wine's sheet answers IDOK for OK and for Cancel; either way the output is set.
TEST_P(DriverPropertySheet, ShowsTheSheetOwnedByTheWindowAndSetsTheOutput) {
  const PromptCase& c = GetParam();
  HostObject window = Window(c.windowClass);
  HostObject in = Host().Call<HostObject>(printer_, member::printer::GetPrinterSettings, 2);
  ASSERT_NE(in, nullptr);
  HostObject out = nullptr;
  DismissPlan plan;
  plan.button = c.button;
  // The dismisser has to exist before the call below, because that call does not return until the
  // sheet is answered. The window must exist before the dismisser, which is given its handle.
  DialogDismisser dismisser(WindowHandle(), plan);
  const int32_t result = Host().Call<HostInteger>(printer_, c.declaration, in, &out, HostBoolean{true}, window);
  ASSERT_TRUE(dismisser.Dismissed()) << "no property sheet appeared";
  EXPECT_EQ(dismisser.DialogOwner(), WindowHandle());
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(Lasterror(printer_), 0);
  ASSERT_NE(out, nullptr);
  // The sheet is closed without an edit, so input and output must hold the same settings whichever
  // button was pressed.
  EXPECT_EQ(DevModeSettings(RecordOf(out)), DevModeSettings(RecordOf(in)));
  Host().Drop(out);
  Host().Drop(in);
}

// The last argument turns each row's name into the test's suffix, as in
// Answers/DriverPropertySheet.ShowsTheSheetOwnedByTheWindowAndSetsTheOutput/Cancel. Names must
// therefore be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Answers, DriverPropertySheet,
    ::testing::Values(PromptCase{"Ok", "Window", kDocumentProperties, IDOK},
                      PromptCase{"Cancel", "Window", kDocumentProperties, IDCANCEL},
                      PromptCase{"DesktopWindowOk", "DesktopWindow", kDocumentPropertiesDesktop, IDOK}),
    [](const auto& info) { return std::string(info.param.name); });

// What DocumentPropertiesW is asked, with a driver whose sheet answers IDCANCEL as Windows does.
std::vector<DWORD> documentModes;
// The replacement is a plain function without access to the fixture, so it finds the original
// through this pointer. It must be set before the printer object makes its first call.
ImportPatch* documentPatch = nullptr;

// Takes the prompt flag out before passing the call on, so no sheet appears but the output buffer
// is still filled. Mode 14 (in 8, prompt 4, out 2) reaches the driver as 10, and its IDOK comes
// back as IDCANCEL. Size queries, calls without a prompt and errors keep the driver's own result.
LONG WINAPI CancellingDocumentProperties(HWND window, HANDLE handle, LPWSTR device, PDEVMODEW out, PDEVMODEW in,
                                         DWORD mode) {
  documentModes.push_back(mode);
  LONG result = documentPatch->OriginalAs<decltype(&DocumentPropertiesW)>()(window, handle, device, out, in,
                                                                             mode & ~DWORD{DM_IN_PROMPT});
  return (mode & DM_IN_PROMPT) && result == IDOK ? IDCANCEL : result;
}

TEST_F(DriverDialogs, PatchedDocumentPropertiesAnsweringCancelGivesTwoWithTheOutputSet) {
  documentModes.clear();
  documentPatch = &Host().PatchImport("winspool.drv", "DocumentPropertiesW",
                                      reinterpret_cast<void*>(&CancellingDocumentProperties));
  HostObject out = nullptr;
  EXPECT_EQ(Host().Call<HostInteger>(printer_, kDocumentProperties, HostObject{}, &out, HostBoolean{false}), IDOK);
  HostObject in = out;
  // The object now belongs to in. Were it left in out as well, the next call would let go of it as
  // the variable's old content while in still needs it.
  out = nullptr;
  EXPECT_EQ(Host().Call<HostInteger>(printer_, kDocumentProperties, in, &out, HostBoolean{true}, Window()), IDCANCEL);
  EXPECT_EQ(Lasterror(printer_), 0);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(DevModeSettings(RecordOf(out)), DevModeSettings(RecordOf(in)));
  // Here out still holds the second call's object, which this call replaces. That is why three
  // outputs need only two drops at the end.
  EXPECT_EQ(Host().Call<HostInteger>(printer_, kDocumentProperties, in, &out, HostBoolean{true}), IDCANCEL);
  // Each of the three calls makes two driver calls: the size query with mode 0, then the transfer.
  // The first has no input and no prompt, so its transfer carries DM_OUT_BUFFER alone.
  EXPECT_THAT(documentModes, ElementsAre(0u, DWORD{DM_OUT_BUFFER}, 0u,
                                         DWORD{DM_IN_BUFFER | DM_IN_PROMPT | DM_OUT_BUFFER}, 0u,
                                         DWORD{DM_IN_BUFFER | DM_IN_PROMPT | DM_OUT_BUFFER}));
  Host().Drop(out);
  Host().Drop(in);
}

// Wine's AdvancedDocumentPropertiesW does nothing and answers 0.
TEST_F(DriverDialogs, AdvancedDocumentPropertiesAsWineAnswersStillSetsTheOutput) {
  HostObject out = nullptr;
  EXPECT_EQ(Host().Call<HostInteger>(printer_, kAdvanced, HostObject{}, &out), 0);
  EXPECT_NE(Lasterror(printer_), -1);
  EXPECT_NE(out, nullptr);
  Host().Drop(out);
}

// Keeps only whether each buffer was passed, not the pointers, since the buffers are the caller's
// and need not outlive the call.
struct AdvancedCall {
  HWND window;
  bool hasOut, hasIn;
};
std::vector<AdvancedCall> advancedCalls;
LONG WINAPI AcceptingAdvancedDocumentProperties(HWND window, HANDLE, LPWSTR, PDEVMODEW out, PDEVMODEW in) {
  advancedCalls.push_back({window, out != nullptr, in != nullptr});
  // The 9 is a marker: it shows up in the test's output object only if that object is made from
  // this buffer after the driver has written to it.
  if (out) out->dmCopies = 9;
  return IDOK;
}

TEST_F(DriverDialogs, PatchedAdvancedDocumentPropertiesHandsBackTheDriversOutput) {
  advancedCalls.clear();
  Host().PatchImport("winspool.drv", "AdvancedDocumentPropertiesW",
                     reinterpret_cast<void*>(&AcceptingAdvancedDocumentProperties));
  HostObject in = Host().Call<HostObject>(printer_, member::printer::GetPrinterSettings, 2);
  HostObject out = nullptr;
  EXPECT_EQ(Host().Call<HostInteger>(printer_, kAdvanced, in, &out, Window()), IDOK);
  EXPECT_EQ(Lasterror(printer_), 0);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(RecordOf(out)->dmCopies, 9);
  // Exactly one call is expected, so no separate size query goes through this function. The
  // assertion also guards the indexing below.
  ASSERT_EQ(advancedCalls.size(), 1u);
  EXPECT_EQ(advancedCalls[0].window, WindowHandle());
  EXPECT_TRUE(advancedCalls[0].hasOut);
  EXPECT_TRUE(advancedCalls[0].hasIn);
  Host().Drop(out);
  Host().Drop(in);
}

struct PropertiesCall {
  HWND window;
  HANDLE handle;
};
std::vector<PropertiesCall> propertiesCalls;
BOOL WINAPI AcceptingPrinterProperties(HWND window, HANDLE handle) {
  propertiesCalls.push_back({window, handle});
  return TRUE;
}

// Wine's PrinterProperties fails with 120 (the status table shows it); Windows shows the sheet.
TEST_F(DriverDialogs, PatchedPrinterPropertiesGetsTheHandleAndTheOwner) {
  propertiesCalls.clear();
  Host().PatchImport("winspool.drv", "PrinterProperties", reinterpret_cast<void*>(&AcceptingPrinterProperties));
  EXPECT_TRUE(Host().Call<HostBoolean>(printer_, kPrinterProperties, Window("Window")));
  EXPECT_EQ(Lasterror(printer_), 0);
  // Window() would return the Window made above, so the DesktopWindow is created here and dropped
  // at the end of the test.
  HostObject desktop = Host().Builtins().NewWindowObject("DesktopWindow");
  EXPECT_TRUE(Host().Call<HostBoolean>(printer_, member::printer::PrinterPropertiesDesktop, desktop));
  const HWND desktopHandle = reinterpret_cast<HWND>(static_cast<uintptr_t>(Host().Values().LiveObject(desktop, "test")->integers["Handle"]));
  ASSERT_EQ(propertiesCalls.size(), 2u);
  EXPECT_EQ(propertiesCalls[0].window, WindowHandle());
  EXPECT_EQ(propertiesCalls[1].window, desktopHandle);
  for (const PropertiesCall& call : propertiesCalls) EXPECT_EQ(call.handle, HandleOf(printer_));
  Host().Drop(desktop);
}

// Wine's ConfigurePortW on a CUPS port tells in a message box that there is nothing to set.
TEST_F(DriverDialogs, ConfigurePortOfACupsPortShowsTheMessageAndReportsTheCancel) {
  HostObject window = Window();
  HostString port = Text("CUPS:PDF");
  DismissPlan plan;
  plan.button = IDOK;
  DialogDismisser dismisser(WindowHandle(), plan);
  // The user presses OK, yet the method returns false with ERROR_CANCELLED: the button only closes
  // the message and does not mean that a port was configured.
  EXPECT_FALSE(Host().Call<HostBoolean>(printer_, kConfigurePort, HostString{}, window, port));
  EXPECT_TRUE(dismisser.Dismissed());
  EXPECT_EQ(Lasterror(printer_), ERROR_CANCELLED);
  EXPECT_EQ(LasterrorMessage(printer_), SystemText(ERROR_CANCELLED));
  Host().Drop(port);
}

// The optionals keep a null pointer apart from an empty string, which is the difference the test
// is about. The texts are copied because the pointers are only good during the call.
struct PortCall {
  std::optional<std::wstring> server, port;
  HWND window;
};
std::vector<PortCall> portCalls;
BOOL WINAPI AcceptingConfigurePort(LPWSTR server, HWND window, LPWSTR port) {
  portCalls.push_back({server ? std::optional<std::wstring>(server) : std::nullopt,
                       port ? std::optional<std::wstring>(port) : std::nullopt, window});
  return TRUE;
}

TEST_F(DriverDialogs, PatchedConfigurePortGetsNullForEmptyNames) {
  portCalls.clear();
  Host().PatchImport("winspool.drv", "ConfigurePortW", reinterpret_cast<void*>(&AcceptingConfigurePort));
  // All three arguments are left out, and the driver must see three nulls, not empty strings.
  EXPECT_TRUE(Host().Call<HostBoolean>(printer_, kConfigurePort));
  EXPECT_EQ(Lasterror(printer_), 0);
  HostString server = Text("\\\\server");
  HostString port = Text("LPT1:");
  HostObject window = Window("DesktopWindow");
  EXPECT_TRUE(Host().Call<HostBoolean>(printer_, kConfigurePortDesktop, server, window, port));
  ASSERT_EQ(portCalls.size(), 2u);
  EXPECT_EQ(portCalls[0].server, std::nullopt);
  EXPECT_EQ(portCalls[0].port, std::nullopt);
  EXPECT_EQ(portCalls[0].window, nullptr);
  EXPECT_EQ(portCalls[1].server, std::optional<std::wstring>(L"\\\\server"));
  EXPECT_EQ(portCalls[1].port, std::optional<std::wstring>(L"LPT1:"));
  EXPECT_EQ(portCalls[1].window, WindowHandle());
  Host().Drop(server);
  Host().Drop(port);
}

// Wine's ConnectToPrinterDlg shows nothing and gives no handle, as a cancelled dialog does.
TEST_F(DriverDialogs, ConnectDialogWithoutAConnectionKeepsTheHandle) {
  // Read before the dialog, to show that a null answer neither replaces the printer's handle nor
  // closes it.
  const HANDLE before = HandleOf(printer_);
  EXPECT_FALSE(Host().Call<HostBoolean>(printer_, kConnect, Window()));
  EXPECT_EQ(HandleOf(printer_), before);
  EXPECT_NE(Lasterror(printer_), -1);
  EXPECT_TRUE(Watch().Closes().empty());
}

// What the replaced dialog returns, and the owner it was given. The test must open connected
// before it calls the method, as null would count as a cancelled dialog.
HANDLE connected = nullptr;
HWND connectOwner = nullptr;
HANDLE WINAPI ConnectingDialog(HWND owner, DWORD) {
  connectOwner = owner;
  return connected;
}

TEST_F(DriverDialogs, PatchedConnectDialogSwapsTheHandleAndKeepsTheName) {
  // A real handle, to a queue other than the object's own, so that the swap can be seen and the
  // handle can later be closed. Once the swap succeeds it belongs to the printer object, and the
  // test must not close it.
  ASSERT_TRUE(::OpenPrinterW(const_cast<wchar_t*>(L"RawCap"), &connected, nullptr));
  Host().PatchImport("winspool.drv", "ConnectToPrinterDlg", reinterpret_cast<void*>(&ConnectingDialog));
  const HANDLE before = HandleOf(printer_);
  EXPECT_TRUE(Host().Call<HostBoolean>(printer_, kConnect, Window()));
  EXPECT_EQ(Lasterror(printer_), 0);
  EXPECT_EQ(HandleOf(printer_), connected);
  EXPECT_EQ(connectOwner, WindowHandle());
  // Exactly one close, of the old handle: the new one must stay open. The name below remains PDF
  // although the handle now leads to RawCap.
  EXPECT_THAT(Watch().Closes(), ElementsAre(before));
  EXPECT_EQ(StringProperty(printer_, "PrinterName"), std::optional<std::string>("PDF"));
  // The object's destructor closes the connected handle.
}

}  // namespace
