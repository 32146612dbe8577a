// What both dialog classes offer over their records: Integer properties that are words of the
// record, the device mode property and the device-name methods, how a dialog ended, and the
// freeing of the blocks the record holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "bridge/call_boundary.h"
#include "bridge/exceptions.h"
#include "bridge/holders.h"
#include "bridge/windows_outcome.h"
#include "dialogs/dialog_records.h"
#include "dialogs/global_memory.h"
#include "runtime/blocks.h"
#include "runtime/definitions.h"

// The class tables of both dialogs: desktop classes and methods; properties for running code.
inline constexpr uint32_t kDialogPropertyFlags = RuntimeOnlyFlag;
inline constexpr uint32_t kDialogMethodFlags = REALTargetDesktop;

// Whether the host value is a Window or a DesktopWindow, whose handle may own a dialog.
bool IsWindowObject(HostObject value);

// Raises what a constructor raises when its record cannot be had; what names the dialog.
void RaiseRecordAllocationFailure(int64_t bytes, const char* what);

// How a dialog ended, made right after it: CommDlgExtendedError is 0 after OK and after a plain
// cancel, the dialog's error code otherwise.
template <typename T>
Outcome<T> DialogEnded(T value) {
  const DWORD code = CommDlgExtendedError();
  return code ? FailedWith(WindowsError(code), value) : Success(value);
}

// Fields is the instance data, record its member that points to the dialog's record (null when
// the constructor could not get it).
template <typename Fields, typename Record, Record* Fields::*RecordField>
struct DialogMembers {
  // A 32-bit word of the record (or of a record in it: &Record::rect, &RECT::left) reads as the
  // same Integer on both architectures (sign-extended on x86-64); a value that is no 32-bit word
  // leaves the member as it was.
  template <auto... Member>
  static HostInteger GetWord(Fields& f) {
    static_assert(sizeof(call_boundary::FieldType<Member...>) == 4);
    Record* record = f.*RecordField;
    return record ? static_cast<int32_t>(call_boundary::FieldIn<Member...>(*record)) : 0;
  }
  template <auto... Member>
  static void SetWord(Fields& f, HostInteger value) {
    using Word = call_boundary::FieldType<Member...>;
    if (Record* record = f.*RecordField; record && FitsInt32OrUint32(value))
      call_boundary::FieldIn<Member...>(*record) = static_cast<Word>(static_cast<uint32_t>(value));
  }
  template <auto... Member>
  static PropertyDefinition Word(const char* name) {
    return OwnProperty<&GetWord<Member...>, &SetWord<Member...>>(name, "Integer", kDialogPropertyFlags);
  }
  // A handle member (the DC): all its bits.
  template <auto Member>
  static HostInteger GetHandle(Fields& f) {
    Record* record = f.*RecordField;
    return record ? reinterpret_cast<HostInteger>(record->*Member) : 0;
  }
  template <auto Member>
  static void SetHandle(Fields& f, HostInteger value) {
    if (Record* record = f.*RecordField)
      record->*Member = reinterpret_cast<call_boundary::FieldType<Member>>(value);
  }
  template <auto Member>
  static PropertyDefinition Handle(const char* name) {
    return OwnProperty<&GetHandle<Member>, &SetHandle<Member>>(name, "Integer", kDialogPropertyFlags);
  }

  // A copy that cannot be made raises, as the class's methods do.
  static HostObject GetDevMode(Fields& f) {
    Record* record = f.*RecordField;
    return record ? QuietEndings::Finish(f, DevModeFromGlobal(record->hDevMode)) : nullptr;
  }
  // A block that cannot be had leaves the dialog without a device mode, as nil does, and
  // raises as the getter does.
  static void SetDevMode(Fields& f, HostObject deviceMode) {
    if (Record* record = f.*RecordField) {
      FreeGlobal(record->hDevMode);
      record->hDevMode = QuietEndings::Finish(f, DevModeToGlobal(deviceMode));
    }
  }
  static PropertyDefinition DevMode() {
    return OwnProperty<&GetDevMode, &SetDevMode>("DevMode", "WindowsDeviceModeZRQ", kDialogPropertyFlags);
  }

  static Outcome<HostBoolean> GetDevNames(Fields& f, HostString* driver, HostString* device, HostString* output,
                                          HostInteger* flags) {
    ClearNameSlots(driver, device, output, flags);
    Record* record = f.*RecordField;
    if (!record) return kNotAttempted;
    return DevNamesFromGlobal(record->hDevNames, driver, device, output, flags);
  }
  static Outcome<HostBoolean> SetDevNames(Fields& f, HostString driver, HostString device, HostString output,
                                          HostInteger flags) {
    Record* record = f.*RecordField;
    if (!record) return kNotAttempted;
    // The old names stay when the new ones cannot be made.
    Outcome<HGLOBAL> names = DevNamesToGlobal(driver, device, output, static_cast<uint16_t>(flags));
    if (!names.value) return Failure{names.ended, names.code};
    FreeGlobal(record->hDevNames);
    record->hDevNames = names.value;
    return Success<HostBoolean>(true);
  }
  static MethodDefinition GetDevNamesMethod() {
    return QuietMethod<&GetDevNames>(
        "GetDevNames(byref DriverName as string, byref DeviceName as string, "
        "byref OutputName as string, byref flags as integer) as boolean",
        kDialogMethodFlags);
  }
  static MethodDefinition SetDevNamesMethod() {
    return QuietMethod<&SetDevNames>(
        "SetDevNames(DriverName as string, DeviceName as string, "
        "OutputName as string, flags as integer) as boolean",
        kDialogMethodFlags);
  }

  // The constructor's record: zero-filled, its size set. Without memory the constructor raises
  // (what names the dialog in the message) and the object goes on without a record.
  static Record* NewRecord(const char* what) {
    constexpr int64_t kRecordSize = sizeof(Record);
    auto* record = static_cast<Record*>(AllocBlock(kRecordSize));
    if (!record) {
      RaiseRecordAllocationFailure(kRecordSize, what);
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
