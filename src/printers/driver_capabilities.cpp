#include "printers/driver_capabilities.h"

#include <algorithm>

#include "runtime/debug_log.h"

namespace {

// Entries allocated beyond the driver's count: a driver that returns more than it counted
// writes into them rather than past the block.
constexpr size_t kSpareEntries = 16;

}  // namespace

LONG DriverCapabilities::Ask(WORD capability, void* output) {
  // Wine's driver answers -1 for what it does not support without setting an error.
  SetLastError(0);
  const LONG answer = DeviceCapabilitiesW(device_, port_, capability, static_cast<LPWSTR>(output), devMode_);
  if (answer == -1 && error_ == 0) error_ = GetLastError();
  return answer;
}

LONG DriverCapabilities::Number(WORD capability) { return Ask(capability, nullptr); }

DriverList DriverCapabilities::List(WORD capability, size_t entrySize) {
  DriverList list;
  const LONG counted = Ask(capability, nullptr);
  if (counted <= 0) return list;
  const size_t room = static_cast<size_t>(counted) + kSpareEntries;
  list.block.Reset(AllocBlock(static_cast<int64_t>(room * entrySize)));
  if (!list.block) {
    outOfMemory_ = true;
    return list;
  }
  const LONG returned = Ask(capability, list.block.Get());
  if (returned <= 0) {
    list.block.Reset();
    return list;
  }
  if (returned != counted)
    DebugLog("DeviceCapabilities %u counted %ld entries and returned %ld", unsigned{capability}, counted, returned);
  // Past the room the driver has written beyond the block: none of that is read.
  list.count = std::min(static_cast<size_t>(returned), room);
  return list;
}
