// WindowsPrintDialogZRQ from a host program: its table and properties, page ranges, device
// names and modes, and the real Print dialog of Wine on the virtual display, answered by the
// test as a user would.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <windows.h>
#include <objbase.h>
#include <commdlg.h>
#include <dlgs.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/dialog_dismisser.h"
#include "support/dialog_test.h"
#include "support/members.h"

using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using ::testing::Optional;

namespace {

// Fixture for both ways of showing the dialog. Show answers the older, modal one through a
// dismisser the fixture owns; the PrintDialogEx tests make their own dismisser, because they must
// name the owner window and check the HRESULT.
class PrintDialog : public DialogProgram {
 protected:
  HostObject NewPrintDialog() { return NewDialog(kPrintDialog); }

  // Shows the older dialog, answered by plan.
  bool Show(HostObject dialog, DismissPlan plan, DialogDismisser** seen = nullptr) {
    // The dismisser must exist before the call: the dialog is modal, so PrintDialog does not
    // return until something has answered it.
    dismisser_ = std::make_unique<DialogDismisser>(nullptr, std::move(plan));
    bool result = Host().Call<HostBoolean>(dialog, member::print_dialog::PrintDialog);
    EXPECT_TRUE(dismisser_->Dismissed()) << "no Print dialog appeared";
    if (seen) *seen = dismisser_.get();
    return result;
  }

