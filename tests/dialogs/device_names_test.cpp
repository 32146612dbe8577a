// The device-names record as bytes: the layout handed to the dialogs, and reading one back
// that a dialog or a program made, within its size.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "dialogs/device_names.h"

using ::testing::Optional;

namespace {

// DeviceNamesSize answers in bytes and the vector counts 16-bit units, hence the halving.
// WriteDeviceNames gets no size, so the names must be ones that DeviceNamesSize accepts; for
// refused ones it gives 0 and the vector would have no room.
std::vector<char16_t> Record(std::u16string_view driver, std::u16string_view device,
                            std::u16string_view output, uint16_t flags) {
  size_t size = DeviceNamesSize(driver.size(), device.size(), output.size());
  std::vector<char16_t> units(size / 2);  // zero-filled, as the block is
  WriteDeviceNames(units.data(), driver, device, output, flags);
  return units;
}

// Offsets count units, not bytes. Four header words and one zero unit put the driver at 5, the
// device at 5 + 8 + 1 = 14 and the output at 14 + 9 + 1 = 24. Its zero is unit 29, and two more
// zero units make 32, or 64 bytes.
TEST(DeviceNames, LayOutEachNameBehindTheLastWithItsZeroUnit) {
  EXPECT_EQ(DeviceNamesSize(8, 9, 5), 64u);
  auto units = Record(u"winspool", u"PDFWriter", u"CUPS:", 1);
  ASSERT_EQ(units.size(), 32u);
  DeviceNamesHeader header;
  std::memcpy(&header, units.data(), sizeof header);
  EXPECT_EQ(header.driverOffset, 5);
  EXPECT_EQ(header.deviceOffset, 14);
  EXPECT_EQ(header.outputOffset, 24);
  EXPECT_EQ(header.defaultFlags, 1);
  EXPECT_EQ(units[4], 0);
  // Each string is built from a bare pointer and runs to the next zero, so these lines also check
  // that every name is ended.
  EXPECT_EQ(std::u16string(units.data() + 5), u"winspool");
  EXPECT_EQ(std::u16string(units.data() + 14), u"PDFWriter");
  EXPECT_EQ(std::u16string(units.data() + 24), u"CUPS:");
  EXPECT_EQ(units[29], 0);
  EXPECT_EQ(units[30], 0);
  EXPECT_EQ(units[31], 0);
}

// The offsets are 5, 6 and 7, and the size is 5 + 3 + 2 = 10 units. An empty name reads back as
// present but empty, which differs from a missing one.
TEST(DeviceNames, EmptyNamesStillGetTheirOwnOffsets) {
  EXPECT_EQ(DeviceNamesSize(0, 0, 0), 20u);
  auto units = Record(u"", u"", u"", 0);
  auto texts = ReadDeviceNames(units.data(), units.size() * 2);
  ASSERT_TRUE(texts);
  EXPECT_THAT(texts->driver, Optional(std::u16string_view()));
  EXPECT_THAT(texts->device, Optional(std::u16string_view()));
  EXPECT_THAT(texts->output, Optional(std::u16string_view()));
}

TEST(DeviceNames, ReadBackWhatWasLaidOut) {
  // The flags have their top bit set, so reading them as a signed word would not give 0x8001 back.
  auto units = Record(u"winspool", u"PDFWriter", u"CUPS:", 0x8001);
  auto texts = ReadDeviceNames(units.data(), units.size() * 2);
  ASSERT_TRUE(texts);
  EXPECT_THAT(texts->driver, Optional(std::u16string_view(u"winspool")));
  EXPECT_THAT(texts->device, Optional(std::u16string_view(u"PDFWriter")));
  EXPECT_THAT(texts->output, Optional(std::u16string_view(u"CUPS:")));
  EXPECT_EQ(texts->flags, 0x8001);
}

// Only the offsets are limited, not the length of the last name: 7 + 0xFFF7 + 1 is 0xFFFF and
// still fits, even with 100000 units of output.
TEST(DeviceNames, RefuseNamesWhoseOffsetsWouldNotFitSixteenBits) {
  // The output name starts at 5 + driver + 1 + device + 1 units.
  EXPECT_NE(DeviceNamesSize(0xFFFF - 8, 1, 100000), 0u);
  // One unit more makes the output offset 0x10000, and a size of 0 is the refusal.
  EXPECT_EQ(DeviceNamesSize(0xFFFF - 7, 1, 0), 0u);
  EXPECT_EQ(DeviceNamesSize(1, 0xFFFF - 7, 0), 0u);
  // Added up in size_t, these lengths wrap round to an offset of 5, which looks valid, so the
  // lengths must be checked before the sum is trusted.
  EXPECT_EQ(DeviceNamesSize(SIZE_MAX / 2, SIZE_MAX / 2, 0), 0u);
}

struct ForeignCase {
  const char* what;
  std::vector<uint16_t> units;  // the record as another program left it
  size_t bytes;                 // the size the block claims
  std::optional<std::u16string> driver, device, output;
};

class ForeignDeviceNames : public ::testing::TestWithParam<ForeignCase> {};

// A bad offset costs only its own name; the other names and the flags, the fourth word, are still
// read.
TEST_P(ForeignDeviceNames, AreReadOnlyWithinTheirBlock) {
  const ForeignCase& c = GetParam();
  auto texts = ReadDeviceNames(c.units.data(), c.bytes);
  ASSERT_TRUE(texts);
  // The names come back as views into the units, so they are copied into strings of the type the
  // case holds, with a missing name staying missing.
  auto own = [](std::optional<std::u16string_view> v) {
    return v ? std::optional<std::u16string>(std::u16string(*v)) : std::nullopt;
  };
  EXPECT_EQ(own(texts->driver), c.driver);
  EXPECT_EQ(own(texts->device), c.device);
  EXPECT_EQ(own(texts->output), c.output);
  EXPECT_EQ(texts->flags, c.units[3]);
}

// The block's size sets the limit, not the vector's. In 16 bytes there are 8 units, so offset 8 is
// already outside although an x stands there. Of 21 bytes only 10 whole units count, which leaves
// out the t.
INSTANTIATE_TEST_SUITE_P(
    Cases, ForeignDeviceNames,
    ::testing::Values(
        // As Wine's Print dialog lays it out: the driver right after the four words.
        ForeignCase{"dialog", {4, 6, 8, 1, 'd', 0, 'p', 0, 'o', 0}, 20, u"d", u"p", u"o"},
        ForeignCase{"offset 0 is no name", {0, 4, 0, 0, 'p', 0}, 12, std::nullopt, u"p",
                    std::nullopt},
        ForeignCase{"offset past the block", {4, 6, 900, 0, 'd', 0, 'p', 0}, 16, u"d", u"p",
                    std::nullopt},
        ForeignCase{"offset at the block's end", {4, 6, 8, 0, 'd', 0, 'p', 0, 'x', 0}, 16, u"d",
                    u"p", std::nullopt},
        ForeignCase{"last name without its zero", {4, 6, 8, 0, 'd', 0, 'p', 0, 'o', 'u'}, 20,
                    u"d", u"p", u"ou"},
        ForeignCase{"odd size", {4, 6, 8, 0, 'd', 0, 'p', 0, 'o', 'u', 't'}, 21, u"d", u"p",
                    u"ou"}),
    [](const auto& info) {
      // Test names in GoogleTest may not hold spaces or punctuation, so only letters and digits
      // are kept: "odd size" becomes "oddsize". The descriptions must still differ once stripped.
      std::string name;
      for (const char* c = info.param.what; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
      return name;
    });

// With exactly 8 bytes there is a record, though its offsets of 4 all point at the block's end and
// so yield no names.
TEST(DeviceNames, ARecordShorterThanItsFourWordsIsNone) {
  uint16_t words[4] = {4, 4, 4, 1};
  for (size_t size : {0u, 1u, 7u}) EXPECT_FALSE(ReadDeviceNames(words, size)) << size;
  EXPECT_TRUE(ReadDeviceNames(words, 8));
}

}  // namespace
