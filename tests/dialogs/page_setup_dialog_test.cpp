// WindowsPageSetupDialogZRQ from a host program: its table and properties, the owner window,
// device names and modes, and Wine's real Page Setup dialog answered by the test.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <windows.h>
#include <commdlg.h>
#include <winspool.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/dialog_dismisser.h"
#include "support/dialog_test.h"
#include "support/members.h"

using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using ::testing::Optional;

namespace {

// The order matters: the table test expects the class to list its Integer properties in this
// sequence, after Lasterror. These are also the properties that read 0 and ignore writes when the
// dialog has no record.
const char* const kRecordProperties[] = {
    "Flags",         "PaperSizeX",     "PaperSizeY", "MinMarginLeft", "MinMarginTop",
    "MinMarginRight", "MinMarginBottom", "MarginLeft", "MarginTop",     "MarginRight",
    "MarginBottom"};

class PageSetup : public DialogProgram {
 protected:
  HostObject NewPageSetup() { return NewDialog(kPageSetupDialog); }

  // The dismisser has to exist before the call, because PageSetupDialog does not return until the
  // dialog is answered. The owner argument goes only to the dismisser; what the dialog really uses
  // as owner comes from its Parent property, and seenOwner reports what was observed.
  bool Show(HostObject dialog, DismissPlan plan, HWND owner = nullptr, HWND* seenOwner = nullptr) {
    DialogDismisser dismisser(owner, std::move(plan));
    bool result = Host().Call<HostBoolean>(dialog, member::page_setup_dialog::PageSetupDialog);
    EXPECT_TRUE(dismisser.Dismissed()) << "no Page Setup dialog appeared";
    if (seenOwner) *seenOwner = dismisser.DialogOwner();
    return result;
  }
};

// Properties and methods are compared in order, so a new member must be added here at its place in
// the table. The empty debug output shows that registering the class reported nothing.
TEST_F(PageSetup, RegistersItsWholeTableWithoutAFinding) {
  const HostClassImpl* cls = Host().Classes().Find(kPageSetupDialog);
  ASSERT_NE(cls, nullptr);
  RegisteredDialog registered = ReadDialogClass(*cls);
  std::vector<std::string> expected = {"Parent as Variant", "Lasterror as Integer"};
  for (const char* name : kRecordProperties) expected.push_back(std::string(name) + " as Integer");
  expected.push_back("DevMode as WindowsDeviceModeZRQ");
  EXPECT_THAT(registered.properties, ElementsAreArray(expected));
  EXPECT_THAT(registered.methods, ElementsAreArray({"Constructor", member::page_setup_dialog::PageSetupDialog, kGetDevNames, kSetDevNames}));

  // The values come from the Windows headers, so a mistyped number in the class's own constants
  // shows up here.
  const SdkConstant constants[] = {
      {"PSD_DEFAULTMINMARGINS", PSD_DEFAULTMINMARGINS},
      {"PSD_MINMARGINS", PSD_MINMARGINS},
      {"PSD_MARGINS", PSD_MARGINS},
      {"PSD_INTHOUSANDTHSOFINCHES", PSD_INTHOUSANDTHSOFINCHES},
      {"PSD_INHUNDREDTHSOFMILLIMETERS", PSD_INHUNDREDTHSOFMILLIMETERS},
      {"PSD_DISABLEMARGINS", PSD_DISABLEMARGINS},
      {"PSD_DISABLEPRINTER", PSD_DISABLEPRINTER},
      {"PSD_NOWARNING", PSD_NOWARNING},
      {"PSD_DISABLEORIENTATION", PSD_DISABLEORIENTATION},
      {"PSD_RETURNDEFAULT", PSD_RETURNDEFAULT},
      {"PSD_DISABLEPAPER", PSD_DISABLEPAPER},
      {"PSD_SHOWHELP", PSD_SHOWHELP},
      {"PSD_NONETWORKBUTTON", PSD_NONETWORKBUTTON},
      {"DN_DEFAULTPRN", DN_DEFAULTPRN},
  };
  EXPECT_THAT(registered.constants, ElementsAreArray(SdkConstants(constants)));
  EXPECT_THAT(Host().DebugLines(), IsEmpty());
}

// A new dialog has zeros in its numbers and no objects.
TEST_F(PageSetup, StartsEmptyAndStoresEveryValueAsGiven) {
  HostObject dialog = NewPageSetup();
  EXPECT_EQ(Raised(), "");
  for (const char* name : kRecordProperties) EXPECT_EQ(Host().Get<HostInteger>(dialog, name), 0) << name;
  EXPECT_EQ(Host().Get<HostInteger>(dialog, "Lasterror"), 0);
  EXPECT_EQ(Host().Get<HostObject>(dialog, "DevMode"), nullptr);
  EXPECT_EQ(Host().Get<HostObject>(dialog, "Parent"), nullptr);
  // The eleven values run from -70000 to -69990. They are negative and too large for 16 bits, and
  // since all are written before any is read, two properties sharing one field would show.
  int32_t value = -70000;
  for (const char* name : kRecordProperties) Host().Set<HostInteger>(dialog, name, value++);
  value = -70000;
  for (const char* name : kRecordProperties) EXPECT_EQ(Host().Get<HostInteger>(dialog, name), value++) << name;
  Host().Drop(dialog);
}

// Two things are followed apart: the value that Parent hands back, and the window that ends up
// owning the dialog. Each object read from Parent carries a reference that the test must drop, or
// the counts below would be off.
TEST_F(PageSetup, ParentKeepsAnyValueButOnlyAWindowBecomesTheOwner) {
  HWND handle = nullptr, seen = nullptr;
  HostObject window = NewWindow(&handle);
  HostObject notWindow = Host().Builtins().NewVariant("a text");
  HostObject dialog = NewPageSetup();

  Host().Set<HostObject>(dialog, "Parent", notWindow);
  HostObject parent = Host().Get<HostObject>(dialog, "Parent");
  EXPECT_EQ(parent, notWindow);
  Host().Drop(parent);
  EXPECT_FALSE(Show(dialog, {.button = IDCANCEL}, nullptr, &seen));
  EXPECT_EQ(seen, nullptr) << "no owner yet";

  Host().Set<HostObject>(dialog, "Parent", window);
  // The only reference left is the test's own, as the dialog released its reference when the
  // window took the text's place.
  EXPECT_EQ(Host().Values().RefCount(notWindow), 1) << "the earlier value is let go";
  Show(dialog, {.button = IDCANCEL}, handle, &seen);
  EXPECT_EQ(seen, handle);

  // A text or null does replace the stored value, but the owner set by the last real window is not
  // cleared. Parent and owner can therefore disagree from here on.
  for (HostObject value : {notWindow, static_cast<HostObject>(nullptr)}) {
    Host().Set<HostObject>(dialog, "Parent", value);
    parent = Host().Get<HostObject>(dialog, "Parent");
    EXPECT_EQ(parent, value);
    Host().Drop(parent);
    Show(dialog, {.button = IDCANCEL}, handle, &seen);
    EXPECT_EQ(seen, handle) << "the owner stays";
  }
  // A DesktopWindow is accepted as owner just as a Window is. The test drops its reference while
  // the dialog still holds one through Parent.
  HWND desktopHandle = nullptr;
  HostObject desktopWindow = NewWindow(&desktopHandle, "DesktopWindow");
  Host().Set<HostObject>(dialog, "Parent", desktopWindow);
  Show(dialog, {.button = IDCANCEL}, desktopHandle, &seen);
  EXPECT_EQ(seen, desktopHandle);
  Host().Drop(desktopWindow);
  // Setting the value already held keeps it alive.
  Host().Set<HostObject>(dialog, "Parent", window);
  // One reference is the test's and one the dialog's. A second set that only added would leave 3,
  // and one that only released would leave 1.
  Host().Set<HostObject>(dialog, "Parent", window);
  EXPECT_EQ(Host().Values().RefCount(window), 2);
  for (HostObject o : {dialog, window, notWindow}) Host().Drop(o);
}

// Before anything is set, GetDevNames returns false with no device and flags of 0.
TEST_F(PageSetup, DeviceNamesAndModeRoundTrip) {
  HostObject dialog = NewPageSetup();
  DeviceNamesRead read = GetDevNames(dialog);
  EXPECT_FALSE(read.result);
  EXPECT_EQ(read.device, std::nullopt);
  EXPECT_EQ(read.flags, 0);

  EXPECT_TRUE(SetDevNames(dialog, "winspool", "RawCap", "CUPS:RawCap", DN_DEFAULTPRN));
  read = GetDevNames(dialog);
  EXPECT_TRUE(read.result);
  EXPECT_THAT(read.driver, Optional(std::string("winspool")));
  EXPECT_THAT(read.device, Optional(std::string("RawCap")));
  EXPECT_THAT(read.output, Optional(std::string("CUPS:RawCap")));
  EXPECT_EQ(read.flags, DN_DEFAULTPRN);

  HostObject mode = NewDeviceMode();
  Host().Set<HostInteger>(mode, "PaperSize", DMPAPER_A5);
  Host().Set<HostObject>(dialog, "DevMode", mode);
  // Reading DevMode builds a new object with the same bytes, so changing the copy does not change
  // the dialog, and the caller has to drop it. Setting null removes the mode again.
  HostObject copy = Host().Get<HostObject>(dialog, "DevMode");
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, mode);
  EXPECT_EQ(RawData(copy), RawData(mode));
  Host().Drop(copy);
  Host().Set<HostObject>(dialog, "DevMode", nullptr);
  EXPECT_EQ(Host().Get<HostObject>(dialog, "DevMode"), nullptr);
  for (HostObject o : {mode, dialog}) Host().Drop(o);
}

