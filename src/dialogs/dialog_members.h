// What both dialog classes offer over their records: Integer properties that are words of the
// record, the device mode property and the device-name methods, and the freeing of the blocks
// the record holds. RecordOf gives an object's record, null when it has none.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "bridge/holders.h"
#include "dialogs/global_memory.h"
#include "runtime/blocks.h"
#include "runtime/class_table.h"
#include "runtime/definitions.h"

// The class tables of both dialogs: desktop classes and methods; properties for running code.
inline constexpr uint32_t kDialogPropertyFlags = RuntimeOnlyFlag;
inline constexpr uint32_t kDialogMethodFlags = REALTargetDesktop;

// Whether the host value is a Window or a DesktopWindow, whose handle may own a dialog.
bool IsWindowObject(HostObject value);

// Raises what a constructor raises when its record cannot be had; what names the dialog.
void RaiseRecordAllocationFailure(int64_t bytes, const char* what);

template <typename Record, Record* (*RecordOf)(HostObject)>
struct DialogMembers {
  // A 32-bit word of the record reads as the same Integer on both architectures (sign-extended
  // on x86-64); a value that is no 32-bit word leaves the member as it was.
  template <size_t Offset>
  static HostInteger GetWord(HostObject self, int32_t) {
    static_assert(Offset + 4 <= sizeof(Record));
    int32_t value = 0;
    if (Record* record = RecordOf(self))
      std::memcpy(&value, reinterpret_cast<const char*>(record) + Offset, 4);
    return value;
  }
  template <size_t Offset>
  static void SetWord(HostObject self, int32_t, HostInteger value) {
    static_assert(Offset + 4 <= sizeof(Record));
    const auto word = static_cast<uint32_t>(value);
    if (Record* record = RecordOf(self); record && FitsInt32OrUint32(value))
      std::memcpy(reinterpret_cast<char*>(record) + Offset, &word, 4);
  }
  template <size_t Offset>
  static PropertyDefinition Word(const char* name) {
    return OwnProperty(name, "Integer", kDialogPropertyFlags, Routine(&GetWord<Offset>),
                       Routine(&SetWord<Offset>));
  }
  // A handle member (the DC): all its bits.
  template <size_t Offset>
  static HostInteger GetHandle(HostObject self, int32_t) {
    static_assert(Offset + sizeof(HostInteger) <= sizeof(Record));
    HostInteger value = 0;
    if (Record* record = RecordOf(self))
      std::memcpy(&value, reinterpret_cast<const char*>(record) + Offset, sizeof value);
    return value;
  }
  template <size_t Offset>
  static void SetHandle(HostObject self, int32_t, HostInteger value) {
    static_assert(Offset + sizeof(HostInteger) <= sizeof(Record));
    if (Record* record = RecordOf(self))
      std::memcpy(reinterpret_cast<char*>(record) + Offset, &value, sizeof value);
  }
  template <size_t Offset>
  static PropertyDefinition Handle(const char* name) {
    return OwnProperty(name, "Integer", kDialogPropertyFlags, Routine(&GetHandle<Offset>),
                       Routine(&SetHandle<Offset>));
  }

  static HostObject GetDevMode(HostObject self, int32_t) {
    Record* record = RecordOf(self);
    return record ? DevModeFromGlobal(record->hDevMode) : nullptr;
  }
  static void SetDevMode(HostObject self, int32_t, HostObject deviceMode) {
    if (Record* record = RecordOf(self)) {
      FreeGlobal(record->hDevMode);
      record->hDevMode = DevModeToGlobal(deviceMode);
    }
  }
  static PropertyDefinition DevMode() {
    return OwnProperty("DevMode", "WindowsDeviceModeZRQ", kDialogPropertyFlags,
                       Routine(&GetDevMode), Routine(&SetDevMode));
  }

  static HostBoolean GetDevNames(HostObject self, HostString* driver, HostString* device,
                                 HostString* output, HostInteger* flags) {
    ClearNameSlots(driver, device, output, flags);
    Record* record = RecordOf(self);
    return record && DevNamesFromGlobal(record->hDevNames, driver, device, output, flags);
  }
  static HostBoolean SetDevNames(HostObject self, HostString driver, HostString device,
                                 HostString output, HostInteger flags) {
    Record* record = RecordOf(self);
    if (!record) return false;
    // The old names stay when the new ones cannot be made.
    HGLOBAL names = DevNamesToGlobal(driver, device, output, static_cast<uint16_t>(flags));
    if (!names) return false;
    FreeGlobal(record->hDevNames);
    record->hDevNames = names;
    return true;
  }
  static MethodDefinition GetDevNamesMethod() {
    return MethodEntry(&GetDevNames,
                          "GetDevNames(byref DriverName as string, byref DeviceName as string, "
                          "byref OutputName as string, byref flags as integer) as boolean",
                       kDialogMethodFlags);
  }
  static MethodDefinition SetDevNamesMethod() {
    return MethodEntry(&SetDevNames,
                          "SetDevNames(DriverName as string, DeviceName as string, "
                          "OutputName as string, flags as integer) as boolean",
                       kDialogMethodFlags);
  }

  // The constructor's record: zero-filled, its size set. Without memory the constructor raises
  // (what names the dialog in the message) and the object goes on without a record, Lasterror -1.
  static Record* NewRecord(const char* what, HostInteger& lastError) {
    constexpr int64_t kRecordSize = sizeof(Record);
    auto* record = static_cast<Record*>(AllocBlock(kRecordSize));
    if (!record) {
      RaiseRecordAllocationFailure(kRecordSize, what);
      lastError = -1;
      return nullptr;
    }
    record->lStructSize = kRecordSize;
    return record;
  }

  // The destructor's part: the record with the device mode and names it holds, whether the
  // program or the dialog made them, and the parent. A DC the dialog returned belongs to the
  // program.
  static void FreeRecord(Record*& record, HostObject& parent) {
    if (record) {
      FreeGlobal(record->hDevMode);
      FreeGlobal(record->hDevNames);
      FreeBlock(record);
      record = nullptr;
    }
    ReleaseField(parent);
  }
};
