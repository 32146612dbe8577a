// The printer's default device mode through WindowsPrinterZRQ, read back with direct spooler
// calls; the RawCap queue's settings are restored after every test.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <windows.h>
#include <winspool.h>

#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/devmode_listener.h"
#include "support/printer_fixture.h"
#include "support/members.h"

namespace {

using ::testing::Contains;

// Reads, writes and merges a printer's device mode at levels 2, 8 and 9 and compares the outcome
// with records fetched straight from the spooler. The fixture saves the queue's records before a
// test and writes them back afterwards, so tests may change the real queue. Later tests replace
// spooler imports to get records, sizes and failures that the real spooler does not give. The
// replacements are plain functions and share state with the tests through globals, which have to
// be reset before use because they outlive a test.
constexpr auto& kGet = member::printer::GetPrinterSettings;
constexpr auto& kSet = member::printer::SetPrinterSettings;
constexpr auto& kChange = member::printer::ChangePrinterSettings;

// A printer record of one level, fetched directly.
std::vector<BYTE> DirectRecord(const wchar_t* printer, DWORD level) {
  HANDLE handle = nullptr;
  std::vector<BYTE> record;
  if (!OpenPrinterW(const_cast<wchar_t*>(printer), &handle, nullptr)) return record;
  DWORD needed = 0;
  // The call without a buffer is expected to fail; it is made for the byte count it leaves in
  // needed, which sizes the buffer of the second call.
  GetPrinterW(handle, level, nullptr, 0, &needed);
  record.resize(needed);
  // A zero size and a refused fetch both end as an empty vector, the one failure value that the
  // callers check. The handle is closed on either path.
  if (!needed || !GetPrinterW(handle, level, record.data(), needed, &needed)) record.clear();
  ClosePrinter(handle);
  return record;
}

// The result points into the record's bytes, so it is valid only while that vector lives and is
// not resized. Levels other than 2 are read as PRINTER_INFO_8W, which fits level 9 too because
// both structures consist of one device mode pointer. The result can be null even for a fetched
// record.
DEVMODEW* DevModeIn(std::vector<BYTE>& record, DWORD level) {
  if (record.empty()) return nullptr;
  return level == 2 ? reinterpret_cast<PRINTER_INFO_2W*>(record.data())->pDevMode
                    : reinterpret_cast<PRINTER_INFO_8W*>(record.data())->pDevMode;
}

std::string DirectSettings(const wchar_t* printer, DWORD level) {
  std::vector<BYTE> record = DirectRecord(printer, level);
  return DevModeSettings(DevModeIn(record, level));
}

// Pointers inside a record are addresses in its own buffer. Moving the vector in keeps that
// buffer, while a copy would still point into the original, which then has to outlive the call. An
// empty record, meaning that nothing could be fetched, is skipped instead of written.
void WriteDirectly(const wchar_t* printer, DWORD level, std::vector<BYTE> record) {
  if (record.empty()) return;
  HANDLE handle = nullptr;
  PRINTER_DEFAULTSW admin{nullptr, nullptr, PRINTER_ACCESS_ADMINISTER};
  ASSERT_TRUE(OpenPrinterW(const_cast<wchar_t*>(printer), &handle, &admin));
  // With a null descriptor SetPrinterW leaves the queue's security as it is, so restoring the
  // settings does not also need the right to change permissions.
  if (level == 2) reinterpret_cast<PRINTER_INFO_2W*>(record.data())->pSecurityDescriptor = nullptr;
  EXPECT_TRUE(SetPrinterW(handle, level, record.data(), 0)) << GetLastError();
  ClosePrinter(handle);
}

class PrinterSettings : public PrinterTest {
 protected:
  void SetUp() override {
    PrinterTest::SetUp();
    // The three records are stored before the first assertion that can leave this function, so
    // TearDown finds saved_[0] to saved_[2] even when the setup stops early. Index 0 is level 2,
    // index 1 is level 8 and index 2 is level 9.
    for (DWORD level : {2u, 8u, 9u}) saved_.push_back(DirectRecord(L"RawCap", level));
    ASSERT_NE(DevModeIn(saved_[0], 2), nullptr) << saved_[0].size() << " " << GetLastError();
    printer_ = NewPrinter("RawCap", true);
    ASSERT_NE(printer_, nullptr);
  }
  void TearDown() override {
    Host().Drop(printer_);
    const DWORD levels[] = {9, 8, 2};
    // Restores in the reverse of the order in which the records were saved. The two indexes run
    // against each other: i = 2 pairs saved_[2] with levels[0], which is 9; i = 1 gives level 8; i
    // = 0 gives level 2. Changing one list without the other would write a record at the wrong
    // level.
    for (int i = 2; i >= 0; --i) WriteDirectly(L"RawCap", levels[2 - i], std::move(saved_[i]));
    PrinterTest::TearDown();
  }