  // Kept beyond Show so that a test can still ask what the dismisser saw. The next Show replaces
  // it, and a pointer received through seen dangles from then on; tests that show the dialog
  // repeatedly pass seen again each time.
  std::unique_ptr<DialogDismisser> dismisser_;
};

// The order is part of the check: the registration test appends these names to its expected list
// as they stand and compares position by position. The tests of the defaults and of a missing
// record also loop over them, so a new Integer property added here must fit those expectations
// too.
const char* const kRecordProperties[] = {"Flags",   "ExclusionFlags", "PageRanges", "MaxPageRanges",
                                         "MinPage", "MaxPage",        "Copies",     "DC",
                                         "StartPanel", "ResultAction"};

TEST_F(PrintDialog, RegistersItsWholeTableWithoutAFinding) {
  const HostClassImpl* cls = Host().Classes().Find(kPrintDialog);
  ASSERT_NE(cls, nullptr);
  RegisteredDialog registered = ReadDialogClass(*cls);
  // The list follows the order of registration, since ElementsAreArray compares element by
  // element. Parent has to stay first: the accessor checks below reach it as properties[0].
  std::vector<std::string> expected = {"Parent as Variant", "Lasterror as Integer",
                                       "FromPage as Integer", "ToPage as Integer"};
  for (const char* name : kRecordProperties) expected.push_back(std::string(name) + " as Integer");
  expected.push_back("DevMode as WindowsDeviceModeZRQ");
  EXPECT_THAT(registered.properties, ElementsAreArray(expected));
  // Parent is read by the host itself and written by the class.
  EXPECT_TRUE(IsStandardAccessor(cls->members.properties[0].getter));
  EXPECT_FALSE(IsStandardAccessor(cls->members.properties[0].setter));

  EXPECT_THAT(registered.methods,
              ElementsAreArray({"Constructor", member::print_dialog::PrintDialog, member::print_dialog::PrintDialogEx,
                                kGetDevNames, kSetDevNames, kGetPageRange, kSetPageRange}));

  // Each value comes from the SDK header by its macro, so the table registered by the class is
  // compared with what commdlg.h defines and not with numbers copied by hand.
  const SdkConstant constants[] = {
      {"PD_ALLPAGES", PD_ALLPAGES},
      {"PD_SELECTION", PD_SELECTION},
      {"PD_PAGENUMS", PD_PAGENUMS},
      {"PD_NOSELECTION", PD_NOSELECTION},
      {"PD_NOPAGENUMS", PD_NOPAGENUMS},
      {"PD_COLLATE", PD_COLLATE},
      {"PD_PRINTTOFILE", PD_PRINTTOFILE},
      {"PD_PRINTSETUP", PD_PRINTSETUP},
      {"PD_NOWARNING", PD_NOWARNING},
      {"PD_RETURNDC", PD_RETURNDC},
      {"PD_RETURNIC", PD_RETURNIC},
      {"PD_RETURNDEFAULT", PD_RETURNDEFAULT},
      {"PD_SHOWHELP", PD_SHOWHELP},
      {"PD_USEDEVMODECOPIES", PD_USEDEVMODECOPIES},
      {"PD_USEDEVMODECOPIESANDCOLLATE", PD_USEDEVMODECOPIESANDCOLLATE},
      {"PD_DISABLEPRINTTOFILE", PD_DISABLEPRINTTOFILE},
      {"PD_HIDEPRINTTOFILE", PD_HIDEPRINTTOFILE},
      {"PD_NONETWORKBUTTON", PD_NONETWORKBUTTON},
      {"PD_CURRENTPAGE", PD_CURRENTPAGE},
      {"PD_NOCURRENTPAGE", PD_NOCURRENTPAGE},
      {"PD_EXCLUSIONFLAGS", PD_EXCLUSIONFLAGS},
      {"PD_EXCL_COPIESANDCOLLATE", PD_EXCL_COPIESANDCOLLATE},
      {"PD_RESULT_CANCEL", PD_RESULT_CANCEL},
      {"PD_RESULT_PRINT", PD_RESULT_PRINT},
      {"PD_RESULT_APPLY", PD_RESULT_APPLY},
  };
  std::vector<std::string> expectedConstants = SdkConstants(constants);
  // START_PAGE_GENERAL of the SDK, all 32 bits set.
  static_assert(START_PAGE_GENERAL == 0xffffffff);
  // Appended by hand because the registered name, START_PANEL_GENERAL, differs from the SDK's
  // START_PAGE_GENERAL; the assertion above ties the literal to the header's value.
  expectedConstants.push_back("START_PANEL_GENERAL = &hffffffff");
  EXPECT_THAT(registered.constants, ElementsAreArray(expectedConstants));
  // A problem found while the class was registered would have left a debug line, so an empty list
  // is what "without a finding" means here.
  EXPECT_THAT(Host().DebugLines(), IsEmpty());
}

TEST_F(PrintDialog, StartsWithTwentyRangesAndTheGeneralPanel) {
  HostObject dialog = NewPrintDialog();
  EXPECT_EQ(Raised(), "");
  for (const char* name : kRecordProperties) {
    // StartPanel reads -1 because START_PAGE_GENERAL, 0xffffffff, has all bits set and the host's
    // Integer is a signed 32-bit number. MaxPageRanges starts at 20, the number of slots, and the
    // rest at 0.
    int32_t expected = std::string(name) == "MaxPageRanges" ? 20 : std::string(name) == "StartPanel" ? -1 : 0;
    EXPECT_EQ(Host().Get<HostInteger>(dialog, name), expected) << name;
  }
  for (const char* name : {"Lasterror", "FromPage", "ToPage"}) EXPECT_EQ(Host().Get<HostInteger>(dialog, name), 0) << name;
  EXPECT_EQ(Host().Get<HostObject>(dialog, "Parent"), nullptr);
  EXPECT_EQ(Host().Get<HostObject>(dialog, "DevMode"), nullptr);
  Host().Drop(dialog);
}

TEST_F(PrintDialog, RangeCountsStayWithinTheTwentySlotsOtherPropertiesStoreAsGiven) {
  struct Case {
    const char* property;
    int32_t set, read;
  };
  // The two counts are clamped to 0 to 20 when written: 50 and 21 read back as 20, -3 as 0.
  // Everything else returns unchanged, even values the dialog could not use. FromPage keeps 70000,
  // where 16 bits would leave 4464; the cut to 16 bits comes only when the dialog is shown.
  const Case cases[] = {{"PageRanges", 50, 20},    {"PageRanges", -3, 0},     {"PageRanges", 20, 20},
                        {"PageRanges", 7, 7},      {"MaxPageRanges", 50, 20}, {"MaxPageRanges", -3, 0},
                        {"MaxPageRanges", 21, 20}, {"MaxPageRanges", 0, 0},   {"Flags", -5, -5},
                        {"ExclusionFlags", 0x8100, 0x8100}, {"MinPage", -1, -1}, {"MaxPage", 70000, 70000},
                        {"Copies", 3, 3},          {"DC", 1234, 1234},        {"StartPanel", 2, 2},
                        {"ResultAction", 2, 2},    {"FromPage", 70000, 70000}, {"ToPage", -9, -9},
                        {"Lasterror", 5, 5}};
  HostObject dialog = NewPrintDialog();
  for (const Case& c : cases) {
    Host().Set<HostInteger>(dialog, c.property, c.set);
    EXPECT_EQ(Host().Get<HostInteger>(dialog, c.property), c.read) << c.property << " = " << c.set;
  }
  Host().Drop(dialog);
}

TEST_F(PrintDialog, PageRangeSlotsZeroToNineteen) {
  HostObject dialog = NewPrintDialog();
  // The last and the first slot get different pairs, so an index that is off by one or a slot that
  // overlaps another would show when both are read back.
  Host().Call(dialog, kSetPageRange, int32_t{19}, int32_t{4}, int32_t{9});
  Host().Call(dialog, kSetPageRange, int32_t{0}, int32_t{1}, int32_t{2});
  EXPECT_EQ(Raised(), "");
  EXPECT_EQ(Host().Get<HostInteger>(dialog, "PageRanges"), 0) << "the program sets the count itself";
  // 77 is a value no slot holds, so a getter that left its byref variables alone could not pass
  // for one that filled them.
  HostInteger from = 77, to = 77;
  Host().Call(dialog, kGetPageRange, int32_t{19}, &from, &to);
  EXPECT_EQ(Raised(), "");
  EXPECT_EQ(from, 4);
  EXPECT_EQ(to, 9);
  Host().Call(dialog, kGetPageRange, int32_t{0}, &from, &to);
  EXPECT_EQ(from, 1);
  EXPECT_EQ(to, 2);

  struct Case {
    const char* declaration;
    int32_t index;
    const char* message;
  };
  const Case cases[] = {
      {kGetPageRange, 20,
       "OutOfBoundsException: The parameter index to method getPageRange is too big. Range is 0 to 19, but value is 20."},
      {kGetPageRange, -1,
       "OutOfBoundsException: The parameter index to method getPageRange is too small. Range is 0 to 19, but value is -1."},
      {kSetPageRange, 20,
       "OutOfBoundsException: The parameter index to method setPageRange is too big. Range is 0 to 19, but value is 20."},
      {kSetPageRange, -1,
       "OutOfBoundsException: The parameter index to method setPageRange is too small. Range is 0 to 19, but value is -1."},
  };
  for (const Case& c : cases) {
    // Set again for every case: a refused getPageRange must itself empty both variables, and zeros
    // left by the case before would hide one that did not.
    from = to = 77;
    // This compares addresses, not text. It works because the table stores the very pointer it is
    // compared with; a case that spelled the declaration out would take the setter's branch.
    if (c.declaration == kGetPageRange)
      Host().Call(dialog, kGetPageRange, c.index, &from, &to);
    else
      Host().Call(dialog, kSetPageRange, c.index, int32_t{5}, int32_t{6});
    EXPECT_EQ(Raised(), c.message);
    if (c.declaration == kGetPageRange) {
      EXPECT_EQ(from, 0);
      EXPECT_EQ(to, 0);
    }
  }
  // A refused write changed no slot.
  Host().Call(dialog, kGetPageRange, int32_t{19}, &from, &to);
  // Still the pair written at the start; the refused calls above tried to store 5 and 6.
  EXPECT_EQ(from, 4);
  EXPECT_EQ(to, 9);
  Host().Drop(dialog);
}

TEST_F(PrintDialog, DeviceNamesLaidOutInOneBlockAndReadBack) {
  HostObject dialog = NewPrintDialog();
  // NewBlockDuring yields the handle of the block allocated while the routine runs, which the
  // class itself does not expose. The handle stays the dialog's, so the test inspects the block
  // but does not free it.
  HGLOBAL block = NewBlockDuring([&] { EXPECT_TRUE(SetDevNames(dialog, "winspool", "PDFWriter", "CUPS:", 1)); });
  ASSERT_NE(block, nullptr);
  ExpectMovable(block);
  // The last name, with its terminator, ends at unit 30, which is byte 60, so all three names fit
  // in the 64 bytes.
  EXPECT_EQ(GlobalSize(block), 64u);
  EXPECT_EQ(GlobalFlags(block) & GMEM_LOCKCOUNT, 0u) << "left locked";
  WithLocked(block, [](unsigned char* data) {
    // DEVNAMES counts its offsets in characters from the start of the block. The first name starts
    // at unit 5; "winspool" and its terminator take 9 units, so the second starts at 14, and
    // "PDFWriter" takes 10, so the third starts at 24. Unit 3 holds the flags.
    auto* units = reinterpret_cast<const wchar_t*>(data);
    EXPECT_EQ(units[0], 5);
    EXPECT_EQ(units[1], 14);
    EXPECT_EQ(units[2], 24);
    EXPECT_EQ(units[3], 1);
    EXPECT_EQ(units[4], 0);
    EXPECT_EQ(std::wstring(units + 5), L"winspool");
    EXPECT_EQ(std::wstring(units + 14), L"PDFWriter");
    EXPECT_EQ(std::wstring(units + 24), L"CUPS:");
  });
  DeviceNamesRead read = GetDevNames(dialog);
  EXPECT_TRUE(read.result);
  EXPECT_THAT(read.driver, Optional(std::string("winspool")));
  EXPECT_THAT(read.device, Optional(std::string("PDFWriter")));
  EXPECT_THAT(read.output, Optional(std::string("CUPS:")));
  EXPECT_EQ(read.flags, 1);

  // Replacing the names gives the first block back.
  size_t live = Host().LiveBlocks();
  EXPECT_TRUE(SetDevNames(dialog, "", "Ünïcode", "", 0x10001));
  EXPECT_EQ(Host().LiveBlocks(), live);
  read = GetDevNames(dialog);
  EXPECT_EQ(read.driver, std::nullopt) << "an empty name is the host's nil";
  EXPECT_THAT(read.device, Optional(std::string("Ünïcode")));
  EXPECT_EQ(read.flags, 1) << "only the low 16 bits are kept";
  Host().Drop(dialog);
  // With the dialog gone nothing of the plug-in's may remain: neither the names block nor the
  // record and its page-range array.
  EXPECT_EQ(Host().LiveBlocks(), 0u);
}

// No block at all gives False, unlike a block with unusable offsets, which still gives True and
// loses just the affected names (see the next test).
TEST_F(PrintDialog, WithoutDeviceNamesGetDevNamesEmptiesTheVariables) {
  HostObject dialog = NewPrintDialog();
  DeviceNamesRead read = GetDevNames(dialog);
  EXPECT_FALSE(read.result);
  EXPECT_EQ(read.driver, std::nullopt);
  EXPECT_EQ(read.device, std::nullopt);
  EXPECT_EQ(read.output, std::nullopt);
  EXPECT_EQ(read.flags, 0);
  Host().Drop(dialog);
}

TEST_F(PrintDialog, ANameOffsetBeyondTheBlockReadsNoName) {
  HostObject dialog = NewPrintDialog();
  HGLOBAL block = NewBlockDuring([&] { SetDevNames(dialog, "drv", "dev", "out", 0); });
  ASSERT_NE(block, nullptr);
  // A record from outside may point anywhere; nothing past the block's end is read.
  const auto units = static_cast<uint16_t>(GlobalSize(block) / 2);
  WithLocked(block, [units](unsigned char* data) {
    // Words 1 and 2 are the device and output offsets. 0xFFFF lies far outside the block, while
    // units, its size in characters, is the first position past the end, so a check written with >
    // in place of >= would fail here.
    reinterpret_cast<uint16_t*>(data)[1] = 0xFFFF;
    reinterpret_cast<uint16_t*>(data)[2] = units;
  });
  DeviceNamesRead read = GetDevNames(dialog);
  // The block exists, so the call succeeds; a bad offset costs its own name only, and the driver,
  // whose offset was left alone, is still read.
  EXPECT_TRUE(read.result);
  EXPECT_THAT(read.driver, Optional(std::string("drv")));
  EXPECT_EQ(read.device, std::nullopt);
  EXPECT_EQ(read.output, std::nullopt);
  Host().Drop(dialog);
}

TEST_F(PrintDialog, DevModeReadsBackAsAnEqualSeparateObject) {
  HostObject dialog = NewPrintDialog();
  HostObject mode = NewDeviceMode();
  // Non-default values in several fields make the later comparison of raw bytes meaningful: two
  // blank device modes would be equal even if nothing had been copied.
  Host().Set<HostInteger>(mode, "Orientation", 2);
  Host().Set<HostInteger>(mode, "Fields", 1);
  SetName(mode, "DeviceName", "PDF");
  const size_t live = Host().LiveBlocks();
  Host().Set<HostObject>(dialog, "DevMode", mode);
  // The one extra block is the dialog's copy of the device mode. From here on the program's object
  // and the dialog share no memory.
  EXPECT_EQ(Host().LiveBlocks(), live + 1);
  HostObject first = Host().Get<HostObject>(dialog, "DevMode");
  HostObject second = Host().Get<HostObject>(dialog, "DevMode");
  ASSERT_NE(first, nullptr);
  EXPECT_NE(first, mode);
  // Every read builds a new object, which the caller must drop; nothing is cached between two
  // reads.
  EXPECT_NE(first, second);
  EXPECT_EQ(RawData(first), RawData(mode));
  // Changing a copy changes neither the dialog's device mode nor the program's.
  Host().Set<HostInteger>(first, "Orientation", 1);
  EXPECT_EQ(RawData(second), RawData(mode));
  // Both objects hold blocks of their own, so they have to go before the count is compared with
  // live below.
  for (HostObject o : {first, second}) Host().Drop(o);

  // Unlike Parent, whose owner window survives a nil, assigning nil here really removes the device
  // mode.
  Host().Set<HostObject>(dialog, "DevMode", nullptr);
  EXPECT_EQ(Host().Get<HostObject>(dialog, "DevMode"), nullptr);
  EXPECT_EQ(Host().LiveBlocks(), live) << "the dialog's copy is freed";
  Host().Drop(mode);
  Host().Drop(dialog);
}

TEST_F(PrintDialog, ADeviceModeBlockThatAnnouncesMoreThanItHoldsIsReadWithinIt) {
  HostObject dialog = NewPrintDialog();
  HostObject mode = NewDeviceMode();
  Host().Set<HostInteger>(mode, "Orientation", 2);
  std::string original = *RawData(mode);
  HGLOBAL block = NewBlockDuring([&] { Host().Set<HostObject>(dialog, "DevMode", mode); });
  ASSERT_NE(block, nullptr);
  ExpectMovable(block);
  ASSERT_EQ(GlobalSize(block), 220u);
  // Offset 70 is the DriverExtra field of the dialog's own block, not of the program's object. The
  // record now claims 220 + 4000 = 4220 bytes while the block holds 220.
  WithLocked(block, [](unsigned char* data) { reinterpret_cast<uint16_t*>(data + 70)[0] = 4000; });
  HostObject copy = Host().Get<HostObject>(dialog, "DevMode");
  ASSERT_NE(copy, nullptr);
  std::string bytes = RawData(copy).value_or("");
  // The copy takes the announced size, so its own fields agree with its length, but only the first
  // 220 bytes come from the block. The remaining 4000 are zeros rather than whatever memory
  // follows it.
  ASSERT_EQ(bytes.size(), 4220u);
  std::string expected = original;
  // The two patched bytes are the single difference allowed between the program's device mode and
  // the start of the copy.
  WriteLE(expected, 70, 2, 4000);
  EXPECT_EQ(bytes.substr(0, 220), expected);
  EXPECT_EQ(bytes.substr(220), std::string(4000, '\0'));
  Host().Drop(copy);
  Host().Drop(mode);
  Host().Drop(dialog);
}

TEST_F(PrintDialog, WithoutItsRecordNothingWorksAndNothingBreaks) {
  struct Case {
    int allocations;
    std::string message;
  };
  // With no allocation allowed, the first one the constructor makes, that of the record, already
  // fails. The size in the message is computed because PRINTDLGEXW differs between 32-bit and
  // 64-bit builds.
  const Case cases[] = {
      {0, "OutOfMemoryException: Failed to allocate " + std::to_string(sizeof(PRINTDLGEXW)) +
              " bytes of memory for page setup dialog."},
  };
  for (const Case& c : cases) {
    HostObject dialog = Host().New(kPrintDialog);
    Host().LimitAllocations(c.allocations);
    Host().Call(dialog, "Constructor");
    // Lifted at once, so that whatever the members do below follows from the missing record and
    // not from a further refused allocation.
    Host().LimitAllocations(std::nullopt);
    EXPECT_EQ(Raised(), c.message);
    EXPECT_EQ(Host().LiveBlocks(), 0u);
    // Writes are dropped and reads give 0, also for MaxPageRanges and StartPanel, whose usual
    // defaults live in the record.
    for (const char* name : kRecordProperties) {
      Host().Set<HostInteger>(dialog, name, 3);
      EXPECT_EQ(Host().Get<HostInteger>(dialog, name), 0) << name;
    }
    // No dismisser is waiting here: the call has to return before any dialog appears, or the test
    // would hang.
    EXPECT_FALSE(Host().Call<HostBoolean>(dialog, member::print_dialog::PrintDialog));
    EXPECT_EQ(Host().Get<HostInteger>(dialog, "Lasterror"), -1);
    // Cleared so that the -1 checked after PrintDialogEx must come from that call and not from
    // PrintDialog before it. Lasterror can be written although the record is missing.
    Host().Set<HostInteger>(dialog, "Lasterror", 0);
    EXPECT_EQ(Host().Call<HostInteger>(dialog, member::print_dialog::PrintDialogEx), -1);
    EXPECT_EQ(Host().Get<HostInteger>(dialog, "Lasterror"), -1);
    ExpectDeviceMembersInert(dialog);
    HostObject window = Host().Builtins().NewWindowObject("Window");
    Host().Set<HostObject>(dialog, "Parent", window);
    EXPECT_EQ(Host().Get<HostObject>(dialog, "Parent"), nullptr);
    // A valid index without a record raises nothing; the getter still overwrites the 5s with
    // zeros, and the setter has no effect.
    HostInteger from = 5, to = 5;
    Host().Call(dialog, kGetPageRange, int32_t{3}, &from, &to);
    Host().Call(dialog, kSetPageRange, int32_t{3}, int32_t{1}, int32_t{1});
    EXPECT_EQ(from, 0);
    EXPECT_EQ(to, 0);
    EXPECT_EQ(Raised(), "");
    for (HostObject o : {window, dialog}) Host().Drop(o);
  }
}

// The device members of both dialogs need blocks of their own (the host's count of the
// plug-in's GlobalAlloc calls lets none succeed): without one, reading the device mode and
// storing names give their failure value and raise, never passing for a dialog without a device
// mode or names, and what the dialog held stays.
TEST_F(PrintDialog, BothDialogsRaiseWhenTheirDeviceMembersGetNoBlock_PatchedGlobalAlloc) {
  const std::string kOutOfMemory = "OutOfMemoryException: Failed to allocate memory.";
  for (const char* className : {kPrintDialog, kPageSetupDialog}) {
    HostObject dialog = NewDialog(className);
    HostObject pdf = NewDeviceMode();
    SetName(pdf, "DeviceName", "PDF");
    Host().Set<HostObject>(dialog, "DevMode", pdf);
    // Asserted, because the checks at the end look for exactly this name: "PDF" must survive the
    // refused attempt to store "RawCap".
    ASSERT_TRUE(SetDevNames(dialog, "winspool", "PDF", "CUPS:", 1));
    const size_t live = Host().LiveBlocks();
    Host().LimitAllocations(0);
    HostObject copy = Host().Get<HostObject>(dialog, "DevMode");
    // Each exception is collected right after its call, so the one from the getter cannot be
    // mistaken for the one from SetDevNames.
    const std::string reading = Raised();
    const bool named = SetDevNames(dialog, "winspool", "RawCap", "CUPS:", 0);
    const std::string naming = Raised();
    // The limit has to go before the checks below, since reading DevMode again needs a block for
    // the new object.
    Host().LimitAllocations(std::nullopt);
    EXPECT_EQ(copy, nullptr) << className;
    EXPECT_EQ(reading, kOutOfMemory) << className;
    EXPECT_FALSE(named) << className;
    EXPECT_EQ(naming, kOutOfMemory) << className;
    // An equal count rules out both kinds of mistake: a block leaked on the failing path, and an
    // old one released before its replacement existed.
    EXPECT_EQ(Host().LiveBlocks(), live) << className;
    HostObject kept = Host().Get<HostObject>(dialog, "DevMode");
    EXPECT_EQ(Name(kept, "DeviceName"), "PDF") << className;
    EXPECT_THAT(GetDevNames(dialog).device, Optional(std::string("PDF"))) << className << ": the old names stay";
    for (HostObject o : {kept, pdf, dialog}) Host().Drop(o);
  }
}

// Lasterror tells of the last dialog only: the device names and page ranges leave it as it was.
TEST_F(PrintDialog, DeviceNamesAndPageRangesLeaveLasterrorAsItWas) {
  for (const char* className : {kPrintDialog, kPageSetupDialog}) {
    HostObject dialog = NewDialog(className);
    // A nonzero value stored by the test itself: a member that cleared Lasterror on success, or
    // wrote its own code there, would change it.
    Host().Set<HostInteger>(dialog, "Lasterror", 0x100B);
    EXPECT_TRUE(SetDevNames(dialog, "winspool", "PDF", "CUPS:", 1));
    EXPECT_TRUE(GetDevNames(dialog).result);
    // Page ranges belong to the print dialog only, so the page setup dialog skips them. The
    // string_view makes this a comparison of text instead of addresses.
    if (className == std::string_view(kPrintDialog)) {
      HostInteger from = 0, to = 0;
      Host().Call(dialog, kSetPageRange, HostInteger{2}, HostInteger{3}, HostInteger{4});
      Host().Call(dialog, kGetPageRange, HostInteger{2}, &from, &to);
      EXPECT_EQ(to, 4);
    }
    EXPECT_EQ(Raised(), "");
    EXPECT_EQ(Host().Get<HostInteger>(dialog, "Lasterror"), 0x100B) << className;
    Host().Drop(dialog);
  }
}

TEST_F(PrintDialog, WithoutItsPageRangesTheRecordStillServes) {
  HostObject dialog = Host().New(kPrintDialog);
  // One allocation is enough for the record, which comes first; the second, for the page-range
  // array, is refused. The constructor raises nothing, as the live block count of 1 and the
  // working properties below confirm.
  Host().LimitAllocations(1);
  Host().Call(dialog, "Constructor");
  Host().LimitAllocations(std::nullopt);
  EXPECT_EQ(Raised(), "");
  EXPECT_EQ(Host().LiveBlocks(), 1u);
  EXPECT_EQ(Host().Get<HostInteger>(dialog, "Lasterror"), 0);
  EXPECT_EQ(Host().Get<HostInteger>(dialog, "MaxPageRanges"), 20);
  EXPECT_EQ(Host().Get<HostInteger>(dialog, "StartPanel"), -1);
  Host().Set<HostInteger>(dialog, "Copies", 3);
  EXPECT_EQ(Host().Get<HostInteger>(dialog, "Copies"), 3);

  // The index is still checked; a valid one finds no slot to read or write.
  HostInteger from = 5, to = 5;
  Host().Call(dialog, kSetPageRange, int32_t{3}, int32_t{1}, int32_t{2});
  Host().Call(dialog, kGetPageRange, int32_t{3}, &from, &to);
  EXPECT_EQ(Raised(), "");
  EXPECT_EQ(from, 0);
  EXPECT_EQ(to, 0);
  Host().Call(dialog, kGetPageRange, int32_t{20}, &from, &to);
  EXPECT_EQ(Raised(),
            "OutOfBoundsException: The parameter index to method getPageRange is too big. Range is 0 to 19, but value is 20.");

  // The older dialog has no page ranges.
  Host().Set<HostInteger>(dialog, "Flags", PD_RETURNDEFAULT);
  EXPECT_TRUE(Host().Call<HostBoolean>(dialog, member::print_dialog::PrintDialog));
  EXPECT_EQ(Host().Get<HostInteger>(dialog, "Lasterror"), 0);

  // The property-sheet dialog refuses a range count without its array instead of showing.
  HWND handle = nullptr;
  HostObject window = NewWindow(&handle);
  Host().Set<HostObject>(dialog, "Parent", window);
  // PD_RETURNDEFAULT has to be cleared first, so that the call below is an ordinary request to
  // show the dialog.
  Host().Set<HostInteger>(dialog, "Flags", 0);
  // Present although no dialog is expected: if one did appear it would be cancelled and reported
  // by Dismissed, where otherwise the test would wait for a user.
  DialogDismisser dismisser(handle, {.button = IDCANCEL});
  EXPECT_EQ(Host().Call<HostInteger>(dialog, member::print_dialog::PrintDialogEx), E_INVALIDARG);
  EXPECT_FALSE(dismisser.Dismissed());
  for (HostObject o : {dialog, window}) Host().Drop(o);
  EXPECT_EQ(Host().LiveBlocks(), 0u);
}

TEST_F(PrintDialog, ReturnDefaultGivesTheDefaultPrintersModeAndNames) {
  const std::string printer = DefaultPrinter();
  // The machine running the test needs a default printer; without one every check below would fail
  // for an unrelated reason.
  ASSERT_FALSE(printer.empty());
  HostObject dialog = NewPrintDialog();
  const size_t live = Host().LiveBlocks();
  Host().Set<HostInteger>(dialog, "Flags", PD_RETURNDEFAULT);
  EXPECT_TRUE(Host().Call<HostBoolean>(dialog, member::print_dialog::PrintDialog));
  EXPECT_EQ(Host().Get<HostInteger>(dialog, "Lasterror"), 0);
  HostObject mode = Host().Get<HostObject>(dialog, "DevMode");
  ASSERT_NE(mode, nullptr);
  EXPECT_EQ(Name(mode, "DeviceName"), printer);
  EXPECT_EQ(Host().Get<HostInteger>(mode, "Size"), 220);
  // The object read from DevMode has a block of its own, so it is dropped before the count is
  // compared with live.
  Host().Drop(mode);
  DeviceNamesRead read = GetDevNames(dialog);
  EXPECT_TRUE(read.result);
  EXPECT_THAT(read.device, Optional(printer));
  EXPECT_EQ(Host().LiveBlocks(), live) << "both blocks are the dialog's";
  // The dialog allocated these two blocks, not the plug-in, so LiveBlocks does not see them. Their
  // release has to be followed through the separate count of foreign blocks, taken just before the
  // object dies.
  int freed = Host().ForeignBlocksFreed();
  Host().Drop(dialog);
  EXPECT_EQ(Host().ForeignBlocksFreed(), freed + 2) << "the dialog's device mode and names are freed";
}

TEST_F(PrintDialog, TheDcTheDialogReturnsStaysTheProgramsAfterTheObjectDies) {
  HostObject dialog = NewPrintDialog();
  Host().Set<HostInteger>(dialog, "Flags", PD_RETURNDEFAULT | PD_RETURNDC);
  EXPECT_TRUE(Host().Call<HostBoolean>(dialog, member::print_dialog::PrintDialog));
  // Windows handles carry 32 significant bits even in a 64-bit process, which is why an Integer
  // property can hold one; converting the signed value to uintptr_t extends the sign as the handle
  // needs.
  auto dc = reinterpret_cast<HDC>(static_cast<uintptr_t>(Host().Get<HostInteger>(dialog, "DC")));
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER);
  Host().Drop(dialog);
  // A deleted DC would no longer report its technology, so the same answer as before shows that
  // dropping the object left it alone. Deleting it is the program's job, done here by the test.
  EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER);
  EXPECT_TRUE(DeleteDC(dc));
}

