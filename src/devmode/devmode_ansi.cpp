/*
 * Converts a printer device record between its UTF-16 and ANSI layouts, giving the result in a
 * newly allocated block. In both directions the driver data length is read first, because it sizes
 * the block. The layout routines then move everything but the two names, which go through the
 * system code page separately.
 */
#include "devmode/devmode_ansi.h"

#include <windows.h>

#include "devmode/devmode_layout.h"
#include "runtime/blocks.h"

namespace {

// A name field of a record that may end early, as a whole field.
template <typename Unit>
void ReadName(Unit (&name)[kDevModeNameUnits], const uint8_t* record, size_t available,
              size_t at) {
  CopyAvailable(reinterpret_cast<uint8_t*>(name), record, available, at, sizeof name);
}

void NameToAnsi(const uint8_t* wide, size_t available, size_t wideAt, uint8_t* ansiField) {
  wchar_t name[kDevModeNameUnits] = {};
  ReadName(name, wide, available, wideAt);
  // The count is passed as 32 units instead of relying on a terminator, so a name that fills its
  // field without a zero unit is not read past its end.
  WideCharToMultiByte(CP_ACP, 0, name, kDevModeNameUnits, reinterpret_cast<char*>(ansiField),
                      kDevModeNameUnits, nullptr, nullptr);
}

void NameToWide(const uint8_t* ansi, size_t available, size_t ansiAt, uint8_t* wideField) {
  char name[kDevModeNameUnits] = {};
  ReadName(name, ansi, available, ansiAt);
  MultiByteToWideChar(CP_ACP, 0, name, kDevModeNameUnits, reinterpret_cast<wchar_t*>(wideField),
                      kDevModeNameUnits);
}

}  // namespace

uint8_t* DeviceModeToAnsi(const uint8_t* wide, size_t available) {
  if (!wide) return nullptr;
  size_t extra = ReadRecordU16(wide, available, kWideDriverExtraAt);
  // A dmDriverExtra of 100 gives 156 + 100 = 256 bytes, the most that MoveWideToAnsi writes to.
  auto* ansi = static_cast<uint8_t*>(AllocBlock(kAnsiDevModeSize + extra));
  if (!ansi) return nullptr;
  MoveWideToAnsi(wide, available, ansi);
  NameToAnsi(wide, available, kWideDeviceNameAt, ansi + kAnsiDeviceNameAt);
  NameToAnsi(wide, available, kWideFormNameAt, ansi + kAnsiFormNameAt);
  return ansi;
}

uint8_t* AnsiToWideBlock(const uint8_t* ansi, size_t available, int32_t* length) {
  if (!ansi || available < kAnsiLengthEnd) return nullptr;
  size_t extra = ReadRecordU16(ansi, available, kAnsiDriverExtraAt);
  // The zero tail lies behind the record and is not counted in *length: 100 driver bytes give 320.
  auto* wide = static_cast<uint8_t*>(AllocBlock(kWideDevModeSize + kZeroTailBytes + extra));
  if (!wide) return nullptr;
  MoveAnsiToWide(ansi, available, wide);
  NameToWide(ansi, available, kAnsiDeviceNameAt, wide + kWideDeviceNameAt);
  NameToWide(ansi, available, kAnsiFormNameAt, wide + kWideFormNameAt);
  *length = static_cast<int32_t>(kWideDevModeSize + extra);
  return wide;
}
