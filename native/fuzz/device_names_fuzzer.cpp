// The device-names record a dialog hands back, on any bytes: every name lies within the record,
// and names written by the plug-in read back as they were.
#include <cstdint>
#include <string>
#include <vector>

#include "dialogs/device_names.h"
#include "fuzz_check.h"

namespace {

bool InRecord(const std::optional<std::u16string_view>& name, const ExactCopy& record) {
  if (!name) return true;
  const auto* begin = reinterpret_cast<const char*>(name->data());
  const auto* start = reinterpret_cast<const char*>(record.Data());
  return begin >= start && begin + 2 * name->size() <= start + record.Size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const ExactCopy record(data, size);
  if (const auto texts = ReadDeviceNames(record.Data(), record.Size())) {
    Check(size >= sizeof(DeviceNamesHeader), "names from a record too short for its words");
    Check(InRecord(texts->driver, record) && InRecord(texts->device, record) && InRecord(texts->output, record),
          "a name outside the record");
  } else {
    Check(size < sizeof(DeviceNamesHeader), "no names from a whole record");
  }
  // The input's units as three names, written and read back.
  std::u16string units(size / 2, u'\0');
  if (!units.empty()) std::memcpy(units.data(), data, units.size() * 2);
  for (char16_t& unit : units)
    if (unit == 0) unit = u'?';
  const size_t third = units.size() / 3;
  const std::u16string_view all(units), driver = all.substr(0, third), device = all.substr(third, third),
                                       output = all.substr(2 * third);
  const size_t bytes = DeviceNamesSize(driver.size(), device.size(), output.size());
  if (bytes == 0) return 0;
  std::vector<uint8_t> block(bytes);
  WriteDeviceNames(block.data(), driver, device, output, static_cast<uint16_t>(size));
  const auto back = ReadDeviceNames(block.data(), block.size());
  Check(back && back->driver == driver && back->device == device && back->output == output &&
            back->flags == static_cast<uint16_t>(size),
        "written names do not read back");
  return 0;
}
