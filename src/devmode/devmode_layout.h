// DEVMODEW and DEVMODEA as bytes: where the fields lie, the integer properties, and the moves
// between the two forms. Free of windows.h.
//
// Reads that a record's own fields steer (its lengths, the place of its driver data) are
// bounded by the bytes the caller says can be read; bytes beyond them count as zero.
#pragma once

#include <cstddef>
#include <cstdint>

// The fixed parts, without driver data.
inline constexpr size_t kWideDevModeSize = 220;
inline constexpr size_t kAnsiDevModeSize = 156;
// dmDeviceName and dmFormName: 32 units (UTF-16 in the wide form, bytes in the ANSI form).
inline constexpr size_t kDevModeNameUnits = 32;

// Where the fields of DEVMODEW lie (the tests hold them against wingdi.h's record).
inline constexpr size_t kWideDeviceNameAt = 0;
inline constexpr size_t kWideSpecVersionAt = 64;
inline constexpr size_t kWideDriverVersionAt = 66;
inline constexpr size_t kWideSizeAt = 68;
inline constexpr size_t kWideDriverExtraAt = 70;
inline constexpr size_t kWideFieldsAt = 72;
inline constexpr size_t kWideOrientationAt = 76;
inline constexpr size_t kWidePaperSizeAt = 78;
inline constexpr size_t kWidePaperLengthAt = 80;
inline constexpr size_t kWidePaperWidthAt = 82;
inline constexpr size_t kWideScaleAt = 84;
inline constexpr size_t kWideCopiesAt = 86;
inline constexpr size_t kWideDefaultSourceAt = 88;
inline constexpr size_t kWidePrintQualityAt = 90;
inline constexpr size_t kWideColorAt = 92;
inline constexpr size_t kWideDuplexAt = 94;
inline constexpr size_t kWideYResolutionAt = 96;
inline constexpr size_t kWideTTOptionAt = 98;
inline constexpr size_t kWideCollateAt = 100;
inline constexpr size_t kWideFormNameAt = 102;
inline constexpr size_t kWideLogPixelsAt = 166;
inline constexpr size_t kWideBitsPerPelAt = 168;
inline constexpr size_t kWidePelsWidthAt = 172;
inline constexpr size_t kWidePelsHeightAt = 176;
// dmDisplayFlags and dmNup share one field.
inline constexpr size_t kWideNupAt = 180;
inline constexpr size_t kWideDisplayFrequencyAt = 184;
inline constexpr size_t kWideICMMethodAt = 188;
inline constexpr size_t kWideICMIntentAt = 192;
inline constexpr size_t kWideMediaTypeAt = 196;
inline constexpr size_t kWideDitherTypeAt = 200;
inline constexpr size_t kWidePanningHeightAt = 216;
// The same in DEVMODEA, whose two names take half the room.
inline constexpr size_t kAnsiDeviceNameAt = 0;
inline constexpr size_t kAnsiSpecVersionAt = 32;
inline constexpr size_t kAnsiSizeAt = 36;
inline constexpr size_t kAnsiDriverExtraAt = 38;
inline constexpr size_t kAnsiFormNameAt = 70;
inline constexpr size_t kAnsiLogPixelsAt = 102;

// The dmFields bits (wingdi.h's DM_ORIENTATION and the rest) that say which fields a record sets.
inline constexpr uint32_t kDmOrientation = 0x1, kDmPaperSize = 0x2, kDmPaperLength = 0x4, kDmPaperWidth = 0x8,
                          kDmScale = 0x10, kDmCopies = 0x100, kDmDefaultSource = 0x200, kDmPrintQuality = 0x400,
                          kDmColor = 0x800, kDmDuplex = 0x1000, kDmYResolution = 0x2000, kDmTTOption = 0x4000,
                          kDmCollate = 0x8000, kDmFormName = 0x10000, kDmLogPixels = 0x20000,
                          kDmBitsPerPel = 0x40000, kDmPelsWidth = 0x80000, kDmPelsHeight = 0x100000,
                          kDmDisplayFlags = 0x200000, kDmDisplayFrequency = 0x400000, kDmICMMethod = 0x800000,
                          kDmICMIntent = 0x1000000, kDmMediaType = 0x2000000, kDmDitherType = 0x4000000;

