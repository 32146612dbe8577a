// WindowsDeviceModeZRQ: a host object that carries one DEVMODEW record with its driver data,
// and the factories by which the rest of the plug-in hands device modes to host code.
// Every factory gives the new object with the one reference that creation gives it, or nil.
#pragma once

#include <cstddef>
#include <cstdint>

#include "devmode/devmode_layout.h"
#include "runtime/class_descriptor.h"
#include "runtime/host_types.h"

inline constexpr char kDeviceModeClassName[] = "WindowsDeviceModeZRQ";
extern ClassDescriptor DeviceModeClass;

// Instance data, in this order.
struct DeviceModeFields {
  uint8_t* record;  // the DEVMODEW record, or null; the host property Data reads it
  void* owner;      // the block freed when the object dies; the record lies in it
  int32_t size;     // the byte count the object was made with; informational
};
static_assert(sizeof(void*) != 4 || sizeof(DeviceModeFields) == 3 * kWord);

DeviceModeFields& DeviceModeData(HostObject self);

// A copy of a record that stays the caller's; nil for a null record.
HostObject DeviceModeFromRecord(const void* record);
// A copy of exactly length bytes that stay the caller's, in a block large enough for the record
// they announce. The announced length is read from the first readable bytes (length when not
// given), which may reach past length; nil when they cannot hold dmSize and dmDriverExtra.
HostObject DeviceModeFromBytes(const void* bytes, int32_t length, size_t readable);
// A new object with a copy of record as plan says; size is its Size field. Nil without memory.
HostObject CopyDeviceMode(const uint8_t* record, const DevModeCopy& plan, int32_t size);
inline HostObject DeviceModeFromBytes(const void* bytes, int32_t length) {
  return DeviceModeFromBytes(bytes, length, length > 0 ? static_cast<size_t>(length) : 0);
}
// Takes over a block from AllocBlock that holds a record; it is freed when no object can be made.
HostObject DeviceModeAdoptBlock(void* block, int32_t size);
// Takes over a block from AllocBlock with a record inside it; the block is freed when the record
// is null or no object can be made.
HostObject DeviceModeAdoptInBlock(void* record, void* block, int32_t size);
// The DEVMODEW form of a DEVMODEA record of which available bytes can be read.
HostObject DeviceModeFromAnsi(const void* ansi, size_t available);
// The record of a device mode object; null for nil.
void* DeviceModePointer(HostObject object);

// An object's record as far as its block holds it.
struct DeviceModeBytes {
  const uint8_t* record;  // null without a record
  size_t length;          // dmSize + dmDriverExtra, cut at the end of the block
  size_t available;       // bytes from the record to the end of its block
  size_t announced;       // dmSize + dmDriverExtra as far as the block holds those two words
};
DeviceModeBytes DeviceModeRecordBytes(const DeviceModeFields& fields);
DeviceModeBytes DeviceModeRecordBytes(HostObject self);