TEST_F(PageSetup, WithoutItsRecordNothingWorksButParentIsKept) {
  // The object is made first and its constructor called by hand, so that the allocation limit hits
  // only the constructor. The limit is lifted again before the error is examined.
  HostObject dialog = Host().New(kPageSetupDialog);
  Host().LimitAllocations(0);
  Host().Call(dialog, "Constructor");
  Host().LimitAllocations(std::nullopt);
  EXPECT_EQ(Raised(), "OutOfMemoryException: Failed to allocate " + std::to_string(sizeof(PAGESETUPDLGW)) +
                          " bytes of memory for page setup.");
  // Writes are ignored and reads give 0, without an exception; the check of Raised near the end
  // covers this whole stretch.
  for (const char* name : kRecordProperties) {
    Host().Set<HostInteger>(dialog, name, 3);
    EXPECT_EQ(Host().Get<HostInteger>(dialog, name), 0) << name;
  }
  // The call is made directly and not through Show, which would report a failure because no dialog
  // appears. A Lasterror of -1 marks the missing record.
  EXPECT_FALSE(Host().Call<HostBoolean>(dialog, member::page_setup_dialog::PageSetupDialog));
  EXPECT_EQ(Host().Get<HostInteger>(dialog, "Lasterror"), -1);
  ExpectDeviceMembersInert(dialog);
  HostObject window = Host().Builtins().NewWindowObject("Window");
  // Parent still works because its value is kept apart from the record that could not be
  // allocated.
  Host().Set<HostObject>(dialog, "Parent", window);
  HostObject parent = Host().Get<HostObject>(dialog, "Parent");
  EXPECT_EQ(parent, window);
  EXPECT_EQ(Raised(), "");
  for (HostObject o : {parent, window, dialog}) Host().Drop(o);
}

