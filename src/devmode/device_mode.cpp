/*
 * Keeps a DEVMODEW record in a host object and converts it from and to raw bytes. The factories
 * either copy a record into a block of their own or adopt a block, and both ways end in
 * NewDeviceMode, which ties the block to the object until DeviceModeDestructor frees it. Reading
 * goes through DeviceModeRecordBytes, which limits the announced length to what the block really
 * holds. ANSI data is converted at the edges, so the stored record is always the wide form.
 */
#include "devmode/device_mode.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "bridge/exceptions.h"
#include "bridge/holders.h"
#include "bridge/rb_text.h"
#include "bridge/values.h"
#include "devmode/device_mode_members.h"
#include "devmode/devmode_ansi.h"
#include "devmode/devmode_layout.h"
#include "runtime/definitions.h"
#include "runtime/instance_data.h"

namespace {

// Takes over owner; frees it when the object cannot be made.
HostObject NewDeviceMode(uint8_t* record, void* owner, int32_t size) {
  // Holding the block here frees it on the early return; Release hands it over once the object
  // exists.
  OwnedBlock block(owner);
  HostObject object = PluginNewInstance(kDeviceModeClassName);
  if (!object) return nullptr;
  DeviceModeData(object) = {record, block.Release(), size};
  return object;
}

}  // namespace

HostObject CopyDeviceMode(const uint8_t* record, const DevModeCopy& plan, int32_t size) {
  auto* copy = static_cast<uint8_t*>(AllocBlock(static_cast<int64_t>(plan.blockSize)));
  if (!copy) return nullptr;
  // The block may be larger than what is copied, as plan sets the two sizes apart.
  std::memcpy(copy, record, plan.copied);
  return NewDeviceMode(copy, copy, size);
}

DeviceModeFields& DeviceModeData(HostObject self) {
  return *InstanceData<DeviceModeFields>(self, DeviceModeClass);
}

HostObject DeviceModeFromRecord(const void* record) {
  if (!record) return nullptr;
  auto* source = static_cast<const uint8_t*>(record);
  // The spooler's record is whole: all it announces can be read.
  const size_t length = WideDevModeLength(source, kWideLengthEnd);
  // Length and readable limit are the same here; the size of 0 says that no byte count was given.
  return CopyDeviceMode(source, PlanDevModeCopy(source, length, length), 0);
}

HostObject DeviceModeFromBytes(const void* bytes, int32_t length, size_t readable) {
  // The length words must be readable before the plan is made from them.
  if (!bytes || length <= 0 || readable < kWideLengthEnd) return nullptr;
  auto* source = static_cast<const uint8_t*>(bytes);
  return CopyDeviceMode(source, PlanDevModeCopy(source, static_cast<size_t>(length), readable), length);
}

HostObject DeviceModeAdoptBlock(void* block, int32_t size) {
  if (!block) return nullptr;
  return NewDeviceMode(static_cast<uint8_t*>(block), block, size);
}

HostObject DeviceModeAdoptInBlock(void* record, void* block, int32_t size) {
  if (!record) {
    // Ownership passes to this function in every case, so the block is freed even without a
    // record.
    FreeBlock(block);
    return nullptr;
  }
  return NewDeviceMode(static_cast<uint8_t*>(record), block, size);
}

HostObject DeviceModeFromAnsi(const void* ansi, size_t available) {
  int32_t length = 0;
  // The converted block is temporary: DeviceModeFromBytes copies it again into the object's own
  // block.
  OwnedBlock wide(AnsiToWideBlock(static_cast<const uint8_t*>(ansi), available, &length));
  return wide ? DeviceModeFromBytes(wide.Get(), length) : nullptr;
}

void* DeviceModePointer(HostObject object) {
  return object ? DeviceModeData(object).record : nullptr;
}

