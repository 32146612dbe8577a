#include "dialogs/global_memory.h"

#include <cstddef>
#include <cstring>
#include <iterator>
#include <optional>
#include <string_view>

#include "bridge/encodings.h"
#include "bridge/exceptions.h"
#include "bridge/holders.h"
#include "bridge/rb_text.h"
#include "bridge/string_builders.h"
#include "devmode/device_mode.h"
#include "dialogs/device_names.h"
#include "dialogs/global_lock.h"
#include "runtime/blocks.h"
#include "runtime/host_functions.h"

namespace {

constexpr UINT kDialogBlock = GMEM_MOVEABLE | GMEM_ZEROINIT;

// A name read from a record, as a new host string; nil for no name.
HostString NameString(const std::optional<std::u16string_view>& name) {
  if (!name) return nullptr;
  return TextFromBytes(name->data(), int64_t{2} * name->size(), HostEncodingUTF16);
}

// A new movable block of size bytes filled by fill(data); null when it cannot be had or locked:
// a block that could not be filled must not go to the dialog holding zeros.
template <typename Fill>
HGLOBAL FilledBlock(size_t size, Fill&& fill) {
  HGLOBAL block = GlobalAlloc(kDialogBlock, size);
  if (!block) return nullptr;
  if (LockedGlobal locked(block); locked) {
    fill(locked.Data());
    return block;
  }
  GlobalFree(block);
  return nullptr;
}

}  // namespace

HGLOBAL DevModeToGlobal(HostObject deviceMode) {
  if (!deviceMode) return nullptr;
  DeviceModeBytes bytes = DeviceModeRecordBytes(deviceMode);
  if (!bytes.record || bytes.available < kWideLengthEnd || bytes.announced == 0) return nullptr;
  // A program may have announced more than the object holds: the rest of the block stays zero.
  return FilledBlock(bytes.announced, [&](void* data) { std::memcpy(data, bytes.record, bytes.length); });
}

HostObject DevModeFromGlobal(HGLOBAL block) {
  if (!block) return nullptr;
  LockedGlobal locked(block);
  if (!locked) return nullptr;
  const auto* mode = static_cast<const uint8_t*>(locked.Data());
  // A record that announces more than its block holds keeps zeros for the rest; one whose size
  // words do not lie inside the block gives nothing.
  const size_t announced = WideDevModeLength(mode, locked.Size());
  return DeviceModeFromBytes(mode, static_cast<int32_t>(announced), locked.Size());
}

HGLOBAL DevNamesToGlobal(HostString driver, HostString device, HostString output,
                         uint16_t flags) {
  rbText driverText(driver), deviceText(device), outputText(output);
  auto view = [](rbText& text) {
    return std::u16string_view(reinterpret_cast<const char16_t*>(text.UTF16()), text.UTF16Length());
  };
  std::u16string_view d = view(driverText), v = view(deviceText), o = view(outputText);
  if (RaiseIfFailed({&driverText, &deviceText, &outputText})) return nullptr;
  size_t size = DeviceNamesSize(d.size(), v.size(), o.size());
  if (size == 0) return nullptr;
  return FilledBlock(size, [&](void* data) { WriteDeviceNames(data, d, v, o, flags); });
}

bool DevNamesFromGlobal(HGLOBAL block, HostString* driver, HostString* device,
                        HostString* output, HostInteger* flags) {
  if (!block) return false;
  LockedGlobal locked(block);
  if (!locked) return false;
  auto texts = ReadDeviceNames(locked.Data(), locked.Size());
  if (!texts) return false;
  const std::optional<std::u16string_view>* names[] = {&texts->driver, &texts->device, &texts->output};
  HostString* slots[] = {driver, device, output};
  bool whole = true;
  for (size_t i = 0; i < std::size(slots); ++i) {
    *slots[i] = NameString(*names[i]);
    // A name the host could not make would pass for a record without it.
    whole = whole && (*slots[i] || !*names[i] || (*names[i])->empty());
  }
  *flags = texts->flags;
  if (whole) return true;
  ClearNameSlots(driver, device, output, flags);
  RaiseOutOfMemory();
  return false;
}

void FreeGlobal(HGLOBAL& block) {
  if (block) GlobalFree(block);
  block = nullptr;
}

void ClearNameSlots(HostString* driver, HostString* device, HostString* output, HostInteger* flags) {
  for (HostString* slot : {driver, device, output}) ReleaseField(*slot);
  *flags = 0;
}