  HostObject Get(int32_t mode) { return Host().Call<HostObject>(printer_, kGet, mode); }
  bool Set(HostObject devMode, int32_t mode) { return Host().Call<HostBoolean>(printer_, kSet, devMode, mode); }
  bool Change(HostObject devMode, int32_t mode) {
    return Host().Call<HostBoolean>(printer_, kChange, devMode, mode);
  }
  // A new device mode object of the plug-in with only these fields marked.
  HostObject Changes(int32_t fields) {
    HostObject devMode = Host().New("WindowsDeviceModeZRQ", "Constructor");
    // Fields says which members a merge may take over, so values that a test sets afterwards
    // without a bit here have to be ignored by ChangePrinterSettings.
    Host().Set<HostInteger>(devMode, "Fields", fields);
    return devMode;
  }

  HostObject printer_ = nullptr;

 private:
  std::vector<std::vector<BYTE>> saved_;
};

TEST_F(PrinterSettings, EachLevelReadsWhatTheSpoolerHolds) {
  for (int32_t mode : {2, 8, 9}) {
    HostObject devMode = Get(mode);
    ASSERT_NE(devMode, nullptr) << mode;
    EXPECT_EQ(Lasterror(printer_), 0);
    EXPECT_EQ(DevModeSettings(RecordOf(devMode)), DirectSettings(L"RawCap", mode)) << mode;
    Host().Drop(devMode);
  }
  // With the objects dropped, neither their records nor the buffers used for fetching may be left.
  EXPECT_EQ(Host().LiveBlocks(), 0u);
}

TEST_F(PrinterSettings, OtherLevelsAndMissingDeviceModesFailWithoutAnErrorCode) {
  HostObject devMode = Get(2);
  // These values lie around the accepted 2, 8 and 9. The successful Get(2) above leaves Lasterror
  // at 0, so the first -1 is really written by the refusal. It means that the member refused by
  // itself and has no Windows code to report.
  for (int32_t mode : {0, 1, 3, 5, 7, 10}) {
    EXPECT_EQ(Get(mode), nullptr) << mode;
    EXPECT_EQ(Lasterror(printer_), -1);
    EXPECT_FALSE(Set(devMode, mode)) << mode;
    EXPECT_EQ(Lasterror(printer_), -1);
    EXPECT_FALSE(Change(devMode, mode)) << mode;
    EXPECT_EQ(Lasterror(printer_), -1);
  }
  // Created without naming a constructor, unlike the object in Changes(), so it is a real object
  // that holds no device mode. It must be refused just as nil is.
  HostObject withoutRecord = Host().New("WindowsDeviceModeZRQ");
  for (HostObject none : {HostObject{}, withoutRecord}) {
    EXPECT_FALSE(Set(none, 2));
    EXPECT_EQ(Lasterror(printer_), -1);
    EXPECT_FALSE(Change(none, 2));
    EXPECT_EQ(Lasterror(printer_), -1);
  }
  EXPECT_FALSE(Host().TakeException());
  Host().Drop(withoutRecord);
  Host().Drop(devMode);
}

TEST_F(PrinterSettings, SetWritesTheWholeDeviceModeAtLevelTwo) {
  HostObject devMode = Get(2);
  ASSERT_NE(devMode, nullptr);
  // Picks a paper the queue does not have at the moment, A4 when it has Letter and Letter
  // otherwise, so a write that did nothing cannot pass.
  const int16_t paper = RecordOf(devMode)->dmPaperSize == DMPAPER_LETTER ? DMPAPER_A4 : DMPAPER_LETTER;
  Host().Set<HostInteger>(devMode, "PaperSize", paper);
  Host().Set<HostInteger>(devMode, "Copies", 3);
  // Taken before the call, because the text serves two comparisons: with what the spooler stored
  // and with the object itself, which the call must leave alone.
  const std::string written = DevModeSettings(RecordOf(devMode));
  EXPECT_TRUE(Set(devMode, 2));
  EXPECT_EQ(Lasterror(printer_), 0);
  EXPECT_EQ(LasterrorMessage(printer_), std::nullopt);
  std::vector<BYTE> record = DirectRecord(L"RawCap", 2);
  const DEVMODEW* stored = DevModeIn(record, 2);
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->dmPaperSize, paper);
  EXPECT_EQ(stored->dmCopies, 3);
  EXPECT_EQ(DevModeSettings(stored), written);
  // The rest of the printer's record stays as it was.
  EXPECT_STREQ(reinterpret_cast<PRINTER_INFO_2W*>(record.data())->pPortName, L"CUPS:RawCap");
  // The object given is not changed.
  EXPECT_EQ(DevModeSettings(RecordOf(devMode)), written);
  Host().Drop(devMode);
}

