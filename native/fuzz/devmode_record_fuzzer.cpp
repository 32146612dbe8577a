// The device mode record readers on any bytes: the lengths a record announces (dmSize +
// dmDriverExtra) are read only within the bytes there are, the moves between the wide and the
// ANSI form stay inside blocks of the documented sizes, a copy's block holds what it copies and
// all the record announces, and the settings a capability check reads stay within the record.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "devmode/devmode_layout.h"
#include "fuzz_check.h"
#include "printers/capability_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  // The first two bytes say how many of the rest the reader may read (at most all of them).
  const size_t readable = std::min<size_t>(size - 2, data[0] | size_t{data[1]} << 8);
  const ExactCopy record(data + 2, readable);
  const uint8_t* bytes = record.Data();

  const size_t wide = WideDevModeLength(bytes, readable);
  const size_t ansi = AnsiDevModeLength(bytes, readable);
  Check(wide <= 2 * 0xFFFF && ansi <= 2 * 0xFFFF, "a length beyond two 16-bit words");
  if (readable <= kWideSizeAt) Check(wide == 0, "a length read beyond the bytes");

  // The copy of a device mode object: everything copied lies in the block, and so does all
  // that the record announces and the whole fixed part.
  const size_t length = readable * data[0] / 255;
  const DevModeCopy plan = PlanDevModeCopy(bytes, length, readable);
  Check(plan.copied <= readable && plan.copied <= length, "a copy reads more than there is");
  Check(plan.blockSize >= plan.copied + 10 && plan.blockSize >= wide + 10 && plan.blockSize >= kWideDevModeSize + 10,
        "a copy's block is too small");
  std::vector<uint8_t> copy(plan.blockSize);
  std::memcpy(copy.data(), bytes, plan.copied);
  for (const DevModeIntegerField& field : kDevModeIntegerFields) ReadDevModeField(copy.data(), field);

  // The moves between the forms, into zero-filled blocks of exactly the documented sizes.
  const size_t wideExtra = ReadRecordU16(bytes, readable, kWideDriverExtraAt);
  auto toAnsi = std::make_unique<uint8_t[]>(kAnsiDevModeSize + wideExtra);
  std::memset(toAnsi.get(), 0, kAnsiDevModeSize + wideExtra);
  MoveWideToAnsi(bytes, readable, toAnsi.get());
  const size_t ansiExtra = ReadRecordU16(bytes, readable, kAnsiDriverExtraAt);
  auto toWide = std::make_unique<uint8_t[]>(kWideDevModeSize + ansiExtra);
  std::memset(toWide.get(), 0, kWideDevModeSize + ansiExtra);
  MoveAnsiToWide(bytes, readable, toWide.get());
  Check(ReadRecordU16(toAnsi.get(), kAnsiDevModeSize, kAnsiSizeAt) == kAnsiDevModeSize, "ANSI dmSize");
  Check(ReadRecordU16(toWide.get(), kWideDevModeSize, kWideSizeAt) == kWideDevModeSize, "wide dmSize");

  // The names of a whole record, and the settings a capability check reads.
  if (readable >= kWideDevModeSize) {
    char16_t name[kDevModeNameUnits];
    std::memcpy(name, bytes + kWideDeviceNameAt, sizeof name);
    Check(DevModeNameLength(name) <= kDevModeNameUnits, "a device name longer than its field");
  }
  ReadMarkedSettings(bytes, readable);
  return 0;
}
