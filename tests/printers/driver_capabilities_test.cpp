// What Wine's driver cannot produce, patched in place of DeviceCapabilitiesW: names that fill
// their slot or have junk behind their terminator, -1 with and without an error, lists whose
// lengths disagree, and a driver that returns more than it counted. Every case must leave the
// host's references and native blocks balanced, as the fixture checks.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "support/capabilities_test.h"
#include "support/members.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

constexpr size_t kBinSlot = 24, kPaperSlot = 64;

// One patched answer: the count a size query gets, and what a call with a buffer gets.
struct Answer {
  LONG counted = -1;
  LONG returned = -1;
  std::vector<BYTE> entries;  // written to the buffer
  DWORD error = 0;            // set with -1
};

struct PatchedDriver {
  std::map<WORD, Answer> answers;
  std::vector<std::wstring> devices, ports;
  std::vector<bool> withDevMode;
  std::vector<std::pair<WORD, bool>> calls;  // capability, with a buffer
  decltype(&DeviceCapabilitiesW) wine = nullptr;
};
PatchedDriver* driver = nullptr;

int WINAPI PatchedDeviceCapabilities(LPCWSTR device, LPCWSTR port, WORD capability, LPWSTR output,
                                     const DEVMODEW* devMode) {
  driver->devices.push_back(device ? device : L"(null)");
  driver->ports.push_back(port ? port : L"(null)");
  driver->withDevMode.push_back(devMode != nullptr);
  driver->calls.push_back({capability, output != nullptr});
  auto it = driver->answers.find(capability);
  if (it == driver->answers.end()) return driver->wine(device, port, capability, output, devMode);
  const Answer& a = it->second;
  if (!output) {
    if (a.counted == -1) SetLastError(a.error);
    return a.counted;
  }
  if (a.returned == -1) {
    SetLastError(a.error);
    return -1;
  }
  std::memcpy(output, a.entries.data(), a.entries.size());
  return a.returned;
}

// Names in slots of width units, each written as given (a full slot has no terminator) and
// the rest of each slot filled with junk behind one zero.
std::vector<BYTE> Slots(const std::vector<std::u16string>& names, size_t width) {
  std::vector<char16_t> units;
  for (const std::u16string& name : names) {
    std::u16string slot = name.substr(0, width);
    if (slot.size() < width) slot += u'\0';
    while (slot.size() < width) slot += u'#';
    units.insert(units.end(), slot.begin(), slot.end());
  }
  std::vector<BYTE> bytes(units.size() * 2);
  std::memcpy(bytes.data(), units.data(), bytes.size());
  return bytes;
}
template <typename T>
std::vector<BYTE> Entries(const std::vector<T>& values) {
  std::vector<BYTE> bytes(values.size() * sizeof(T));
  std::memcpy(bytes.data(), values.data(), bytes.size());
  return bytes;
}
Answer Listing(std::vector<BYTE> entries, size_t entrySize) {
  const LONG n = static_cast<LONG>(entries.size() / entrySize);
  return {n, n, std::move(entries)};
}

class PatchedCapabilities : public CapabilitiesTest {
 protected:
  void SetUp() override {
    CapabilitiesTest::SetUp();
    Patch();
  }
  void Patch() {
    driver = &patched_;
    ImportPatch& patch = Host().PatchImport("winspool.drv", "DeviceCapabilitiesW",
                                            reinterpret_cast<void*>(&PatchedDeviceCapabilities));
    ASSERT_TRUE(patch.Active());
    patched_.wine = patch.OriginalAs<decltype(&DeviceCapabilitiesW)>();
  }
  void TearDown() override {
    driver = nullptr;
    CapabilitiesTest::TearDown();
  }
  // The capabilities of the capture queue with the answers patched so far.
  HostObject Caps(HostObject devMode = nullptr) {
    HostObject caps = NewCapabilities("RawCap", devMode);
    EXPECT_NE(caps, nullptr);
    return caps;
  }
  PatchedDriver patched_;
};

TEST_F(PatchedCapabilities, NamesAreReadWithinTheirSlotUpToTheFirstZero) {
  const std::u16string fullBin(kBinSlot, u'B'), fullPaper(kPaperSlot, u'P');
  patched_.answers[DC_BINS] = Listing(Entries<WORD>({256, 257, 258}), 2);
  patched_.answers[DC_BINNAMES] = Listing(Slots({fullBin, u"Tray 2", u""}, kBinSlot), kBinSlot * 2);
  patched_.answers[DC_PAPERS] = Listing(Entries<WORD>({9, 11}), 2);
  patched_.answers[DC_PAPERNAMES] = Listing(Slots({u"A4", fullPaper}, kPaperSlot), kPaperSlot * 2);
  patched_.answers[DC_PAPERSIZE] = Listing(Entries<POINT>({{2100, 2970}, {1480, 2100}}), sizeof(POINT));
  HostObject caps = Caps();
  EXPECT_THAT(Bins(caps), ElementsAre(NamedId{256, std::string(kBinSlot, 'B')}, NamedId{257, "Tray 2"}, NamedId{258, ""}));
  EXPECT_THAT(Papers(caps), ElementsAre(Paper{9, "A4", 2100, 2970}, Paper{11, std::string(kPaperSlot, 'P'), 1480, 2100}));
  EXPECT_EQ(Find(caps, "FindBin", "tray 2"), 257);
  EXPECT_EQ(Find(caps, "FindBin", std::string(kBinSlot, 'b')), 256);
  EXPECT_EQ(Find(caps, "FindBin", "Tray 2#"), -1);  // the junk behind the zero is no part of the name
  EXPECT_EQ(Integer(caps, "Lasterror"), 0);
  Host().Drop(caps);
}

