// The device-names record of the common dialogs, as bytes. Free of windows.h.
// Four 16-bit words (the offsets of the driver, device and output names, counted in UTF-16
// units from the record's start, and the default flag) followed by the zero-terminated names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

struct DeviceNamesHeader {
  uint16_t driverOffset;
  uint16_t deviceOffset;
  uint16_t outputOffset;
  uint16_t defaultFlags;
};
static_assert(sizeof(DeviceNamesHeader) == 8);

// Bytes of a record for names of these lengths (in UTF-16 units); 0 when an offset would not
// fit in its 16 bits.
size_t DeviceNamesSize(size_t driver, size_t device, size_t output);

// Lays the record out in a zero-filled block of DeviceNamesSize bytes.
void WriteDeviceNames(void* block, std::u16string_view driver, std::u16string_view device,
                      std::u16string_view output, uint16_t flags);

struct DeviceNameTexts {
  // Absent: the offset is 0 or lies outside the record.
  std::optional<std::u16string_view> driver, device, output;
  uint16_t flags = 0;
};

// Reads a record of size bytes without looking past them: a name whose zero unit is missing
// ends with the record. Nothing when the record is too short for its four words.
std::optional<DeviceNameTexts> ReadDeviceNames(const void* record, size_t size);
