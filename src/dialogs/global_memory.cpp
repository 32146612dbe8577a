#include "dialogs/global_memory.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "bridge/blocks.h"
#include "bridge/encodings.h"
#include "bridge/holders.h"
#include "bridge/rb_text.h"
#include "bridge/string_builders.h"
#include "devmode/device_mode.h"
#include "dialogs/device_names.h"
#include "dialogs/global_lock.h"
#include "runtime/host_functions.h"

namespace {

constexpr UINT kDialogBlock = GMEM_MOVEABLE | GMEM_ZEROINIT;
// Where dmSize and dmDriverExtra end: a shorter record cannot say how long it is.
constexpr size_t kSizeWordsEnd = offsetof(DEVMODEW, dmDriverExtra) + sizeof(WORD);

// The bytes a device mode record announces: its fixed part and the driver's own part.
size_t RecordSize(const DEVMODEW& mode) { return size_t{mode.dmSize} + mode.dmDriverExtra; }

// A name read from a record, as a new host string; nil for no name.
HostString NameString(const std::optional<std::wstring_view>& name) {
  if (!name) return nullptr;
  return REALBuildUnicodeString(name->data(), int64_t{2} * name->size(), HostEncodingUTF16);
}

}  // namespace

HGLOBAL DevModeToGlobal(HostObject deviceMode) {
  if (!deviceMode) return nullptr;
  DeviceModeBytes bytes = DeviceModeRecordBytes(deviceMode);
  if (!bytes.record || bytes.available < kSizeWordsEnd) return nullptr;
  size_t size = RecordSize(*reinterpret_cast<const DEVMODEW*>(bytes.record));
  if (size == 0) return nullptr;
  HGLOBAL block = GlobalAlloc(kDialogBlock, size);
  if (!block) return nullptr;
  // A program may have announced more than the object holds: the rest of the block stays zero.
  if (LockedGlobal locked(block); locked)
    std::memcpy(locked.Data(), bytes.record, std::min(size, bytes.available));
  return block;
}

HostObject DevModeFromGlobal(HGLOBAL block) {
  if (!block) return nullptr;
  LockedGlobal locked(block);
  // The size words must lie inside the block before they can be believed at all.
  if (!locked || locked.Size() < kSizeWordsEnd) return nullptr;
  const auto* mode = static_cast<const DEVMODEW*>(locked.Data());
  size_t size = RecordSize(*mode);
  if (size == 0) return nullptr;
  // Room for the whole fixed part and zeros behind it, as every device mode object's block has.
  void* copy = AllocBlock(static_cast<int64_t>(std::max(size, sizeof(DEVMODEW)) + 10));
  if (!copy) return nullptr;
  // A record that announces more than its block holds keeps zeros for the rest.
  std::memcpy(copy, mode, std::min(size, locked.Size()));
  return DeviceModeAdoptBlock(copy, static_cast<int32_t>(size));
}

HGLOBAL DevNamesToGlobal(HostString driver, HostString device, HostString output,
                         uint16_t flags) {
  rbText driverText(driver), deviceText(device), outputText(output);
  std::wstring_view d(driverText.UTF16(), driverText.UTF16Length());
  std::wstring_view v(deviceText.UTF16(), deviceText.UTF16Length());
  std::wstring_view o(outputText.UTF16(), outputText.UTF16Length());
  if (RaiseIfFailed({&driverText, &deviceText, &outputText})) return nullptr;
  size_t size = DeviceNamesSize(d.size(), v.size(), o.size());
  if (size == 0) return nullptr;
  HGLOBAL block = GlobalAlloc(kDialogBlock, size);
  if (!block) return nullptr;
  if (LockedGlobal locked(block); locked) WriteDeviceNames(locked.Data(), d, v, o, flags);
  return block;
}

bool DevNamesFromGlobal(HGLOBAL block, HostString* driver, HostString* device,
                        HostString* output, HostInteger* flags) {
  if (!block) return false;
  LockedGlobal locked(block);
  if (!locked) return false;
  auto texts = ReadDeviceNames(locked.Data(), locked.Size());
  if (!texts) return false;
  *driver = NameString(texts->driver);
  *device = NameString(texts->device);
  *output = NameString(texts->output);
  *flags = texts->flags;
  return true;
}

void FreeGlobal(HGLOBAL& block) {
  if (block) GlobalFree(block);
  block = nullptr;
}

void ClearNameSlots(HostString* driver, HostString* device, HostString* output, HostInteger* flags) {
  for (HostString* slot : {driver, device, output}) ReleaseField(*slot);
  *flags = 0;
}
