// The fixed-slot name lists of DeviceCapabilities (bins 24 units, papers and media types 64) on
// any units a driver may write: each name lies within its slot and within the list, and ends at
// its first zero unit.
#include <cstdint>
#include <vector>

#include "fuzz_check.h"
#include "printers/capability_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const size_t slotUnits = data[0] % 2 ? kBinNameUnits : kPaperNameUnits;
  const size_t units = (size - 1) / 2;
  const ExactCopy list(data + 1, units * 2);
  const auto* first = reinterpret_cast<const char16_t*>(list.Data());
  for (size_t index = 0; index <= units / slotUnits + 1; ++index) {
    const std::u16string_view name = SlotName(first, units, slotUnits, index);
    if (name.empty()) continue;
    Check(name.data() == first + index * slotUnits, "a name that does not start its slot");
    Check(name.size() <= slotUnits && (index + 1) * slotUnits <= units, "a name beyond its slot or the list");
    Check(name.find(u'\0') == std::u16string_view::npos, "a name that runs over its zero unit");
  }
  return 0;
}