// The size of a paper of the printer in tenths of a millimetre, as its driver tells it.
std::optional<POINT> PaperSize(const std::wstring& printer, const std::wstring& port, int16_t paper) {
  // Called without a buffer, DeviceCapabilitiesW only returns the number of papers, which sizes
  // both arrays. A result of 0 or less means no list, or a failure.
  int count = DeviceCapabilitiesW(printer.c_str(), port.c_str(), DC_PAPERS, nullptr, nullptr);
  if (count <= 0) return std::nullopt;
  std::vector<WORD> papers(count);
  std::vector<POINT> sizes(count);
  // The output parameter is declared as text whatever the query, hence the casts. Both lists are
  // in the same order, so the size at index i belongs to the paper at index i.
  DeviceCapabilitiesW(printer.c_str(), port.c_str(), DC_PAPERS, reinterpret_cast<wchar_t*>(papers.data()), nullptr);
  DeviceCapabilitiesW(printer.c_str(), port.c_str(), DC_PAPERSIZE, reinterpret_cast<wchar_t*>(sizes.data()), nullptr);
  for (int i = 0; i < count; ++i)
    if (papers[i] == static_cast<WORD>(paper)) return sizes[i];
  return std::nullopt;
}

// With a length of -1 the converted count includes the closing zero, which n - 1 takes off again.
// Text that needs more than 512 units with its zero fails to convert and gives an empty string.
std::wstring Wide(const std::string& utf8) {
  wchar_t wide[512];
  int n = MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, wide, 512);
  return n > 0 ? std::wstring(wide, n - 1) : std::wstring();
}