TEST_F(PrintDialog, CancelledGivesFalseWithoutAnErrorOrDeviceMode) {
  HostObject dialog = NewPrintDialog();
  EXPECT_FALSE(Show(dialog, {.button = IDCANCEL}));
  // CommDlgExtendedError is 0 after a cancel, so it is the 0 in Lasterror that tells a program the
  // False came from the user and not from a failure.
  EXPECT_EQ(Host().Get<HostInteger>(dialog, "Lasterror"), 0);
  EXPECT_EQ(Host().Get<HostObject>(dialog, "DevMode"), nullptr);
  EXPECT_FALSE(GetDevNames(dialog).result);
  Host().Drop(dialog);
}

TEST_F(PrintDialog, ConfirmedLeavesThePagesAndCopiesTheUserChose) {
  HostObject dialog = NewPrintDialog();
  // PD_PAGENUMS selects the page range in the dialog, so its two page fields count. The pages used
  // below, 3, 9 and 12, all lie between MinPage and MaxPage, as the dialog demands before it
  // accepts OK.
  Host().Set<HostInteger>(dialog, "Flags", PD_PAGENUMS);
  Host().Set<HostInteger>(dialog, "MinPage", 1);
  Host().Set<HostInteger>(dialog, "MaxPage", 20);
  // Only the low 16 bits reach the dialog: it shows page 3.
  Host().Set<HostInteger>(dialog, "FromPage", 0x10000 + 3);
  Host().Set<HostInteger>(dialog, "ToPage", 9);
  Host().Set<HostInteger>(dialog, "Copies", 1);
  DialogDismisser* seen = nullptr;
  EXPECT_TRUE(Show(dialog,
                   {.reads = {edt1, edt2},
                    .texts = {{edt2, L"12"}, {edt3, L"2"}},
                    .button = IDOK},
                   &seen));
  // These are the texts found before the test typed anything: the second is the program's 9, not
  // the 12 entered afterwards.
  EXPECT_THAT(seen->ReadTexts(), ElementsAreArray({L"3", L"9"}));
  EXPECT_EQ(Host().Get<HostInteger>(dialog, "Lasterror"), 0);
  // The value handed back replaces the property as a whole: 0x10003 went in and 3 comes out,
  // without the high bits the program had stored.
  EXPECT_EQ(Host().Get<HostInteger>(dialog, "FromPage"), 3);
  EXPECT_EQ(Host().Get<HostInteger>(dialog, "ToPage"), 12);
  HostObject mode = Host().Get<HostObject>(dialog, "DevMode");
  ASSERT_NE(mode, nullptr);
  // Without PD_USEDEVMODECOPIES the copies are the program's to make.
  EXPECT_EQ(Host().Get<HostInteger>(dialog, "Copies"), 2);
  EXPECT_NE(Host().Get<HostInteger>(dialog, "Flags") & PD_PAGENUMS, 0);
  Host().Drop(mode);
  Host().Drop(dialog);
}