TEST_F(PrinterSettings, ChangeMergesOnlyTheMarkedCopies) {
  const std::string before = DirectSettings(L"RawCap", 2);
  std::vector<BYTE> old = DirectRecord(L"RawCap", 2);
  // Uses 4 copies, or 5 when the queue already has 4, so that the merge has a visible effect
  // whatever the queue's settings were.
  const int16_t copies = DevModeIn(old, 2)->dmCopies == 4 ? 5 : 4;
  HostObject devMode = Changes(DM_COPIES);
  Host().Set<HostInteger>(devMode, "Copies", copies);
  // Paper size and orientation get values here although only DM_COPIES was marked. If the merge
  // took them over, the comparison with the earlier settings at the end would fail.
  Host().Set<HostInteger>(devMode, "PaperSize", DMPAPER_LEGAL);
  Host().Set<HostInteger>(devMode, "Orientation", DMORIENT_LANDSCAPE);
  EXPECT_TRUE(Change(devMode, 2));
  // A successful change leaves -1, while a successful SetPrinterSettings leaves 0. Callers have to
  // go by the return value of ChangePrinterSettings, not by Lasterror.
  EXPECT_EQ(Lasterror(printer_), -1);
  std::vector<BYTE> record = DirectRecord(L"RawCap", 2);
  DEVMODEW* stored = DevModeIn(record, 2);
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->dmCopies, copies);
  // Puts the old number of copies back into the fetched record, which is only local memory. If its
  // settings then read as before, copies were the sole difference in the queue.
  stored->dmCopies = DevModeIn(old, 2)->dmCopies;
  EXPECT_EQ(DevModeSettings(stored), before);
  Host().Drop(devMode);
}

TEST_F(PrinterSettings, ChangeStoresAFormNameOfTwentyCharacters) {
  HostObject devMode = Changes(DM_FORMNAME);
  // The name has 20 characters and dmFormName has room for 32 with the terminator, so it has to
  // arrive uncut. The string is dropped before the change, which shows that the device mode does
  // not depend on it any longer.
  HostString name = Text("German Legal Fanfold");
  Host().Set<HostString>(devMode, "FormName", name);
  Host().Drop(name);
  EXPECT_TRUE(Change(devMode, 2));
  std::vector<BYTE> record = DirectRecord(L"RawCap", 2);
  ASSERT_NE(DevModeIn(record, 2), nullptr);
  EXPECT_STREQ(DevModeIn(record, 2)->dmFormName, L"German Legal Fanfold");
  Host().Drop(devMode);
}

