// The device mode record as bytes, checked against the Windows SDK's own DEVMODEW and DEVMODEA.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "devmode/devmode_layout.h"
#include "support/devmode_sdk_fields.h"

namespace {

TEST(DevModeLayout, IntegerFieldsAreTheSdkFieldsInPropertyOrder) {
  // The loop uses one index for both tables, so unequal lengths must end the test here.
  ASSERT_EQ(std::size(kSdkFields), kDevModeIntegerFieldCount);
  for (size_t i = 0; i < kDevModeIntegerFieldCount; ++i) {
    const auto& field = kDevModeIntegerFields[i];
    const auto& sdk = kSdkFields[i];
    // Names are compared pairwise, which makes the order of the table part of the check.
    EXPECT_STREQ(field.name, sdk.name);
    EXPECT_EQ(field.offset, sdk.offset) << sdk.name;
    // The SDK table counts bytes and the layout table bits: 2 bytes must be a width of 16.
    EXPECT_EQ(field.width, sdk.bytes * 8) << sdk.name;
    EXPECT_EQ(field.isSigned, sdk.isSigned) << sdk.name;
  }
}

TEST(DevModeLayout, PlacesAndRunsAreThoseOfTheSdk) {
  EXPECT_EQ(kWideDevModeSize, sizeof(DEVMODEW));
  EXPECT_EQ(kAnsiDevModeSize, sizeof(DEVMODEA));
  EXPECT_EQ(kWideDeviceNameAt, offsetof(DEVMODEW, dmDeviceName));
  EXPECT_EQ(kWideSizeAt, offsetof(DEVMODEW, dmSize));
  EXPECT_EQ(kWideDriverExtraAt, offsetof(DEVMODEW, dmDriverExtra));
  EXPECT_EQ(kWideFormNameAt, offsetof(DEVMODEW, dmFormName));
  EXPECT_EQ(kAnsiDeviceNameAt, offsetof(DEVMODEA, dmDeviceName));
  EXPECT_EQ(kAnsiSizeAt, offsetof(DEVMODEA, dmSize));
  EXPECT_EQ(kAnsiDriverExtraAt, offsetof(DEVMODEA, dmDriverExtra));
  EXPECT_EQ(kAnsiFormNameAt, offsetof(DEVMODEA, dmFormName));
  // The wide name takes 64 bytes, halved to 32 units; the ANSI name below has 32 bytes for the
  // same 32 units.
  EXPECT_EQ(sizeof(DEVMODEW::dmDeviceName) / 2, kDevModeNameUnits);
  EXPECT_EQ(sizeof(DEVMODEA::dmFormName), kDevModeNameUnits);

  // The first run is the 38 bytes between the names, which both forms hold alike: 64 up to 102 in
  // the wide record, 32 up to 70 in the ANSI one.
  const auto& first = kDevModeSharedRuns[0];
  EXPECT_EQ(first.wideAt, offsetof(DEVMODEW, dmSpecVersion));
  EXPECT_EQ(first.wideAt + first.length, offsetof(DEVMODEW, dmFormName));
  EXPECT_EQ(first.ansiAt, offsetof(DEVMODEA, dmSpecVersion));
  EXPECT_EQ(first.ansiAt + first.length, offsetof(DEVMODEA, dmFormName));
  // The second run goes from behind the form name to the end of the fixed part, 54 bytes: 166 up
  // to 220 wide, 102 up to 156 ANSI.
  const auto& second = kDevModeSharedRuns[1];
  EXPECT_EQ(second.wideAt, offsetof(DEVMODEW, dmLogPixels));
  EXPECT_EQ(second.wideAt + second.length, sizeof(DEVMODEW));
  EXPECT_EQ(second.ansiAt, offsetof(DEVMODEA, dmLogPixels));
  EXPECT_EQ(second.ansiAt + second.length, sizeof(DEVMODEA));
}

TEST(DevModeLayout, FieldsReadWithTheirWidthAndSignedness) {
  std::vector<uint8_t> record(kWideDevModeSize);
  for (const auto& field : kDevModeIntegerFields) {
    WriteDevModeField(record.data(), field, 0x7FFFFFFF);
    // A 16-bit field keeps the low half, 0xFFFF, which reads as -1 when signed and 65535 when not.
    int32_t expected = field.width == 32 ? 0x7FFFFFFF : field.isSigned ? -1 : 0xFFFF;
    EXPECT_EQ(ReadDevModeField(record.data(), field), expected) << field.name;
    WriteDevModeField(record.data(), field, -2);
    // Reading returns an int32_t, so a 32-bit field gives -2 back even if the SDK's type is
    // unsigned; an unsigned 16-bit one gives 65534.
    EXPECT_EQ(ReadDevModeField(record.data(), field), field.isSigned || field.width == 32 ? -2 : 0xFFFE)
        << field.name;
  }
}

TEST(DevModeLayout, NamesEndWithinTheirField) {
  char16_t field[kDevModeNameUnits];
  std::u16string forty(40, u'n');
  SetDevModeName(field, forty.data(), forty.size());
  // Forty units are cut to 31, which leaves the last of the 32 for the terminator.
  EXPECT_EQ(DevModeNameLength(field), 31u);
  EXPECT_EQ(field[31], u'\0');
  SetDevModeName(field, u"", 0);
  // Setting an empty name clears the whole field, so nothing of the earlier name stays behind a
  // terminator.
  for (char16_t unit : field) EXPECT_EQ(unit, u'\0');

  std::fill(std::begin(field), std::end(field), u'x');
  // A full field without a terminator counts as 32 units; the search stops at the field's end.
  EXPECT_EQ(DevModeNameLength(field), 32u);
  char ansi[kDevModeNameUnits];
  std::memset(ansi, 'x', sizeof ansi);
  EXPECT_EQ(AnsiDevModeNameLength(ansi), 32u);
  ansi[5] = 0;
  EXPECT_EQ(AnsiDevModeNameLength(ansi), 5u);
}

// A wide record whose every fixed byte and driver byte differs from its neighbours.
std::vector<uint8_t> PatternedWideRecord(uint16_t size, uint16_t extra) {
  std::vector<uint8_t> wide(size + extra);
  // Steps of 7 modulo 256 repeat only after 256 bytes, so in a record of 228 or 232 bytes a
  // misplaced pattern byte shows up.
  for (size_t i = 0; i < wide.size(); ++i) wide[i] = static_cast<uint8_t>(i * 7 + 1);
  // The real lengths are written after the pattern, which would otherwise overwrite them.
  std::memcpy(wide.data() + kWideSizeAt, &size, 2);
  std::memcpy(wide.data() + kWideDriverExtraAt, &extra, 2);
  return wide;
}

TEST(DevModeLayout, WideToAnsiMovesEveryFieldButTheNames) {
  auto wide = PatternedWideRecord(224, 8);  // a dmSize beyond the SDK's: driver data starts there
  const auto* w = reinterpret_cast<const DEVMODEW*>(wide.data());
  std::vector<uint8_t> ansi(kAnsiDevModeSize + 8);
  MoveWideToAnsi(wide.data(), wide.size(), ansi.data());
  const auto* a = reinterpret_cast<const DEVMODEA*>(ansi.data());
  // The ANSI record gets its own fixed size, not the 224 of the source.
  EXPECT_EQ(a->dmSize, 156);
  EXPECT_EQ(a->dmDriverExtra, 8);
  EXPECT_EQ(a->dmSpecVersion, w->dmSpecVersion);
  EXPECT_EQ(a->dmFields, w->dmFields);
  EXPECT_EQ(a->dmOrientation, w->dmOrientation);
  EXPECT_EQ(a->dmCollate, w->dmCollate);
  EXPECT_EQ(a->dmLogPixels, w->dmLogPixels);
  EXPECT_EQ(a->dmNup, w->dmNup);
  EXPECT_EQ(a->dmPanningHeight, w->dmPanningHeight);
  // Driver data is found by the source's dmSize, at 224, and lands at 156, right behind the ANSI
  // fixed part.
  EXPECT_EQ(std::memcmp(ansi.data() + 156, wide.data() + 224, 8), 0);
  // The move leaves the names alone, so they keep the zeros the vector started with.
  for (size_t i = 0; i < kDevModeNameUnits; ++i) {
    EXPECT_EQ(a->dmDeviceName[i], 0) << i;
    EXPECT_EQ(a->dmFormName[i], 0) << i;
  }

  std::vector<uint8_t> back(kWideDevModeSize + 8);
  MoveAnsiToWide(ansi.data(), ansi.size(), back.data());
  // The expected record is the source with the losses of the round trip applied: both names zeroed
  // and the fixed size back at 220.
  auto expected = PatternedWideRecord(224, 8);
  std::memset(expected.data() + kWideDeviceNameAt, 0, 64);
  std::memset(expected.data() + kWideFormNameAt, 0, 64);
  // Bytes 220 to 223 lie beyond the SDK's fixed part and have no place in the ANSI form, so they
  // are lost; 232 bytes become 228.
  expected.erase(expected.begin() + 220, expected.begin() + 224);
  uint16_t fixedSize = 220;
  std::memcpy(expected.data() + kWideSizeAt, &fixedSize, 2);
  EXPECT_EQ(back, expected);
}

TEST(DevModeLayout, MovesReadNothingBeyondTheAvailableBytes) {
  // The record announces 8 driver bytes, but only 3 of them may be read.
  auto wide = PatternedWideRecord(220, 8);
  std::vector<uint8_t> ansi(kAnsiDevModeSize + 8);
  // 223 bytes are the fixed part and three driver bytes; the other five stay zero in the output.
  MoveWideToAnsi(wide.data(), 223, ansi.data());
  EXPECT_EQ(std::memcmp(ansi.data() + 156, wide.data() + 220, 3), 0);
  EXPECT_EQ(std::vector<uint8_t>(ansi.begin() + 159, ansi.end()), std::vector<uint8_t>(5, 0));

  // Only the first 50 bytes of an ANSI record: the lengths and the first run in part.
  std::vector<uint8_t> back(kWideDevModeSize + 8);
  // The ANSI lengths end at byte 40, so 50 bytes hold both lengths and ten more bytes of the first
  // run.
  MoveAnsiToWide(ansi.data(), 50, back.data());
  EXPECT_EQ(std::memcmp(back.data() + 64, ansi.data() + 32, 4), 0);
  // The size written is the wide form's 220, though the source says 156.
  EXPECT_EQ(ReadRecordU16(back.data(), back.size(), kWideSizeAt), 220);
  EXPECT_EQ(ReadRecordU16(back.data(), back.size(), kWideDriverExtraAt), 8);
  EXPECT_EQ(std::memcmp(back.data() + 72, ansi.data() + 40, 10), 0);
  // The ten bytes end at 82, and the remaining 146 of 228 stay zero.
  EXPECT_EQ(std::vector<uint8_t>(back.begin() + 82, back.end()), std::vector<uint8_t>(146, 0));

  EXPECT_EQ(WideDevModeLength(wide.data(), wide.size()), 228u);
  // With half of dmDriverExtra missing, the length falls back to dmSize alone.
  EXPECT_EQ(WideDevModeLength(wide.data(), kWideLengthEnd - 1), 220u);  // dmDriverExtra cut off
  EXPECT_EQ(AnsiDevModeLength(ansi.data(), ansi.size()), 164u);
  // Here dmSize itself is cut in half, so there is no length to give and the answer is 0.
  EXPECT_EQ(AnsiDevModeLength(ansi.data(), kAnsiSizeAt + 1), 0u);
}

}  // namespace