TEST_F(PrintDialog, ParentKeepsOnlyWindowsAndNeverClearsTheOwner) {
  HWND handle = nullptr, desktopHandle = nullptr;
  HostObject window = NewWindow(&handle);
  HostObject desktopWindow = NewWindow(&desktopHandle, "DesktopWindow");
  // A control has a window handle too, but cannot own a dialog.
  HostObject control = Host().Builtins().NewWindowObject("Control");
  HostObject notWindow = Host().Builtins().NewVariant("a text");
  HostObject dialog = NewPrintDialog();
  DialogDismisser* seen = nullptr;

  Host().Set<HostObject>(dialog, "Parent", window);
  HostObject parent = Host().Get<HostObject>(dialog, "Parent");
  EXPECT_EQ(parent, window);
  // Reading Parent gives the caller a reference of its own. Kept, it would spoil the reference
  // count checked further down.
  Host().Drop(parent);
  Show(dialog, {.button = IDCANCEL}, &seen);
  EXPECT_EQ(seen->DialogOwner(), handle);

  // A text, a control and nil are treated alike: the property reads nil afterwards, but the window
  // handle stored in the record stays, so the next dialog still opens over the first window.
  for (HostObject value : {notWindow, control, static_cast<HostObject>(nullptr)}) {
    Host().Set<HostObject>(dialog, "Parent", value);
    EXPECT_EQ(Host().Get<HostObject>(dialog, "Parent"), nullptr);
    Show(dialog, {.button = IDCANCEL}, &seen);
    EXPECT_EQ(seen->DialogOwner(), handle) << "the owner stays";
  }
  // The one remaining reference is the test's own. The dialog released the object although it
  // still uses its handle as the owner.
  EXPECT_EQ(Host().Values().RefCount(window), 1) << "the window is let go";

  // Only another real window changes the owner, which also shows that the refused values have not
  // frozen it.
  Host().Set<HostObject>(dialog, "Parent", desktopWindow);
  Show(dialog, {.button = IDCANCEL}, &seen);
  EXPECT_EQ(seen->DialogOwner(), desktopHandle);
  // Set once more so that the dialog dies while it holds a window; it is therefore dropped before
  // the window itself.
  Host().Set<HostObject>(dialog, "Parent", window);
  for (HostObject o : {dialog, window, desktopWindow, control, notWindow}) Host().Drop(o);
}