TEST_F(PrinterSettings, ChangeAtTheUserLevelsMergesToo) {
  for (int32_t mode : {8, 9}) {
    HostObject devMode = Changes(DM_COPIES);
    // The number differs by level, 14 copies at level 8 and 15 at level 9, so a value left by the
    // first round cannot satisfy the second.
    Host().Set<HostInteger>(devMode, "Copies", 6 + mode);
    EXPECT_TRUE(Change(devMode, mode)) << mode;
    std::vector<BYTE> record = DirectRecord(L"RawCap", mode);
    ASSERT_NE(DevModeIn(record, mode), nullptr);
    EXPECT_EQ(DevModeIn(record, mode)->dmCopies, 6 + mode) << mode;
    Host().Drop(devMode);
  }
}

TEST_F(PrinterSettings, ChangeAnnouncesThePrinterToTopLevelWindows) {
  // Has to exist before the change is made, since a broadcast reaches only the windows that are
  // there when it is sent.
  DevModeChangeListener listener;
  ASSERT_NE(listener.Window(), nullptr) << "needs the virtual display";
  HostObject devMode = Changes(DM_COPIES);
  Host().Set<HostInteger>(devMode, "Copies", 2);
  EXPECT_TRUE(Change(devMode, 2));
  EXPECT_THAT(listener.Changes(), Contains(std::wstring(L"RawCap")));
  Host().Drop(devMode);
}

// How the broadcast is sent: Wine has no hung window to skip, so the flags are what shows.
struct Broadcast {
  HWND to;
  UINT message;
  std::wstring device;
  UINT flags, timeout;
};
std::vector<Broadcast> broadcasts;
LRESULT WINAPI RecordBroadcast(HWND to, UINT message, WPARAM, LPARAM device, UINT flags, UINT timeout, PDWORD_PTR) {
  // The device name is copied into a wstring during the call, because the pointer belongs to the
  // sender and may be gone by the time the test looks. The nonzero result tells the sender that
  // the message was handled.
  broadcasts.push_back({to, message, reinterpret_cast<const wchar_t*>(device), flags, timeout});
  return 1;
}

TEST_F(PrinterSettings, PatchedBroadcastSkipsHungWindowsWithinASecond) {
  broadcasts.clear();
  ASSERT_TRUE(Host().PatchImport("user32.dll", "SendMessageTimeoutW", reinterpret_cast<void*>(&RecordBroadcast)).Active());
  HostObject devMode = Changes(DM_COPIES);
  Host().Set<HostInteger>(devMode, "Copies", 2);
  EXPECT_TRUE(Change(devMode, 2));
  Host().Drop(devMode);
  ASSERT_EQ(broadcasts.size(), 1u);
  EXPECT_EQ(broadcasts[0].to, HWND_BROADCAST);
  EXPECT_EQ(broadcasts[0].message, UINT{WM_DEVMODECHANGE});
  EXPECT_EQ(broadcasts[0].device, L"RawCap");
  // SMTO_ABORTIFHUNG gives up at once on a window that does not respond. The timeout below is in
  // milliseconds and, for a broadcast, applies to each window in turn.
  EXPECT_EQ(broadcasts[0].flags, UINT{SMTO_NORMAL | SMTO_ABORTIFHUNG});
  EXPECT_EQ(broadcasts[0].timeout, 1000u);
}

// A spooler whose records lack what Wine's always have: GetPrinterW edited after the real
// call, SetPrinterW recording the device mode it is given instead of storing it.
std::function<void(DWORD level, BYTE* record)> editRecord;
DWORD errorAfterEdit = 0;  // what an edited record leaves in GetLastError(), when not 0
std::vector<std::string> setDevModes;
// Must point to the installed patch before a replacement of GetPrinterW runs, since the
// replacements reach the real function through it.
ImportPatch* getPatch = nullptr;