// A record shorter than this cannot say how long it is (dmSize and dmDriverExtra end here).
inline constexpr size_t kWideLengthEnd = kWideDriverExtraAt + 2;
inline constexpr size_t kAnsiLengthEnd = kAnsiDriverExtraAt + 2;

// Fields both forms have, as runs that lie at different places in each:
// dmSpecVersion through dmCollate, and dmLogPixels through dmPanningHeight.
struct DevModeFieldRun {
  size_t wideAt;
  size_t ansiAt;
  size_t length;
};
inline constexpr DevModeFieldRun kDevModeSharedRuns[] = {
    {kWideSpecVersionAt, kAnsiSpecVersionAt, kWideFormNameAt - kWideSpecVersionAt},
    {kWideLogPixelsAt, kAnsiLogPixelsAt, kWidePanningHeightAt + 4 - kWideLogPixelsAt}};
static_assert(kDevModeSharedRuns[0].length == 38 && kDevModeSharedRuns[1].length == 54);
static_assert(kWidePanningHeightAt + 4 == kWideDevModeSize);

// One integer property of the device mode class: a DEVMODEW field of 16 or 32 bits.
struct DevModeIntegerField {
  const char* name;
  uint16_t offset;
  uint8_t width;  // bits
  bool isSigned;  // 16-bit fields only; 32-bit fields read as stored
};
inline constexpr size_t kDevModeIntegerFieldCount = 24;
extern const DevModeIntegerField kDevModeIntegerFields[kDevModeIntegerFieldCount];

// A field of a record of at least kWideDevModeSize bytes.
int32_t ReadDevModeField(const uint8_t* record, const DevModeIntegerField& field);
// Stores the low 16 bits, or all 32, of value.
void WriteDevModeField(uint8_t* record, const DevModeIntegerField& field, int32_t value);

// The little-endian 16-bit number at offset; 0 when it does not lie within available bytes.
uint16_t ReadRecordU16(const uint8_t* bytes, size_t available, size_t offset);
// Copies bytes [offset, offset + count) of from to to; bytes at or beyond available are skipped,
// so that part of to keeps what it held.
void CopyAvailable(uint8_t* to, const uint8_t* from, size_t available, size_t offset,
                   size_t count);

// dmSize + dmDriverExtra: the length a record announces for itself.
size_t WideDevModeLength(const uint8_t* wide, size_t available);
size_t AnsiDevModeLength(const uint8_t* ansi, size_t available);

// How a record is copied into a block of the device mode class: length bytes taken, as far as
// they can be read, into a block with room for the whole fixed part (so that the property
// accessors stay inside it whatever dmSize says), for all that the record announces
// (dmSize + dmDriverExtra) and for kZeroTailBytes zero bytes behind it.
struct DevModeCopy {
  size_t copied;
  size_t blockSize;
};
DevModeCopy PlanDevModeCopy(const uint8_t* record, size_t length, size_t readable);

// Units of a name field before its first zero unit; 32 when it has none.
size_t DevModeNameLength(const char16_t* field);
// Bytes of an ANSI name field before its first zero byte; 32 when it has none.
size_t AnsiDevModeNameLength(const char* field);
// Clears all 32 units and copies at most 31 of text, so the field always ends in a zero unit.
void SetDevModeName(char16_t* field, const char16_t* text, size_t length);

// Everything but the two names, from a wide record into a zero-filled ANSI block of
// kAnsiDevModeSize + dmDriverExtra bytes: the shared runs, dmSize 156, dmDriverExtra, and the
// driver data from the wide dmSize to offset 156.
void MoveWideToAnsi(const uint8_t* wide, size_t available, uint8_t* ansi);
// The same the other way, into a zero-filled wide block of at least
// kWideDevModeSize + dmDriverExtra bytes: dmSize 220 and the driver data at offset 220.
void MoveAnsiToWide(const uint8_t* ansi, size_t available, uint8_t* wide);
