// The setup text format: writing, finding the device mode in it, and replacing it.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "devmode/setup_text.h"
#include "support/setup_lines.h"
#include "support/setup_text_passes.h"

namespace {

using namespace std::string_literals;

// A record with the bytes a text scan would trip over: a zero, CR and LF.
const std::string kRecord = "R\0\r\nX"s;

// The switch to wide device modes lies between 2016.99 and 2017.0, and a version of 0.0 counts as
// narrow. The rest compares whole texts, so that a changed line end or a missing line shows as
// well as a wrong number.
TEST(SetupText, ShortFormByteForByteOnBothHosts) {
  EXPECT_TRUE(EmbedsWideDevMode(2017.0));
  EXPECT_TRUE(EmbedsWideDevMode(2021.03));
  EXPECT_FALSE(EmbedsWideDevMode(2016.99));
  EXPECT_FALSE(EmbedsWideDevMode(0.0));

  // The flag passed to DefaultSetupNumbers decides the resolution in the text: 96 when true, 72
  // when false. The record goes in raw, so its zero byte, CR and LF must come out unescaped and
  // uncut.
  EXPECT_EQ(WrittenSetupText(DefaultSetupNumbers(2500, true), kRecord, ""),
            SetupLines("96", 2500) + SetupRecordLines(kRecord, ""));
  EXPECT_EQ(WrittenSetupText(DefaultSetupNumbers(-7, false), kRecord, "PDF"),
            SetupLines("72", -7) + SetupRecordLines(kRecord, "PDF"));
}

// The four resolutions all differ, so swapping any two of them would change the text. Line order
// is part of the format here, since one long string is compared.
TEST(SetupText, LongFormWritesEveryNumberInItsLine) {
  SetupNumbers numbers{300, 301, 600, 601, -5, 2500, 2500, 2500};
  // The lowest int32_t is built by subtraction because the literal 2147483648 does not fit an int
  // before the minus is applied. Together with the highest value below, it shows that the full
  // range is written without wrapping.
  numbers.minMarginRight = -2147483647 - 1;
  numbers.pageSetupFlags = 2147483647;
  EXPECT_EQ(WrittenSetupText(numbers, kRecord, "A"),
            "DoNotAlterThis=SetupString.2\r\n"
            "ActualHorizontalResolution=300\r\nActualVerticalResolution=301\r\n"
            "MaxHorizontalResolution=600\r\nMaxVerticalResolution=601\r\n"
            "MarginLeft=-5\r\nMarginRight=2500\r\nMarginTop=2500\r\nMarginBottom=2500\r\n"
            "MinMarginLeft=0\r\nMinMarginRight=-2147483648\r\nMinMarginTop=0\r\n"
            "MinMarginBottom=0\r\nPageSetupFlags=2147483647\r\n" +
                SetupRecordLines(kRecord, "A"));
}

// The size comes from the size line, 5 for kRecord, and not from looking for an end mark in the
// bytes.
TEST(SetupText, WrittenRecordIsFoundAgain) {
  std::string text = WrittenSetupText(DefaultSetupNumbers(2500, true), kRecord, "PDF");
  auto found = FindSetupRecord(text);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->size, 5);
  EXPECT_EQ(found->bytes.substr(0, 5), kRecord);
  // The 19 is the length of the key with its equals sign. Equal pointers show that the result is a
  // view into the text and no copy, so the text must outlive it.
  EXPECT_EQ(found->bytes.data(), text.data() + text.find("DevModeStructurePS=") + 19);
}

TEST(SetupText, FindsNoRecordInBadTexts) {
  struct Case {
    const char* what;
    // A std::string rather than a char pointer, so that the cases written with the s suffix keep
    // what follows their zero byte.
    std::string text;
  };
  // A size has to be above zero and both keys have to stand before the first zero byte; otherwise
  // there is no record, even when its bytes are plainly there.
  const Case cases[] = {
      {"size 0", "DevModeStructureSizePS=0\r\nDevModeStructurePS=abc"},
      {"negative size", "DevModeStructureSizePS=-3\r\nDevModeStructurePS=abc"},
      {"no digits", "DevModeStructureSizePS=x3\r\nDevModeStructurePS=abc"},
      {"no size key", "DevModeStructurePS=abc"},
      {"no record key", "DevModeStructureSizePS=3\r\n"},
      {"keys behind a zero byte", "A=1\0DevModeStructureSizePS=3\r\nDevModeStructurePS=abc"s},
      {"record key behind a zero byte", "DevModeStructureSizePS=3\r\n\0DevModeStructurePS=abc"s},
      {"empty", ""},
  };
  for (const auto& c : cases) EXPECT_FALSE(FindSetupRecord(c.text)) << c.what;
}