BOOL WINAPI EditedGetPrinter(HANDLE handle, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed) {
  BOOL ok = getPatch->OriginalAs<decltype(&GetPrinterW)>()(handle, level, buffer, size, needed);
  // Saved right after the real call, because the edit could overwrite the thread's error. A size
  // query has no buffer and passes unedited, as does a failed fetch; only a delivered record is
  // changed and may get errorAfterEdit in place of the real code.
  DWORD error = GetLastError();
  if (ok && buffer && editRecord) {
    editRecord(level, buffer);
    if (errorAfterEdit) error = errorAfterEdit;
  }
  SetLastError(error);
  return ok;
}

// Counts the driver calls and leaves an error of its own behind, so a refusal that asked
// the driver first shows.
ImportPatch* countingPatch = nullptr;
int driverCalls = 0;

LONG WINAPI CountingDocumentProperties(HWND window, HANDLE handle, LPWSTR device, PDEVMODEW out, PDEVMODEW in,
                                       DWORD mode) {
  ++driverCalls;
  LONG result = countingPatch->OriginalAs<decltype(&DocumentPropertiesW)>()(window, handle, device, out, in, mode);
  // Set after the real call, so the driver's result is passed on untouched while the thread's
  // error is surely a different one from what the spooler left.
  SetLastError(ERROR_BAD_DRIVER_LEVEL);
  return result;
}

BOOL WINAPI RecordingSetPrinter(HANDLE, DWORD level, LPBYTE record, DWORD) {
  DEVMODEW* devMode = level == 2 ? reinterpret_cast<PRINTER_INFO_2W*>(record)->pDevMode
                                 : reinterpret_cast<PRINTER_INFO_8W*>(record)->pDevMode;
  // Kept as text and not as a pointer, because the record belongs to the caller, who may free it
  // as soon as this returns.
  setDevModes.push_back(DevModeSettings(devMode));
  return TRUE;
}

// The base setup runs first, so the saved records and the open printer come from the unpatched
// spooler. The globals are cleared before the patches go in, because a value from an earlier test
// would otherwise act on the first fetch.
class PatchedPrinterRecords : public PrinterSettings {
 protected:
  void SetUp() override {
    PrinterSettings::SetUp();
    editRecord = nullptr;
    errorAfterEdit = 0;
    setDevModes.clear();
    getPatch = &Host().PatchImport("winspool.drv", "GetPrinterW", reinterpret_cast<void*>(&EditedGetPrinter));
    Host().PatchImport("winspool.drv", "SetPrinterW", reinterpret_cast<void*>(&RecordingSetPrinter));
  }
};

void DropDevMode(DWORD level, BYTE* record) {
  if (level == 2) reinterpret_cast<PRINTER_INFO_2W*>(record)->pDevMode = nullptr;
  else reinterpret_cast<PRINTER_INFO_8W*>(record)->pDevMode = nullptr;
}

TEST_F(PatchedPrinterRecords, GetOfARecordWithoutDeviceModeIsNilWithSuccess) {
  editRecord = &DropDevMode;
  EXPECT_EQ(Get(2), nullptr);
  // Together with nil, 0 tells that the spooler answered and holds no device mode; a refusal would
  // leave -1 or the spooler's code.
  EXPECT_EQ(Lasterror(printer_), 0);
  EXPECT_EQ(Host().LiveBlocks(), 0u);
}

