// What both dialog classes offer over their records: Integer properties that are words of the
// record, the device mode property and the device-name methods, and the freeing of the blocks
// the record holds. RecordOf gives an object's record, null when it has none.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "dialogs/global_memory.h"
#include "runtime/definitions.h"

// The class tables of both dialogs: desktop classes and methods, properties with flags 2.
inline constexpr uint32_t kDialogPropertyFlags = 2;
inline constexpr uint32_t kDialogMethodFlags = REALTargetDesktop;

template <typename Function>
void* DialogRoutine(Function* function) {
  return reinterpret_cast<void*>(function);
}

inline PropertyDefinition DialogProperty(const char* name, const char* type, void* getter,
                                         void* setter, int32_t param = 0) {
  PropertyDefinition p;
  p.name = name;
  p.type = type;
  p.flags = kDialogPropertyFlags;
  p.getter = getter;
  p.setter = setter;
  p.param = param;
  return p;
}

// An Integer field of the instance data, read and written by the host itself.
inline PropertyDefinition DialogField(const char* name, size_t offset) {
  return DialogProperty(name, "Integer", StandardAccessor(), StandardAccessor(),
                        static_cast<int32_t>(offset));
}

inline MethodDefinition DialogMethod(void* function, const char* declaration) {
  MethodDefinition m;
  m.function = function;
  m.declaration = declaration;
  m.flags = kDialogMethodFlags;
  return m;
}

// Raises what a constructor raises when its record cannot be had; what names the dialog.
void RaiseRecordAllocationFailure(int64_t bytes, const char* what);

template <typename Record, Record* (*RecordOf)(HostObject)>
struct DialogMembers {
  // Every member these properties reach is one 32-bit word of the record.
  template <size_t Offset>
  static int32_t GetWord(HostObject self, int32_t) {
    static_assert(Offset + 4 <= sizeof(Record));
    int32_t value = 0;
    if (Record* record = RecordOf(self))
      std::memcpy(&value, reinterpret_cast<const char*>(record) + Offset, 4);
    return value;
  }
  template <size_t Offset>
  static void SetWord(HostObject self, int32_t, int32_t value) {
    static_assert(Offset + 4 <= sizeof(Record));
    if (Record* record = RecordOf(self))
      std::memcpy(reinterpret_cast<char*>(record) + Offset, &value, 4);
  }
  template <size_t Offset>
  static PropertyDefinition Word(const char* name) {
    return DialogProperty(name, "Integer", DialogRoutine(&GetWord<Offset>),
                          DialogRoutine(&SetWord<Offset>));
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
    return DialogProperty("DevMode", "WindowsDeviceModeZRQ", DialogRoutine(&GetDevMode),
                          DialogRoutine(&SetDevMode));
  }

  static HostBoolean GetDevNames(HostObject self, HostString* driver, HostString* device,
                                 HostString* output, int32_t* flags) {
    ClearNameSlots(driver, device, output, flags);
    Record* record = RecordOf(self);
    return record && DevNamesFromGlobal(record->hDevNames, driver, device, output, flags);
  }
  static HostBoolean SetDevNames(HostObject self, HostString driver, HostString device,
                                 HostString output, int32_t flags) {
    Record* record = RecordOf(self);
    if (!record) return false;
    FreeGlobal(record->hDevNames);
    record->hDevNames = DevNamesToGlobal(driver, device, output, static_cast<uint16_t>(flags));
    return record->hDevNames != nullptr;
  }
  static MethodDefinition GetDialogMethod() {
    return DialogMethod(DialogRoutine(&GetDevNames),
                          "GetDevNames(byref DriverName as string, byref DeviceName as string, "
                          "byref OutputName as string, byref flags as integer) as boolean");
  }
  static MethodDefinition SetDialogMethod() {
    return DialogMethod(DialogRoutine(&SetDevNames),
                          "SetDevNames(DriverName as string, DeviceName as string, "
                          "OutputName as string, flags as integer) as boolean");
  }

  // The device mode and names, whether the program or the dialog made them.
  static void FreeBlocks(Record& record) {
    FreeGlobal(record.hDevMode);
    FreeGlobal(record.hDevNames);
  }
};