TEST_F(PrintDialog, TheProgramsPrinterAndDeviceModeReachTheDialog) {
  HostObject dialog = NewPrintDialog();
  HostObject mode = ChooseRawCapInLandscape(dialog);
  DialogDismisser* seen = nullptr;
  EXPECT_TRUE(Show(dialog, {.reads = {cmb4}, .button = IDOK}, &seen));
  // Read from the printer list while the dialog was open, so the program's choice was already
  // there before OK and was not merely copied back afterwards.
  EXPECT_THAT(seen->ReadTexts(), ElementsAreArray({L"RawCap"}));
  DeviceNamesRead read = GetDevNames(dialog);
  EXPECT_THAT(read.device, Optional(std::string("RawCap")));
  HostObject chosen = Host().Get<HostObject>(dialog, "DevMode");
  ASSERT_NE(chosen, nullptr);
  EXPECT_EQ(Name(chosen, "DeviceName"), "RawCap");
  // The orientation came from the program's device mode and passed through the dialog, so the mode
  // was used along with the printer's name.
  EXPECT_EQ(Host().Get<HostInteger>(chosen, "Orientation"), DMORIENT_LANDSCAPE);
  for (HostObject o : {chosen, mode, dialog}) Host().Drop(o);
}

TEST_F(PrintDialog, ADeviceModeThatAnnouncesMoreThanItsObjectHoldsIsCopiedWithinIt) {
  HostObject dialog = NewPrintDialog();
  HostObject mode = NewDeviceMode();
  Host().Set<HostInteger>(mode, "Orientation", 2);
  // Taken before DriverExtra changes; the two bytes at offset 70 are patched in below, so the
  // expected record differs from the object's original in that field alone.
  std::string original = *RawData(mode);
  // The program may claim driver data that its object does not have.
  Host().Set<HostInteger>(mode, "DriverExtra", 3000);
  HGLOBAL block = NewBlockDuring([&] { Host().Set<HostObject>(dialog, "DevMode", mode); });
  ASSERT_NE(block, nullptr);
  // 220 bytes of the record plus the 3000 claimed in DriverExtra.
  EXPECT_EQ(GlobalSize(block), 3220u) << "the dialog gets the size the record announces";
  std::string expected = original;
  WriteLE(expected, 70, 2, 3000);
  WithLocked(block, [&](unsigned char* data) {
    const std::string bytes(reinterpret_cast<const char*>(data), 3220);
    EXPECT_EQ(bytes.substr(0, 220), expected);
    // Behind the object's own block only zeros, never what lies after it in memory.
    EXPECT_EQ(bytes.find_first_not_of('\0', 220), std::string::npos);
  });
  for (HostObject o : {mode, dialog}) Host().Drop(o);
}

