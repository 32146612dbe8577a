/*
 * Computes the size of a device-names record, writes one and reads one back, all in memory the
 * caller supplies. DeviceNamesSize comes first: its result sizes the block for WriteDeviceNames
 * and also ensures that the offsets written there fit in 16 bits. ReadDeviceNames takes any record
 * and finds each name by its own offset, so the names may stand in any order.
 */
#include "dialogs/device_names.h"

#include <cstring>

namespace {

// The driver name starts after the four words and one zero unit.
constexpr size_t kFirstName = 5;
// Each name's zero unit, and two zero units at the end.
constexpr size_t kSpareUnits = 5;

// The view points into the record and lives no longer than its memory. An offset that lands on a
// zero unit gives an empty name, not an absent one.
std::optional<std::u16string_view> NameAt(const char16_t* units, size_t count, uint16_t offset) {
  if (offset == 0 || offset >= count) return std::nullopt;
  size_t length = 0;
  while (offset + length < count && units[offset + length] != 0) ++length;
  return std::u16string_view(units + offset, length);
}

}  // namespace

size_t DeviceNamesSize(size_t driver, size_t device, size_t output) {
  // The output name's offset is the largest.
  if (driver > 0xFFFF || device > 0xFFFF || kFirstName + driver + 1 + device + 1 > 0xFFFF)
    return 0;
  // Names of 8, 10 and 5 units take 2 * (8 + 10 + 5 + 5 + 5) = 66 bytes, with the output name at
  // unit 25.
  return 2 * (driver + device + output + kFirstName + kSpareUnits);
}

// No zero unit is written here: the ends of the names come from the block's zero fill.
void WriteDeviceNames(void* block, std::u16string_view driver, std::u16string_view device,
                      std::u16string_view output, uint16_t flags) {
  DeviceNamesHeader header;
  header.driverOffset = kFirstName;
  header.deviceOffset = static_cast<uint16_t>(header.driverOffset + driver.size() + 1);
  header.outputOffset = static_cast<uint16_t>(header.deviceOffset + device.size() + 1);
  header.defaultFlags = flags;
  auto* units = static_cast<char16_t*>(block);
  std::memcpy(units, &header, sizeof header);
  std::memcpy(units + header.driverOffset, driver.data(), driver.size() * 2);
  std::memcpy(units + header.deviceOffset, device.data(), device.size() * 2);
  std::memcpy(units + header.outputOffset, output.data(), output.size() * 2);
}

std::optional<DeviceNameTexts> ReadDeviceNames(const void* record, size_t size) {
  if (size < sizeof(DeviceNamesHeader)) return std::nullopt;
  DeviceNamesHeader header;
  std::memcpy(&header, record, sizeof header);
  const auto* units = static_cast<const char16_t*>(record);
  // An odd last byte is no whole unit and is left out.
  size_t count = size / 2;
  DeviceNameTexts texts;
  texts.driver = NameAt(units, count, header.driverOffset);
  texts.device = NameAt(units, count, header.deviceOffset);
  texts.output = NameAt(units, count, header.outputOffset);
  texts.flags = header.defaultFlags;
  return texts;
}