TEST_F(PatchedCapabilities, MinusOneGivesEmptyListsAndNoAndTheErrorWhenWindowsGivesOne) {
  for (DWORD error : {DWORD{0}, DWORD{ERROR_NOT_SUPPORTED}}) {
    SCOPED_TRACE(error);
    patched_.answers.clear();
    for (WORD c : {DC_BINS, DC_PAPERS, DC_ENUMRESOLUTIONS, DC_MEDIATYPES, DC_DUPLEX, DC_COLORDEVICE, DC_COLLATE,
                   DC_STAPLE, DC_COPIES, DC_ORIENTATION, DC_MINEXTENT, DC_MAXEXTENT, DC_FIELDS, DC_DRIVER})
      patched_.answers[c] = Answer{-1, -1, {}, error};
    patched_.calls.clear();
    HostObject caps = Caps();
    EXPECT_EQ(Integer(caps, "Lasterror"), static_cast<HostInteger>(error));
    for (const char* b : {"CanDuplex", "CanColor", "CanCollate", "CanStaple"}) EXPECT_FALSE(Boolean(caps, b)) << b;
    for (const char* n : {"MaxCopies", "LandscapeAngle", "MinWidth", "MinHeight", "MaxWidth", "MaxHeight",
                          "FieldsSupported", "DriverVersion"})
      EXPECT_EQ(Integer(caps, n), 0) << n;
    EXPECT_THAT(Bins(caps), IsEmpty());
    EXPECT_EQ(Integer(caps, "Lasterror"), static_cast<HostInteger>(error));
    EXPECT_THAT(Papers(caps), IsEmpty());
    EXPECT_THAT(Resolutions(caps), IsEmpty());
    EXPECT_THAT(MediaTypes(caps), IsEmpty());
    EXPECT_EQ(Find(caps, "FindPaper", "A4"), -1);
    // No buffer was sized from -1: every list stopped at its size query.
    for (const auto& [capability, withBuffer] : patched_.calls)
      if (patched_.answers.count(capability)) {
        EXPECT_FALSE(withBuffer) << capability;
      }
    Host().Drop(caps);
  }
}