DeviceModeBytes DeviceModeRecordBytes(const DeviceModeFields& fields) {
  if (!fields.record) return {};
  // A program may set Size and DriverExtra beyond the block; nothing past it is read.
  size_t blockSize = fields.owner ? GlobalSize(fields.owner) : 0;
  size_t offset = fields.record - static_cast<uint8_t*>(fields.owner);
  // The comparison keeps the unsigned subtraction from wrapping; without an owner the result is 0.
  // A record 80 bytes into a 300-byte block has 220 available, so an announced 250 gives a length
  // of 220 while announced stays 250.
  size_t available = blockSize > offset ? blockSize - offset : 0;
  const size_t announced = WideDevModeLength(fields.record, available);
  return {fields.record, std::min(announced, available), available, announced};
}

DeviceModeBytes DeviceModeRecordBytes(HostObject self) { return DeviceModeRecordBytes(DeviceModeData(self)); }

Outcome<Nothing> DeviceModeConstructor(DeviceModeFields& fields) {
  auto* record = static_cast<uint8_t*>(AllocBlock(kWideDevModeSize));
  // Both pointers are set before the check, so a failed construction leaves them null rather than
  // undefined.
  fields.record = record;
  fields.owner = record;
  if (!record) {
    char message[99];
    std::snprintf(message, sizeof message, "Failed to allocate %lld bytes of memory for device mode.",
                  static_cast<long long>(kWideDevModeSize));
    RaiseHostException("OutOfMemoryException", message);
    return kRaised;
  }
  fields.size = kWideDevModeSize;
  // Writes only the low byte of the size word, which relies on a size below 256 and a high byte
  // that is already zero.
  record[kWideSizeAt] = static_cast<uint8_t>(kWideDevModeSize);
  return Success();
}

void DeviceModeDestructor(HostObject self) {
  DeviceModeFields& fields = DeviceModeData(self);
  FreeBlock(fields.owner);
  // Leaves no pointer to the freed block in the instance data.
  fields = {};
}

namespace {

// A record without bytes has no raw data; the host's MemoryBlock raises itself when it cannot
// be made.
Outcome<HostObject> RawBlock(const uint8_t* record, size_t length) {
  if (length == 0) return kNotAttempted;
  HostObject block = MemoryBlockFromBytes(record, static_cast<int64_t>(length));
  // Nil means here that the exception is already raised, hence kRaised and not kOutOfMemory.
  return block ? Success(block) : Outcome<HostObject>(kRaised);
}

}  // namespace

Outcome<HostObject> DeviceModeRawData(DeviceModeFields& fields, HostBoolean unicode) {
  DeviceModeBytes bytes = DeviceModeRecordBytes(fields);
  if (!bytes.record) return kNotAttempted;
  if (unicode) return RawBlock(bytes.record, bytes.length);
  // The conversion gets all available bytes, not the cut length. Its block is freed on return,
  // after RawBlock has copied from it.
  OwnedBlock ansi(DeviceModeToAnsi(bytes.record, bytes.available));
  if (!ansi) return kOutOfMemory;
  auto* record = static_cast<const uint8_t*>(ansi.Get());
  // The ANSI record has a length of its own, so it is read from the converted record and not taken
  // from the wide one.
  return RawBlock(record, AnsiDevModeLength(record, kAnsiLengthEnd));
}

namespace {

// Data too short to hold the record's own sizes carries no device mode; any other nil from the
// factories is memory that could not be had.
Outcome<HostObject> FromRawData(const rbData& data, HostBoolean unicode) {
  // Missing data or a negative size counts as 0 and fails the next check.
  const size_t size = data.Data() && data.Size() > 0 ? static_cast<size_t>(data.Size()) : 0;
  if (size < (unicode ? kWideLengthEnd : kAnsiLengthEnd)) return kNotAttempted;
  if (unicode) return MadeResult(DeviceModeFromBytes(data.Data(), data.Size()));
  return MadeResult(DeviceModeFromAnsi(data.Data(), size));
}

}  // namespace

// The unicode flag alone decides whether the bytes are read as a DEVMODEW or a DEVMODEA.
Outcome<HostObject> DeviceModeFromRawDataBlock(HostObject data, HostBoolean unicode) {
  return FromRawData(rbData(data, 0, 0), unicode);
}

Outcome<HostObject> DeviceModeFromRawDataString(HostString data, HostBoolean unicode) {
  return FromRawData(rbData(data), unicode);
}
