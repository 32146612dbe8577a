// The setup string members of WindowsDeviceModeZRQ from a host program, on hosts that embed
// the DEVMODEW record and on older ones that embed its ANSI form.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "support/device_mode_test.h"
#include "support/heap_refused.h"
#include "support/setup_lines.h"

using namespace std::string_literals;
using ::testing::StartsWith;

namespace {

class SetupString : public DeviceModeProgram, public ::testing::WithParamInterface<double> {
 protected:
  void SetUp() override { Load(GetParam()); }
  bool NewHost() const { return GetParam() >= 2017.0; }

  // A device mode with names, settings and driver data.
  HostObject FilledDeviceMode() {
    HostObject d = NewDeviceMode();
    SetName(d, "DeviceName", "PDF");
    SetName(d, "FormName", "A4");
    Host().Set<HostInteger>(d, "Orientation", 2);
    Host().Set<HostInteger>(d, "PaperSize", 9);
    Host().Set<HostInteger>(d, "Copies", 3);
    Host().Set<HostInteger>(d, "Fields", 0x10103);
    return d;
  }
  std::optional<std::string> Setup(HostObject d, int32_t margin = 2500) {
    return TakeString(Host().Call<HostString>(d, kSetupString, margin));
  }
  HostObject FromSetup(std::string_view text) {
    HostString s = Text(text);
    HostObject d = Host().CallShared<HostObject>(kDeviceMode, kFromSetupString, s);
    Host().Drop(s);
    return d;
  }
  std::optional<std::string> Apply(HostObject d, std::string_view text) {
    HostString s = Text(text);
    auto result = TakeString(Host().Call<HostString>(d, kApplyToSetupString, s));
    Host().Drop(s);
    return result;
  }
  // The record a setup string of this host embeds for d.
  std::string Embedded(HostObject d) { return RawData(d, NewHost()).value_or(""); }
};

TEST_P(SetupString, OfANewObjectByteForByte) {
  HostObject d = NewDeviceMode();
  auto text = Setup(d);
  ASSERT_TRUE(text);
  std::string record = NewHost() ? std::string(220, '\0') : std::string(156, '\0');
  if (NewHost()) record[68] = static_cast<char>(220);
  else record[36] = static_cast<char>(156);
  EXPECT_EQ(*text, SetupLines(NewHost() ? "96" : "72", 2500) + SetupRecordLines(record, ""));
  EXPECT_EQ(Setup(d, -1), SetupLines(NewHost() ? "96" : "72", -1) + SetupRecordLines(record, ""));
  EXPECT_EQ(Raised(), "");
  Host().Drop(d);
}

TEST_P(SetupString, IsHandedOverWithoutATextEncoding) {
  HostObject d = FilledDeviceMode();
  HostString text = Host().Call<HostString>(d, kSetupString, int32_t{2500});
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(Host().Values().LiveString(text, "test")->encoding, host_encoding::kUnknown);
  EXPECT_EQ(StringBytes(text), SetupLines(NewHost() ? "96" : "72", 2500) +
                                   SetupRecordLines(Embedded(d), "PDF"));
  Host().Drop(text);
  Host().Drop(d);
}

TEST_P(SetupString, LongFormTakesEveryNumberFromItsArgument) {
  HostObject d = FilledDeviceMode();
  auto text = TakeString(Host().Call<HostString>(d, kSetupStringLong, int32_t{300}, int32_t{300},
                                                 int32_t{600}, int32_t{600}, int32_t{-5}));
  ASSERT_TRUE(text);
  EXPECT_EQ(*text,
            "DoNotAlterThis=SetupString.2\r\n"
            "ActualHorizontalResolution=300\r\nActualVerticalResolution=300\r\n"
            "MaxHorizontalResolution=600\r\nMaxVerticalResolution=600\r\n"
            "MarginLeft=-5\r\nMarginRight=2500\r\nMarginTop=2500\r\nMarginBottom=2500\r\n"
            "MinMarginLeft=0\r\nMinMarginRight=0\r\nMinMarginTop=0\r\nMinMarginBottom=0\r\n"
            "PageSetupFlags=8\r\n" +
                SetupRecordLines(Embedded(d), "PDF"));
  text = TakeString(Host().Call<HostString>(d, kSetupStringLong, int32_t{1}, int32_t{2}, int32_t{3},
                                            int32_t{4}, int32_t{5}, int32_t{6}, int32_t{7},
                                            int32_t{8}, int32_t{9}, int32_t{10}, int32_t{11},
                                            int32_t{12}, int32_t{13}));
  ASSERT_TRUE(text);
  EXPECT_EQ(text->substr(0, text->find("DevModeStructureSizePS=")),
            "DoNotAlterThis=SetupString.2\r\n"
            "ActualHorizontalResolution=1\r\nActualVerticalResolution=2\r\n"
            "MaxHorizontalResolution=3\r\nMaxVerticalResolution=4\r\n"
            "MarginLeft=5\r\nMarginRight=6\r\nMarginTop=7\r\nMarginBottom=8\r\n"
            "MinMarginLeft=9\r\nMinMarginRight=10\r\nMinMarginTop=11\r\nMinMarginBottom=12\r\n"
            "PageSetupFlags=13\r\n");
  Host().Drop(d);
}

TEST_P(SetupString, ComesBackThroughFromSetupString) {
  HostObject d = FilledDeviceMode();
  // Driver data that holds the bytes a text reader would stop at.
  std::string record = RawData(d).value();
  WriteLE(record, 70, 2, 5);
  record += "\r\n\0\xff\r"s;
  HostObject block = Block(record);
  HostObject withDriverData = Host().CallShared<HostObject>(kDeviceMode, kFromRawDataBlock, block, HostBoolean{1});
  Host().Drop(block);
  Host().Drop(d);
  ASSERT_NE(withDriverData, nullptr);

  for (int32_t margin : {2500, 0}) {
    auto text = Setup(withDriverData, margin);
    ASSERT_TRUE(text);
    HostObject back = FromSetup(*text);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(RawData(back), record);
    EXPECT_EQ(Name(back, "DeviceName"), "PDF");
    Host().Drop(back);
  }
  EXPECT_EQ(Raised(), "");
  Host().Drop(withDriverData);
}

TEST_P(SetupString, FromSetupStringWithoutADeviceModeIsNil) {
  const std::string cases[] = {
      "DevModeStructureSizePS=0\r\nDevModeStructurePS=" + std::string(220, 'r'),
      "DevModeStructureSizePS=-220\r\nDevModeStructurePS=" + std::string(220, 'r'),
      "DevModeStructureSizePS=\r\nDevModeStructurePS=" + std::string(220, 'r'),
      "DevModeStructurePS=" + std::string(220, 'r'),
      "DevModeStructureSizePS=220\r\nDriverName=winspool\r\n",
      "MarginLeft=1\0DevModeStructureSizePS=220\r\nDevModeStructurePS="s + std::string(220, 'r'),
      "",
  };
  for (const auto& text : cases) {
    HostObject d = FromSetup(text);
    EXPECT_EQ(d, nullptr) << text.substr(0, 40);
    Host().Drop(d);
  }
  EXPECT_EQ(Host().CallShared<HostObject>(kDeviceMode, kFromSetupString, HostString{nullptr}), nullptr);
  EXPECT_EQ(Raised(), "");
}

// A size line that promises more bytes than follow: the device mode is made of the bytes
// that are there, and nothing behind the text is read.
TEST_P(SetupString, FromSetupStringOfACutRecordTakesWhatIsThere) {
  HostObject d = FilledDeviceMode();
  const std::string embedded = Embedded(d);
  const std::string whole = RawData(d).value();
  Host().Drop(d);
  const std::string head = "DevModeStructureSizePS=9999\r\nDevModeStructurePS=";

  HostObject full = FromSetup(head + embedded);
  ASSERT_NE(full, nullptr);
  EXPECT_EQ(RawData(full), whole);
  Host().Drop(full);

  // Only the fields up to dmFields (wide) or dmFields (ANSI) are there.
  size_t cut = NewHost() ? 76 : 44;
  HostObject part = FromSetup(head + embedded.substr(0, cut));
  ASSERT_NE(part, nullptr);
  std::string expected = whole.substr(0, 76) + std::string(220 - 76, '\0');
  EXPECT_EQ(RawData(part), expected);
  Host().Drop(part);

  HostObject tooShort = FromSetup(head + embedded.substr(0, NewHost() ? 71 : 39));
  EXPECT_EQ(tooShort, nullptr);
  Host().Drop(tooShort);
}

// A size line below the record's length: a newer host's reader copies only that many bytes
// (even fewer than hold the record's own lengths); an older host's reads the ANSI record by its
// own lengths.
TEST_P(SetupString, FromSetupStringOfASmallSizeLine) {
  HostObject d = FilledDeviceMode();
  const std::string embedded = Embedded(d);
  const std::string whole = RawData(d).value();
  Host().Drop(d);
  for (size_t size : {1u, 50u, 100u}) {
    SCOPED_TRACE(size);
    HostObject back = FromSetup("DevModeStructureSizePS=" + std::to_string(size) +
                                "\r\nDevModeStructurePS=" + embedded + "\r\nDriverName=winspool\r\n");
    ASSERT_NE(back, nullptr);
    std::string expected = whole;
    if (NewHost()) expected = whole.substr(0, size) + std::string(220 - size, '\0');
    EXPECT_EQ(RecordAt(back), expected);
    Host().Drop(back);
  }
  EXPECT_EQ(Raised(), "");
}

TEST_P(SetupString, ApplyKeepsTheLinesBeforeAndTheOutputName) {
  HostObject d = FilledDeviceMode();
  HostObject other = NewDeviceMode();
  SetName(other, "DeviceName", "RawCap");
  auto old = Setup(other, 1000);
  Host().Drop(other);
  ASSERT_TRUE(old);
  const std::string before = old->substr(0, old->find("DevModeStructureSizePS="));
  const std::string output = "OutputName=C:\\users\\me\\out put.pdf\r\n";
  const std::string mine = SetupRecordLines(Embedded(d), "PDF");

  EXPECT_EQ(Apply(d, *old + output), before + mine + output);
  EXPECT_EQ(Apply(d, *old), before + mine);
  EXPECT_EQ(Apply(d, *old + "Extra=1\r\n" + output), before + mine + output);
  // An output line inside the old lines before the size key stays where it is, and is not
  // copied again.
  EXPECT_EQ(Apply(d, output + *old), output + before + mine);
  EXPECT_EQ(Raised(), "");
  Host().Drop(d);
}

TEST_P(SetupString, ApplyOfNilIsTheSetupString) {
  HostObject d = FilledDeviceMode();
  auto applied = TakeString(Host().Call<HostString>(d, kApplyToSetupString, HostString{nullptr}));
  EXPECT_EQ(applied, Setup(d, 2500));
  Host().Drop(d);
}

// Whenever the given string comes back unchanged it is that very string, with one more
// reference (the host's counts catch a missing one).
TEST_P(SetupString, ApplyGivesBackAStringWithoutADeviceModeUnchanged) {
  HostObject d = FilledDeviceMode();
  HostObject empty = NewWithoutRecord();
  struct Case {
    const char* what;
    HostObject self;
    std::string text;
  };
  const Case cases[] = {
      {"no size key", d, "MarginLeft=1\r\nDevModeStructurePS=abc\r\n"},
      {"size 0", d, "DevModeStructureSizePS=0\r\nDevModeStructurePS=abc\r\n"},
      {"record key before the size key", d, "DevModeStructurePS=abc\r\nDevModeStructureSizePS=3\r\n"},
      {"keys behind a zero byte", d, "A=1\0DevModeStructureSizePS=3\r\nDevModeStructurePS=abc"s},
      {"object without a record", empty, "DevModeStructureSizePS=3\r\nDevModeStructurePS=abc\r\n"},
  };
  for (const auto& c : cases) {
    HostString given = Text(c.text);
    HostString result = Host().Call<HostString>(c.self, kApplyToSetupString, given);
    EXPECT_EQ(result, given) << c.what;
    EXPECT_EQ(Host().Values().RefCount(given), 2) << c.what;
    EXPECT_EQ(StringBytes(given), c.text) << c.what;
    Host().Drop(result);
    Host().Drop(given);
  }
  EXPECT_EQ(Raised(), "");
  Host().Drop(empty);
  Host().Drop(d);
}

TEST_P(SetupString, ApplyOfACutRecordKeepsNoOutputLine) {
  HostObject d = FilledDeviceMode();
  const std::string text = "A=1\r\nDevModeStructureSizePS=9999\r\nDevModeStructurePS=short\r\n"
                           "OutputName=file\r\n";
  EXPECT_EQ(Apply(d, text), "A=1\r\n" + SetupRecordLines(Embedded(d), "PDF"));
  Host().Drop(d);
}

TEST_P(SetupString, WithoutARecordTheWritersGiveNil) {
  HostObject d = NewWithoutRecord();
  EXPECT_EQ(Setup(d), std::nullopt);
  EXPECT_EQ(TakeString(Host().Call<HostString>(d, kSetupStringLong, int32_t{1}, int32_t{1},
                                               int32_t{1}, int32_t{1})),
            std::nullopt);
  EXPECT_EQ(TakeString(Host().Call<HostString>(d, kApplyToSetupString, HostString{nullptr})),
            std::nullopt);
  EXPECT_EQ(Raised(), "");
  Host().Drop(d);
}

// The C runtime's heap refused for ever from the first call: the writers must not need it.

TEST_P(SetupString, WithMallocFailingForEverTheWritersStillWork_PatchedMalloc) {
  HostObject d = FilledDeviceMode();
  const std::string given = "A=" + std::string(3000, 'a') +
                            "\r\nDevModeStructureSizePS=3\r\nDevModeStructurePS=abc\r\n";
  const auto expected = std::make_tuple(Setup(d), Apply(d, given));
  std::optional<std::string> written, applied;
  {
    HeapRefused heap(Host().Module());
    ASSERT_TRUE(heap.Active());
    written = Setup(d);
    applied = Apply(d, given);
  }
  EXPECT_EQ(Raised(), "");
  ASSERT_NE(written, std::nullopt);
  EXPECT_EQ(std::make_tuple(written, applied), expected);
  Host().Drop(d);
}

// The text's own block refused (the host's count of GlobalAlloc calls lets only the ANSI form's
// through): out of memory raised, nil written, the given string back unchanged.
TEST_P(SetupString, WithoutABlockForTheText_PatchedGlobalAlloc) {
  HostObject d = FilledDeviceMode();
  HostString given = Text("A=1\r\nDevModeStructureSizePS=3\r\nDevModeStructurePS=abc\r\n");
  Host().LimitAllocations(1);
  HostString written = Host().Call<HostString>(d, kSetupString, int32_t{2500});
  const std::string writing = Raised();
  Host().LimitAllocations(1);
  HostString applied = Host().Call<HostString>(d, kApplyToSetupString, given);
  const std::string applying = Raised();
  Host().LimitAllocations(std::nullopt);
  EXPECT_EQ(writing, "OutOfMemoryException: Failed to allocate memory.");
  EXPECT_EQ(applying, "OutOfMemoryException: Failed to allocate memory.");
  EXPECT_EQ(written, nullptr);
  EXPECT_EQ(applied, given) << "the given string, unchanged";
  Host().Drop(written);
  Host().Drop(applied);
  Host().Drop(given);
  Host().Drop(d);
}

// Wine always finds a few hundred bytes: the host's count of the plug-in's GlobalAlloc calls
// (an import patch) lets none succeed. Each conversion that needs a block gives its failure
// value and says the memory with an OutOfMemoryException, never as a text or data that holds no
// device mode.
TEST_P(SetupString, WithoutABlockEveryConversionRaisesOutOfMemory_PatchedGlobalAlloc) {
  HostObject d = FilledDeviceMode();
  const std::string record = RawData(d).value();
  const std::string text = Setup(d).value();
  HostString given = Text("DevModeStructureSizePS=3\r\nDevModeStructurePS=abc\r\n");
  HostObject block = Block(record);
  struct Said {
    const char* member;
    bool failureValue;
    std::string raised;
  };
  std::vector<Said> said;
  auto note = [&](const char* member, bool failureValue) { said.push_back({member, failureValue, Raised()}); };
  Host().LimitAllocations(0);
  note("SetupString", Setup(d) == std::nullopt);
  HostString applied = Host().Call<HostString>(d, kApplyToSetupString, given);
  note("ApplyToSetupString", applied == given);
  note("RawData(False)", RawData(d, false) == std::nullopt);
  HostObject copy = Host().CallShared<HostObject>(kDeviceMode, kFromRawDataBlock, block, HostBoolean{1});
  note("FromRawData", copy == nullptr);
  HostObject found = FromSetup(text);
  note("FromSetupString", found == nullptr);
  const auto wide = RawData(d, true);
  const std::string wideRaised = Raised();
  Host().LimitAllocations(std::nullopt);
  for (const Said& s : said) {
    EXPECT_TRUE(s.failureValue) << s.member;
    EXPECT_EQ(s.raised, "OutOfMemoryException: Failed to allocate memory.") << s.member;
  }
  EXPECT_EQ(wide, record) << "the wide form needs no block of the plug-in";
  EXPECT_EQ(wideRaised, "");
  for (HostObject o : {copy, found, block, d}) Host().Drop(o);
  for (HostString t : {applied, given}) Host().Drop(t);
}

// 2011.5 reads the registration records of SDK level 9.
INSTANTIATE_TEST_SUITE_P(Hosts, SetupString, ::testing::Values(kNewHost, 2017.0, kOldHost, 2011.5),
                         [](const auto& info) {
                           return info.param >= 2021.0   ? "New"
                                  : info.param >= 2017.0 ? "From2017"
                                  : info.param >= 2012.0 ? "Old"
                                                         : "Sdk9";
                         });

}  // namespace