// Questions that fail with different codes, in the order they are asked: the first code is the
// object's, neither a later one nor a later -1 without a code.
TEST_F(PatchedCapabilities, TwoQuestionsFailingWithDifferentCodesLeaveTheFirstCode) {
  struct Case {
    const char* name;
    const char* list;  // the list method that asks; the constructor when null
    std::vector<std::pair<WORD, Answer>> answers;
    DWORD first;
  };
  const Case cases[] = {
      {"two numbers", nullptr,
       {{DC_DUPLEX, Answer{-1, -1, {}, ERROR_NOT_SUPPORTED}}, {DC_COPIES, Answer{-1, -1, {}, ERROR_INVALID_PARAMETER}}},
       ERROR_NOT_SUPPORTED},
      {"a -1 without a code before and after", nullptr,
       {{DC_COLORDEVICE, Answer{-1, -1, {}, 0}},
        {DC_COLLATE, Answer{-1, -1, {}, ERROR_INVALID_PARAMETER}},
        {DC_FIELDS, Answer{-1, -1, {}, ERROR_ACCESS_DENIED}},
        {DC_DRIVER, Answer{-1, -1, {}, 0}}},
       ERROR_INVALID_PARAMETER},
      {"the IDs' size query, then the names'", member::capabilities::Bins,
       {{DC_BINS, Answer{-1, -1, {}, ERROR_INVALID_DATA}}, {DC_BINNAMES, Answer{-1, -1, {}, ERROR_NOT_SUPPORTED}}},
       ERROR_INVALID_DATA},
      {"the IDs' second call, then the names'", member::capabilities::Papers,
       {{DC_PAPERS, Answer{2, -1, {}, ERROR_GEN_FAILURE}}, {DC_PAPERNAMES, Answer{-1, -1, {}, ERROR_NOT_SUPPORTED}},
        {DC_PAPERSIZE, Answer{-1, -1, {}, ERROR_INVALID_DATA}}},
       ERROR_GEN_FAILURE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    patched_.answers.clear();
    for (const auto& [capability, answer] : c.answers) patched_.answers[capability] = answer;
    HostObject caps = Caps();
    if (c.list) Host().Drop(Host().Call<HostArray>(caps, c.list));
    EXPECT_EQ(Integer(caps, "Lasterror"), static_cast<HostInteger>(c.first));
    Host().Drop(caps);
  }
}

TEST_F(PatchedCapabilities, ListsWhoseLengthsDisagreeKeepTheShorterAndSaySo) {
  SetEnvironmentVariableA("ZRQDEBUG", "1");
  Start();
  SetEnvironmentVariableA("ZRQDEBUG", nullptr);
  Patch();  // again, on the fresh load
  patched_.answers[DC_BINS] = Listing(Entries<WORD>({256, 257, 258}), 2);
  patched_.answers[DC_BINNAMES] = Listing(Slots({u"Upper", u"Lower"}, kBinSlot), kBinSlot * 2);
  patched_.answers[DC_MEDIATYPES] = Listing(Entries<DWORD>({1}), 4);
  patched_.answers[DC_MEDIATYPENAMES] = Listing(Slots({u"Plain", u"Glossy"}, kPaperSlot), kPaperSlot * 2);
  HostObject caps = Caps();
  Host().ClearDebugLines();
  EXPECT_THAT(Bins(caps), ElementsAre(NamedId{256, "Upper"}, NamedId{257, "Lower"}));
  EXPECT_THAT(MediaTypes(caps), ElementsAre(NamedId{1, "Plain"}));
  std::string lines;
  for (const std::string& line : Host().DebugLines()) lines += line + "\n";
  EXPECT_NE(lines.find("Bins: the driver lists 3 IDs and 2 names; 2 kept"), std::string::npos) << lines;
  EXPECT_NE(lines.find("MediaTypes: the driver lists 1 IDs and 2 names; 1 kept"), std::string::npos) << lines;
  Host().Drop(caps);
}

TEST_F(PatchedCapabilities, ADriverThatReturnsMoreThanItCountedWritesIntoRoomThatIsThere) {
  // Counted 2, then 5 written and returned: the buffer had room, and all five are read.
  Answer bins = Listing(Entries<WORD>({256, 257, 258, 259, 260}), 2);
  bins.counted = 2;
  Answer names = Listing(Slots({u"1", u"2", u"3", u"4", u"5"}, kBinSlot), kBinSlot * 2);
  names.counted = 2;
  patched_.answers[DC_BINS] = bins;
  patched_.answers[DC_BINNAMES] = names;
  HostObject caps = Caps();
  const size_t allocations = Host().AllocationSizes().size();
  std::vector<NamedId> listed = Bins(caps);
  ASSERT_EQ(listed.size(), 5u);
  EXPECT_EQ(listed.back(), (NamedId{260, "5"}));
  // Each buffer was sized from the count, with room.
  std::vector<size_t> sizes(Host().AllocationSizes().begin() + allocations, Host().AllocationSizes().end());
  EXPECT_THAT(sizes, ::testing::Contains(::testing::Gt(5 * 2)));
  EXPECT_THAT(sizes, ::testing::Contains(::testing::Gt(5 * kBinSlot * 2)));
  // One that claims far more than the room it was given is read no further than the room.
  bins.returned = 100000;
  patched_.answers[DC_BINS] = bins;
  names.returned = 100000;
  patched_.answers[DC_BINNAMES] = names;
  listed = Bins(caps);
  EXPECT_GE(listed.size(), 5u);
  EXPECT_LT(listed.size(), 100u);
  Host().Drop(caps);
}

TEST_F(PatchedCapabilities, TheDriverIsAskedWithThePrintersOwnPortAndTheDeviceMode) {
  HostObject printer = NewPrinter("RawCap");
  HostObject dm = Host().Call<HostObject>(printer, member::printer::GetPrinterSettings);
  ASSERT_NE(dm, nullptr);
  for (HostObject given : {HostObject{nullptr}, dm}) {
    patched_.ports.clear();
    patched_.devices.clear();
    patched_.withDevMode.clear();
    HostObject caps = Host().Call<HostObject>(printer, kPrinterCapabilities, given);
    HostObject made = Caps(given);
    Bins(caps);
    Papers(made);
    ASSERT_FALSE(patched_.ports.empty());
    for (size_t i = 0; i < patched_.ports.size(); ++i) {
      EXPECT_EQ(patched_.ports[i], L"CUPS:RawCap");
      EXPECT_EQ(patched_.devices[i], L"RawCap");
      EXPECT_EQ(patched_.withDevMode[i], given != nullptr);
    }
    Host().Drop(made);
    Host().Drop(caps);
  }
  Host().Drop(dm);
  Host().Drop(printer);
}

}  // namespace