// The factor turns tenths of a millimetre into the dialog's unit. A tenth is 10 hundredths of a
// millimetre; an inch is 254 tenths, so a tenth is 1000 / 254, about 3.94 thousandths of an inch.
struct UnitCase {
  int32_t flag;
  double perTenthMillimetre;
};

// PageSetup already brings the GoogleTest base class, so only the parameter interface is added;
// TestWithParam would bring that base in a second time.
class PageSetupUnits : public PageSetup, public ::testing::WithParamInterface<UnitCase> {};

TEST_P(PageSetupUnits, ConfirmedGivesThePaperAndMarginsInTheChosenUnits) {
  HostObject dialog = NewPageSetup();
  // PSD_MARGINS makes the dialog start from the margins given here instead of its defaults. All
  // four differ, so margins that came back in each other's place would be noticed.
  Host().Set<HostInteger>(dialog, "Flags", GetParam().flag | PSD_MARGINS);
  const int32_t margins[] = {1000, 1100, 1200, 1300};
  const char* const names[] = {"MarginLeft", "MarginTop", "MarginRight", "MarginBottom"};
  for (int i = 0; i < 4; ++i) Host().Set<HostInteger>(dialog, names[i], margins[i]);
  EXPECT_TRUE(Show(dialog, {.button = IDOK}));
  EXPECT_EQ(Host().Get<HostInteger>(dialog, "Lasterror"), 0);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Host().Get<HostInteger>(dialog, names[i]), margins[i]) << names[i];

  HostObject mode = Host().Get<HostObject>(dialog, "DevMode");
  ASSERT_NE(mode, nullptr);
  DeviceNamesRead read = GetDevNames(dialog);
  ASSERT_TRUE(read.result);
  EXPECT_THAT(read.device, Optional(DefaultPrinter()));
  // The expected size is asked from the driver of the printer the dialog reports, for the paper in
  // the mode it returned, so the test does not depend on which paper is the default.
  auto paper = PaperSize(Wide(*read.device), Wide(read.output.value_or("")),
                         static_cast<int16_t>(Host().Get<HostInteger>(mode, "PaperSize")));
  ASSERT_TRUE(paper);
  // A4, 2100 by 2970 tenths, should give 21000 by 29700 hundredths of a millimetre or about 8268
  // by 11693 thousandths of an inch. The tolerance of 1 allows for rounding.
  EXPECT_NEAR(Host().Get<HostInteger>(dialog, "PaperSizeX"), paper->x * GetParam().perTenthMillimetre, 1.0);
  EXPECT_NEAR(Host().Get<HostInteger>(dialog, "PaperSizeY"), paper->y * GetParam().perTenthMillimetre, 1.0);
  Host().Drop(mode);
  Host().Drop(dialog);
}