TEST_F(PrintDialog, PrintDialogExNeedsAnOwnerAndReportsTheUsersChoice) {
  HostObject dialog = NewPrintDialog();
  // 7 is none of the PD_RESULT values, so the PD_RESULT_CANCEL read after the failed call must
  // have been written by that call. A program therefore cannot take an old answer for a new one.
  Host().Set<HostInteger>(dialog, "ResultAction", 7);
  EXPECT_EQ(Host().Call<HostInteger>(dialog, member::print_dialog::PrintDialogEx), E_HANDLE);
  EXPECT_EQ(Host().Get<HostInteger>(dialog, "ResultAction"), PD_RESULT_CANCEL);

  HWND handle = nullptr;
  HostObject window = NewWindow(&handle);
  Host().Set<HostObject>(dialog, "Parent", window);
  struct Case {
    int button;
    int32_t action;
  };
  // Cancel goes first: it leaves PD_RESULT_CANCEL behind, so PD_RESULT_PRINT in the second round
  // has to come from that round.
  for (const Case& c : {Case{IDCANCEL, PD_RESULT_CANCEL}, Case{IDOK, PD_RESULT_PRINT}}) {
    DialogDismisser dismisser(handle, {.button = c.button});
    // S_OK says only that the dialog worked; it is returned for Cancel as well, and the user's
    // choice is found in ResultAction alone.
    EXPECT_EQ(Host().Call<HostInteger>(dialog, member::print_dialog::PrintDialogEx), S_OK);
    EXPECT_TRUE(dismisser.Dismissed());
    EXPECT_EQ(dismisser.DialogOwner(), handle);
    EXPECT_EQ(Host().Get<HostInteger>(dialog, "ResultAction"), c.action);
    EXPECT_EQ(Host().Get<HostInteger>(dialog, "Lasterror"), 0);
  }
  HostObject mode = Host().Get<HostObject>(dialog, "DevMode");
  EXPECT_NE(mode, nullptr) << "the dialog's own device mode after Print";
  Host().Drop(mode);
  for (HostObject o : {dialog, window}) Host().Drop(o);
}

}  // namespace
