/*
 * Reads, writes and measures printer device records held as plain bytes, and moves their contents
 * between the wide and the ANSI layout. A table describes the integer fields, so one reader and
 * one writer serve them all. Lengths found inside a record are not relied on alone: the reads they
 * steer go through two bounded helpers. Both directions of the move share one routine, driven by a
 * description of each layout.
 */
#include "devmode/devmode_layout.h"

#include <algorithm>
#include <cstring>

#include "runtime/blocks.h"

// The offsets are those of the wide form, so an ANSI record has to be converted before these rows
// apply to it.
const DevModeIntegerField kDevModeIntegerFields[kDevModeIntegerFieldCount] = {
    {"SpecVersion", kWideSpecVersionAt, 16, false},
    {"DriverVersion", kWideDriverVersionAt, 16, false},
    {"Size", kWideSizeAt, 16, false},
    {"DriverExtra", kWideDriverExtraAt, 16, false},
    {"Fields", kWideFieldsAt, 32, false},
    {"Orientation", kWideOrientationAt, 16, true},
    {"PaperSize", kWidePaperSizeAt, 16, true},
    {"PaperLength", kWidePaperLengthAt, 16, true},
    {"PaperWidth", kWidePaperWidthAt, 16, true},
    {"Scale", kWideScaleAt, 16, true},
    {"Copies", kWideCopiesAt, 16, true},
    {"DefaultSource", kWideDefaultSourceAt, 16, true},
    {"PrintQuality", kWidePrintQualityAt, 16, true},
    {"Color", kWideColorAt, 16, true},
    {"Duplex", kWideDuplexAt, 16, true},
    {"YResolution", kWideYResolutionAt, 16, true},
    {"TTOption", kWideTTOptionAt, 16, true},
    {"Collate", kWideCollateAt, 16, true},
    {"LogPixels", kWideLogPixelsAt, 16, false},
    {"Nup", kWideNupAt, 32, false},
    {"ICMMethod", kWideICMMethodAt, 32, false},
    {"ICMIntent", kWideICMIntentAt, 32, false},
    {"MediaType", kWideMediaTypeAt, 32, false},
    {"DitherType", kWideDitherTypeAt, 32, false},
};

int32_t ReadDevModeField(const uint8_t* record, const DevModeIntegerField& field) {
  if (field.width == 32) {
    int32_t value;
    std::memcpy(&value, record + field.offset, sizeof value);
    return value;
  }
  // The bytes FC FF give -4 for a signed field such as PrintQuality, but 65532 for LogPixels.
  uint16_t value;
  std::memcpy(&value, record + field.offset, sizeof value);
  return field.isSigned ? static_cast<int16_t>(value) : value;
}

void WriteDevModeField(uint8_t* record, const DevModeIntegerField& field, int32_t value) {
  if (field.width == 32) {
    std::memcpy(record + field.offset, &value, sizeof value);
    return;
  }
  // Higher bits are dropped without an error: 65537 is stored as 1. A negative value such as -4 is
  // stored as FFFC and reads back as -4 from a signed field.
  auto low = static_cast<uint16_t>(value);
  std::memcpy(record + field.offset, &low, sizeof low);
}

uint16_t ReadRecordU16(const uint8_t* bytes, size_t available, size_t offset) {
  // Both bytes must be there: with 71 available, a number at offset 70 counts as 0 and is not half
  // read.
  if (offset + 2 > available) return 0;
  return static_cast<uint16_t>(bytes[offset] | bytes[offset + 1] << 8);
}

void CopyAvailable(uint8_t* to, const uint8_t* from, size_t available, size_t offset,
                   size_t count) {
  // This test has to come first, since available - offset would wrap around to a huge count. With
  // 100 bytes available, 38 asked for at offset 66 become 34.
  if (offset >= available) return;
  std::memcpy(to, from + offset, std::min(count, available - offset));
}