INSTANTIATE_TEST_SUITE_P(Units, PageSetupUnits,
                         ::testing::Values(UnitCase{PSD_INHUNDREDTHSOFMILLIMETERS, 10.0},
                                           UnitCase{PSD_INTHOUSANDTHSOFINCHES, 1000.0 / 254.0}));

// Device names and mode set beforehand must be taken in by the dialog and come back after OK, in
// place of the default printer's.
TEST_F(PageSetup, TheProgramsPrinterAndLandscapeModeReachTheDialog) {
  HostObject dialog = NewPageSetup();
  Host().Set<HostInteger>(dialog, "Flags", PSD_INHUNDREDTHSOFMILLIMETERS);
  HostObject mode = ChooseRawCapInLandscape(dialog);
  EXPECT_TRUE(Show(dialog, {.button = IDOK}));
  EXPECT_THAT(GetDevNames(dialog).device, Optional(std::string("RawCap")));
  HostObject chosen = Host().Get<HostObject>(dialog, "DevMode");
  ASSERT_NE(chosen, nullptr);
  EXPECT_EQ(Host().Get<HostInteger>(chosen, "Orientation"), DMORIENT_LANDSCAPE);
  // A landscape page is wider than it is high.
  EXPECT_GT(Host().Get<HostInteger>(dialog, "PaperSizeX"), Host().Get<HostInteger>(dialog, "PaperSizeY"));
  for (HostObject o : {chosen, mode, dialog}) Host().Drop(o);
}

TEST_F(PageSetup, CancelledGivesFalseWithoutAnError) {
  HostObject dialog = NewPageSetup();
  // The leftover 5 shows that the call itself resets Lasterror; a cancelled dialog is no error, so
  // 0 is what tells it from a failure.
  Host().Set<HostInteger>(dialog, "Lasterror", 5);
  EXPECT_FALSE(Show(dialog, {.button = IDCANCEL}));
  EXPECT_EQ(Host().Get<HostInteger>(dialog, "Lasterror"), 0);
  Host().Drop(dialog);
}

// PSD_RETURNDEFAULT makes Windows fill in the default printer's data and return at once, so there
// is nothing to dismiss and Show cannot be used. Windows requires that no mode or names are set
// beforehand, which a new dialog fulfils.
TEST_F(PageSetup, ReturnDefaultFillsModeAndNamesWithoutAWindow) {
  HostObject dialog = NewPageSetup();
  Host().Set<HostInteger>(dialog, "Flags", PSD_RETURNDEFAULT | PSD_INHUNDREDTHSOFMILLIMETERS);
  EXPECT_TRUE(Host().Call<HostBoolean>(dialog, member::page_setup_dialog::PageSetupDialog));
  EXPECT_EQ(Host().Get<HostInteger>(dialog, "Lasterror"), 0);
  HostObject mode = Host().Get<HostObject>(dialog, "DevMode");
  ASSERT_NE(mode, nullptr);
  EXPECT_EQ(Name(mode, "DeviceName"), DefaultPrinter());
  Host().Drop(mode);
  DeviceNamesRead read = GetDevNames(dialog);
  EXPECT_TRUE(read.result);
  EXPECT_THAT(read.device, Optional(DefaultPrinter()));
  // The count is taken after the mode's copy is dropped, so the two further blocks are those the
  // dialog took over from Windows and must free when it goes.
  int freed = Host().ForeignBlocksFreed();
  Host().Drop(dialog);
  EXPECT_EQ(Host().ForeignBlocksFreed(), freed + 2) << "the dialog's device mode and names are freed";
}

}  // namespace