TEST_F(PatchedPrinterRecords, ChangeOfARecordWithoutDeviceModeStartsFromTheDriversDefault) {
  editRecord = &DropDevMode;
  HANDLE handle = HandleOf(printer_);
  // Mode 0 asks for the size in bytes. It can exceed sizeof(DEVMODEW), because a driver may append
  // private data, so the expected record is built in a byte buffer of that size.
  LONG size = DocumentPropertiesW(nullptr, handle, const_cast<wchar_t*>(L"RawCap"), nullptr, nullptr, 0);
  ASSERT_GT(size, 0);
  std::vector<BYTE> driverDefault(size);
  auto* expected = reinterpret_cast<DEVMODEW*>(driverDefault.data());
  ASSERT_EQ(DocumentPropertiesW(nullptr, handle, const_cast<wchar_t*>(L"RawCap"), expected, nullptr, DM_OUT_BUFFER),
            IDOK);
  expected->dmCopies = 7;
  HostObject devMode = Changes(DM_COPIES);
  Host().Set<HostInteger>(devMode, "Copies", 7);
  for (int32_t mode : {2, 9}) EXPECT_TRUE(Change(devMode, mode)) << mode;
  // One recorded write per level, 2 and then 9, and both must equal the driver's default with
  // copies set to 7.
  EXPECT_THAT(setDevModes, ::testing::ElementsAre(DevModeSettings(expected), DevModeSettings(expected)));
  EXPECT_EQ(Host().LiveBlocks(), 1u) << "only the object's own record";
  Host().Drop(devMode);
}

TEST_F(PatchedPrinterRecords, UserLevelsRefuseADeviceModeWithoutOrientation) {
  editRecord = [](DWORD level, BYTE* record) {
    DEVMODEW* devMode = level == 2 ? reinterpret_cast<PRINTER_INFO_2W*>(record)->pDevMode
                                   : reinterpret_cast<PRINTER_INFO_8W*>(record)->pDevMode;
    // Clears the orientation bit at level 2 as well, so the successful change at the end of the
    // test shows that only levels 8 and 9 insist on it.
    if (devMode) devMode->dmFields &= ~DM_ORIENTATION;
  };
  // Gives the successful fetch an error that can be recognised later. Had the driver been asked
  // before the refusal, CountingDocumentProperties would have replaced it with
  // ERROR_BAD_DRIVER_LEVEL.
  errorAfterEdit = ERROR_INVALID_DATA;
  driverCalls = 0;
  countingPatch = &Host().PatchImport("winspool.drv", "DocumentPropertiesW",
                                      reinterpret_cast<void*>(&CountingDocumentProperties));
  HostObject devMode = Changes(DM_COPIES);
  Host().Set<HostInteger>(devMode, "Copies", 2);
  for (int32_t mode : {8, 9}) {
    EXPECT_FALSE(Change(devMode, mode)) << mode;
    // The refusal asks no driver and reports the error as the spooler left it.
    EXPECT_EQ(driverCalls, 0) << mode;
    EXPECT_EQ(Lasterror(printer_), ERROR_INVALID_DATA) << mode;
    EXPECT_EQ(LasterrorMessage(printer_), SystemText(ERROR_INVALID_DATA)) << mode;
  }
  EXPECT_TRUE(setDevModes.empty());
  EXPECT_TRUE(Change(devMode, 2));
  EXPECT_GT(driverCalls, 0);
  EXPECT_EQ(setDevModes.size(), 1u);
  Host().Drop(devMode);
}

// A driver whose device mode has grown beyond the one the spooler stored (Wine's never does):
// it writes its whole size into the buffer it is handed.
ImportPatch* growingPatch = nullptr;
LONG grownSize = 0;
std::vector<SIZE_T> targetRoom;

LONG WINAPI GrowingDocumentProperties(HWND window, HANDLE handle, LPWSTR device, PDEVMODEW out, PDEVMODEW in,
                                      DWORD mode) {
  auto real = growingPatch->OriginalAs<decltype(&DocumentPropertiesW)>();
  // The size query reports 64 bytes more than the real driver, so a buffer sized from the stored
  // device mode is too small for this answer. The reported size is remembered for the test's
  // comparison.
  if (mode == 0) return grownSize = real(window, handle, device, out, in, mode) + 64;
  // The room a write may use: the whole block when out is where a block starts, none inside one.
  targetRoom.push_back(GlobalSize(GlobalHandle(out)) * (GlobalHandle(out) == out));
  return real(window, handle, device, out, in, mode);
}