// The scan skips leading white space, even across a line end, accepts a plus sign and stops at the
// first character that is no digit.
TEST(SetupText, SizeIsScannedAsDecimal) {
  struct Case {
    const char* size;
    int32_t expected;
  };
  // Too large a number is held at the int32_t maximum: 99999999999 gives 2147483647, where cutting
  // it to 32 bits would give 1215752191.
  const Case cases[] = {{"12", 12},         {" \t\r\n12", 12},     {"+12", 12},
                        {"12abc", 12},      {"007", 7},            {"99999999999", 2147483647},
                        {"2147483647", 2147483647}};
  for (const auto& c : cases) {
    const std::string text = "DevModeStructureSizePS="s + c.size + "\r\nDevModeStructurePS=ab";
    auto found = FindSetupRecord(text);
    ASSERT_TRUE(found) << c.size;
    EXPECT_EQ(found->size, c.expected) << c.size;
    // A size line may promise more than follows: the bytes are what is there.
    EXPECT_EQ(found->bytes, "ab") << c.size;
  }
  // A number far below the int32_t range must stay negative and be refused, not turn into a
  // positive size.
  EXPECT_FALSE(FindSetupRecord("DevModeStructureSizePS=-99999999999\r\nDevModeStructurePS=ab"));
}

TEST(SetupText, ReplacingKeepsWhatComesBeforeAndTheOutputLine) {
  const std::string prefix = "DoNotAlterThis=SetupString.2\r\nMarginLeft=-1\r\nodd line \xff\n";
  // The record is 23 bytes long. The search for the output line has to start behind all of them;
  // from the record's start it would stop at the inner key and carry old record bytes into the new
  // text.
  const std::string oldRecord = "old\0OutputName=inside\r\n"s;  // an output key inside the record
  const std::string old =
      prefix + SetupRecordLines(oldRecord, "Old") + "Junk=1\r\nOutputName=C:\\out\\a.pdf\r\n";

  // The junk line between the old record and the output line is dropped, while the prefix survives
  // byte for byte, with its 0xFF and its bare LF.
  auto replaced = ReplacedSetupText(old, kRecord, "New");
  ASSERT_TRUE(replaced);
  EXPECT_EQ(*replaced, prefix + SetupRecordLines(kRecord, "New") + "OutputName=C:\\out\\a.pdf\r\n");

  // Without an output line behind the old record nothing behind it remains.
  const std::string noOutput = prefix + SetupRecordLines(oldRecord, "Old") + "Other=1\r\n";
  EXPECT_EQ(ReplacedSetupText(noOutput, kRecord, ""), prefix + SetupRecordLines(kRecord, ""));

  // The output line is copied up to the text's next zero byte.
  const std::string zeroInOutput = prefix + SetupRecordLines("r", "") + "OutputName=x\0y"s;
  EXPECT_EQ(ReplacedSetupText(zeroInOutput, "s", ""), prefix + SetupRecordLines("s", "") + "OutputName=x");
}

// A refused replacement gives an empty optional and no partly changed text, whether the size key
// is missing or its size is 0.
TEST(SetupText, ReplacingNeedsARecordBehindTheSizeKey) {
  EXPECT_FALSE(ReplacedSetupText("MarginLeft=1\r\n", kRecord, ""));
  EXPECT_FALSE(ReplacedSetupText("DevModeStructureSizePS=0\r\nDevModeStructurePS=\r\n", kRecord, ""));
  // Reading finds a record key before the size key; replacing does not.
  const std::string recordFirst = "DevModeStructurePS=abc\r\nDevModeStructureSizePS=3\r\n";
  EXPECT_TRUE(FindSetupRecord(recordFirst));
  EXPECT_FALSE(ReplacedSetupText(recordFirst, kRecord, ""));
}

// With 500 bytes promised, the output line counts as part of the old record, so it goes too and
// the text ends with the new record's lines.
TEST(SetupText, ReplacingASizeThatPromisesMoreThanFollows) {
  const std::string text = "A=1\r\nDevModeStructureSizePS=500\r\nDevModeStructurePS=short\r\n"
                           "OutputName=file\r\n";
  EXPECT_EQ(ReplacedSetupText(text, kRecord, "N"), "A=1\r\n" + SetupRecordLines(kRecord, "N"));
}

}  // namespace