size_t WideDevModeLength(const uint8_t* wide, size_t available) {
  return size_t{ReadRecordU16(wide, available, kWideSizeAt)} +
         ReadRecordU16(wide, available, kWideDriverExtraAt);
}

DevModeCopy PlanDevModeCopy(const uint8_t* record, size_t length, size_t readable) {
  const size_t announced = WideDevModeLength(record, readable);
  // For a record announcing 220 + 100 bytes, with length and readable both 220, 220 bytes are
  // copied but the block has room for 320 and the tail.
  return {std::min(length, readable), std::max({announced, length, kWideDevModeSize}) + kZeroTailBytes};
}

size_t AnsiDevModeLength(const uint8_t* ansi, size_t available) {
  return size_t{ReadRecordU16(ansi, available, kAnsiSizeAt)} +
         ReadRecordU16(ansi, available, kAnsiDriverExtraAt);
}

size_t DevModeNameLength(const char16_t* field) {
  return std::find(field, field + kDevModeNameUnits, u'\0') - field;
}

size_t AnsiDevModeNameLength(const char* field) {
  return std::find(field, field + kDevModeNameUnits, '\0') - field;
}

void SetDevModeName(char16_t* field, const char16_t* text, size_t length) {
  // Clearing comes before copying, so text must not lie inside field. Of a 40-unit text 31 units
  // are copied, and the last unit stays zero.
  std::fill(field, field + kDevModeNameUnits, u'\0');
  std::copy_n(text, std::min(length, kDevModeNameUnits - 1), field);
}

namespace {

void WriteU16(uint8_t* bytes, size_t offset, size_t value) {
  bytes[offset] = static_cast<uint8_t>(value);
  bytes[offset + 1] = static_cast<uint8_t>(value >> 8);
}

// Where one of the two forms keeps what both have.
struct DevModeForm {
  size_t fixedSize;
  size_t sizeAt;
  size_t driverExtraAt;
  // Selects the wideAt or ansiAt member of a run, so that one loop can serve both directions.
  size_t DevModeFieldRun::*runAt;
};
constexpr DevModeForm kWideForm{kWideDevModeSize, kWideSizeAt, kWideDriverExtraAt,
                                &DevModeFieldRun::wideAt};
constexpr DevModeForm kAnsiForm{kAnsiDevModeSize, kAnsiSizeAt, kAnsiDriverExtraAt,
                                &DevModeFieldRun::ansiAt};

void MoveBetweenForms(const uint8_t* from, size_t available, const DevModeForm& source,
                      uint8_t* to, const DevModeForm& target) {
  // The first run also carries over the source's dmSize and dmDriverExtra, so the two writes below
  // must follow this loop.
  for (const auto& run : kDevModeSharedRuns)
    CopyAvailable(to + run.*target.runAt, from, available, run.*source.runAt, run.length);
  uint16_t extra = ReadRecordU16(from, available, source.driverExtraAt);
  WriteU16(to, target.sizeAt, target.fixedSize);
  // Writes the same value that bounds the driver data copy, which is 0 when the source's field
  // cannot be read whole.
  WriteU16(to, target.driverExtraAt, extra);
  // Driver data starts where the source's own dmSize says, not at its usual fixed size. From a
  // wide record with dmSize 224 and 16 extra bytes, bytes 224 to 239 land at 156 to 171 of the
  // ANSI form.
  CopyAvailable(to + target.fixedSize, from, available,
                ReadRecordU16(from, available, source.sizeAt), extra);
}

}  // namespace

void MoveWideToAnsi(const uint8_t* wide, size_t available, uint8_t* ansi) {
  MoveBetweenForms(wide, available, kWideForm, ansi, kAnsiForm);
}

void MoveAnsiToWide(const uint8_t* ansi, size_t available, uint8_t* wide) {
  MoveBetweenForms(ansi, available, kAnsiForm, wide, kWideForm);
}