TEST_F(PatchedPrinterRecords, ChangeGivesADriverOfALargerSizeARecordOfThatSize) {
  targetRoom.clear();
  growingPatch = &Host().PatchImport("winspool.drv", "DocumentPropertiesW",
                                     reinterpret_cast<void*>(&GrowingDocumentProperties));
  HostObject devMode = Changes(DM_COPIES);
  Host().Set<HostInteger>(devMode, "Copies", 3);
  EXPECT_TRUE(Change(devMode, 2));
  ASSERT_EQ(targetRoom.size(), 1u);
  // Writing into the fetched printer record would count as room 0, and a block of the old size
  // would fall short of grownSize; both fail here.
  EXPECT_GE(targetRoom[0], static_cast<SIZE_T>(grownSize));
  ASSERT_EQ(setDevModes.size(), 1u);
  // Nothing was stored, since SetPrinterW is only recorded, so the queue still holds the settings
  // from before the change. With copies set to 3 they are what the merge should have produced.
  std::vector<BYTE> record = DirectRecord(L"RawCap", 2);
  DEVMODEW* expected = DevModeIn(record, 2);
  expected->dmCopies = 3;
  EXPECT_EQ(setDevModes[0], DevModeSettings(expected));
  EXPECT_EQ(Host().LiveBlocks(), 1u) << "only the object's own record";
  Host().Drop(devMode);
}

}  // namespace

namespace {

// A spooler that gives the record's size and then refuses the record itself.
BOOL WINAPI RecordRefusingGetPrinter(HANDLE handle, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed) {
  if (!buffer) return getPatch->OriginalAs<decltype(&GetPrinterW)>()(handle, level, buffer, size, needed);
  SetLastError(ERROR_ACCESS_DENIED);
  return FALSE;
}

// The fetch's second call failing and its block missing end each settings member alike: the
// spooler's code, or 8 (ERROR_NOT_ENOUGH_MEMORY) for the block, with the system's text.
TEST_F(PrinterSettings, PatchedFetchFailuresGiveTheirCodeInEveryMember) {
  HostObject devMode = Get(2);
  ASSERT_NE(devMode, nullptr);
  // Each entry returns true when its member reports failure, nil for the getter and False for the
  // other two, so one loop can check all three alike.
  const std::function<bool(int32_t)> members[] = {
      [this](int32_t mode) {
        HostObject got = Get(mode);
        Host().Drop(got);
        return got == nullptr;
      },
      [this, devMode](int32_t mode) { return !Set(devMode, mode); },
      [this, devMode](int32_t mode) { return !Change(devMode, mode); },
  };
  struct Failing {
    const char* what;
    bool refuseRecord;  // else: no native block for it
    DWORD code;
  };
  // The patch stays once made: the block is refused first.
  for (const Failing& f : {Failing{"no block", false, ERROR_NOT_ENOUGH_MEMORY},
                           Failing{"record refused", true, ERROR_ACCESS_DENIED}}) {
    SCOPED_TRACE(f.what);
    if (f.refuseRecord)
      getPatch = &Host().PatchImport("winspool.drv", "GetPrinterW", reinterpret_cast<void*>(&RecordRefusingGetPrinter));
    for (size_t m = 0; m < std::size(members); ++m) {
      for (int32_t mode : {2, 8, 9}) {
        SCOPED_TRACE(testing::Message() << "member " << m << ", mode " << mode);
        // With a limit of 0 the first native allocation already fails. The limit is lifted
        // straight after the member returns, before Lasterror and its message are read, so that it
        // affects the member alone.
        if (!f.refuseRecord) Host().LimitAllocations(0);
        EXPECT_TRUE(members[m](mode));
        Host().LimitAllocations(std::nullopt);
        EXPECT_EQ(Lasterror(printer_), static_cast<HostInteger>(f.code));
        EXPECT_EQ(LasterrorMessage(printer_), SystemText(f.code));
      }
    }
  }
  EXPECT_FALSE(Host().TakeException());
  Host().Drop(devMode);
}

}  // namespace
