#include "dialogs/global_memory.h"

#include <cstddef>
#include <cstring>
#include <iterator>
#include <optional>
#include <string_view>

#include "bridge/encodings.h"
#include "bridge/holders.h"
#include "bridge/rb_text.h"
#include "bridge/string_builders.h"
#include "bridge/windows_outcome.h"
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

// A new movable block of size bytes filled by fill(data): a block that could not be filled
// must not go to the dialog holding zeros.
template <typename Fill>
Outcome<HGLOBAL> FilledBlock(size_t size, Fill&& fill) {
  OwnedGlobal block(GlobalAlloc(kDialogBlock, size));
  if (!block) return kOutOfMemory;
  LockedGlobal locked(GlobalLock(block.Get()));
  if (!locked) return LastWindowsError();
  fill(locked.Get());
  return Success(block.Release());
}

}  // namespace

Outcome<HGLOBAL> DevModeToGlobal(HostObject deviceMode) {
  if (!deviceMode) return kNotAttempted;
  DeviceModeBytes bytes = DeviceModeRecordBytes(deviceMode);
  if (!bytes.record || bytes.available < kWideLengthEnd || bytes.announced == 0) return kNotAttempted;
  // A program may have announced more than the object holds: the rest of the block stays zero.
  return FilledBlock(bytes.announced, [&](void* data) { std::memcpy(data, bytes.record, bytes.length); });
}

Outcome<HostObject> DevModeFromGlobal(HGLOBAL block) {
  if (!block) return kNotAttempted;
  LockedGlobal locked(GlobalLock(block));
  if (!locked) return LastWindowsError();
  // What the block really holds: a record in it that claims more is not to be believed. One that
  // announces more keeps zeros for the rest; one whose size words do not lie inside the block
  // gives nothing.
  const size_t size = GlobalSize(block);
  const auto* mode = static_cast<const uint8_t*>(locked.Get());
  const size_t announced = size < kWideLengthEnd ? 0 : WideDevModeLength(mode, size);
  if (announced == 0) return kNotAttempted;
  return MadeResult(DeviceModeFromBytes(mode, static_cast<int32_t>(announced), size));
}

Outcome<HGLOBAL> DevNamesToGlobal(HostString driver, HostString device, HostString output, uint16_t flags) {
  rbText driverText(driver), deviceText(device), outputText(output);
  auto view = [](rbText& text) {
    return std::u16string_view(reinterpret_cast<const char16_t*>(text.UTF16()), text.UTF16Length());
  };
  std::u16string_view d = view(driverText), v = view(deviceText), o = view(outputText);
  if (RaiseIfFailed({&driverText, &deviceText, &outputText})) return kRaised;
  size_t size = DeviceNamesSize(d.size(), v.size(), o.size());
  if (size == 0) return kNotAttempted;
  return FilledBlock(size, [&](void* data) { WriteDeviceNames(data, d, v, o, flags); });
}

Outcome<HostBoolean> DevNamesFromGlobal(HGLOBAL block, HostString* driver, HostString* device, HostString* output,
                                        HostInteger* flags) {
  if (!block) return kNotAttempted;
  LockedGlobal locked(GlobalLock(block));
  if (!locked) return LastWindowsError();
  auto texts = ReadDeviceNames(locked.Get(), GlobalSize(block));
  if (!texts) return kNotAttempted;
  const std::optional<std::u16string_view>* names[] = {&texts->driver, &texts->device, &texts->output};
  HostString* slots[] = {driver, device, output};
  bool whole = true;
  for (size_t i = 0; i < std::size(slots); ++i) {
    *slots[i] = NameString(*names[i]);
    // A name the host could not make would pass for a record without it.
    whole = whole && (*slots[i] || !*names[i] || (*names[i])->empty());
  }
  *flags = texts->flags;
  if (whole) return Success<HostBoolean>(true);
  ClearNameSlots(driver, device, output, flags);
  return kOutOfMemory;
}

void FreeGlobal(HGLOBAL& block) {
  if (block) GlobalFree(block);
  block = nullptr;
}

void ClearNameSlots(HostString* driver, HostString* device, HostString* output, HostInteger* flags) {
  for (HostString* slot : {driver, device, output}) ReleaseField(*slot);
  *flags = 0;
}
