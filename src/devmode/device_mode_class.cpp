// The class table of WindowsDeviceModeZRQ and its property accessors.
#include <algorithm>
#include <array>
#include <cstddef>
#include <iterator>
#include <utility>

#include "bridge/encodings.h"
#include "bridge/exceptions.h"
#include "bridge/rb_text.h"
#include "bridge/string_builders.h"
#include "devmode/device_mode.h"
#include "devmode/device_mode_constants.h"
#include "devmode/device_mode_members.h"
#include "devmode/devmode_layout.h"
#include "runtime/definitions.h"

namespace {

// The record of the object, or null after raising what every accessor raises without one.
uint8_t* RecordOrRaise(DeviceModeFields& fields) {
  if (!fields.record) RaiseHostException("NilObjectException", "data is nil");
  return fields.record;
}

template <size_t Field>
HostInteger GetInteger(DeviceModeFields& fields) {
  const uint8_t* record = RecordOrRaise(fields);
  return record ? ReadDevModeField(record, kDevModeIntegerFields[Field]) : 0;
}

// A 16-bit field takes the value's low 16 bits, as documented; a 32-bit field is left as it was
// by a value that is no 32-bit word.
template <size_t Field>
void SetInteger(DeviceModeFields& fields, HostInteger value) {
  const DevModeIntegerField& field = kDevModeIntegerFields[Field];
  if (uint8_t* record = RecordOrRaise(fields); record && (field.width == 16 || FitsInt32OrUint32(value)))
    WriteDevModeField(record, field, static_cast<int32_t>(static_cast<uint32_t>(value)));
}

template <size_t At>
HostString GetName(DeviceModeFields& fields) {
  const uint8_t* record = RecordOrRaise(fields);
  if (!record) return nullptr;
  // A name that fills its field has no terminator of its own.
  const auto* field = reinterpret_cast<const char16_t*>(record + At);
  return TextFromBytes(field, 2 * static_cast<int64_t>(DevModeNameLength(field)),
                                HostEncodingUTF16);
}

template <size_t At>
void SetName(DeviceModeFields& fields, HostString value) {
  uint8_t* record = RecordOrRaise(fields);
  if (!record) return;
  rbText text(value);
  const wchar_t* name = text.UTF16();
  if (RaiseIfFailed({&text})) return;
  SetDevModeName(reinterpret_cast<char16_t*>(record + At), reinterpret_cast<const char16_t*>(name),
                 static_cast<size_t>(text.UTF16Length()));
}

constexpr uint32_t kPropertyFlags = ConsoleSafe | RuntimeOnlyFlag;
constexpr uint32_t kMethodFlags = ConsoleSafe;

template <size_t... Field>
auto IntegerProperties(std::index_sequence<Field...>) {
  return std::array<PropertyDefinition, sizeof...(Field)>{OwnProperty<&GetInteger<Field>, &SetInteger<Field>>(
      kDevModeIntegerFields[Field].name, "Integer", kPropertyFlags)...};
}

auto MakeProperties() {
  std::array<PropertyMember, 3 + kDevModeIntegerFieldCount> properties;
  properties[0] = ReadOnlyField<&DeviceModeFields::record>("Data", "Integer", kPropertyFlags);
  properties[1] = OwnProperty<&GetName<kWideDeviceNameAt>, &SetName<kWideDeviceNameAt>>("DeviceName", "String",
                                                                                        kPropertyFlags);
  properties[2] =
      OwnProperty<&GetName<kWideFormNameAt>, &SetName<kWideFormNameAt>>("FormName", "String", kPropertyFlags);
  auto integers = IntegerProperties(std::make_index_sequence<kDevModeIntegerFieldCount>());
  std::copy(integers.begin(), integers.end(), properties.begin() + 3);
  return properties;
}


auto MakeConstants() {
  std::array<ConstantMember, kDeviceModeConstantCount> constants;
  for (size_t i = 0; i < kDeviceModeConstantCount; ++i) constants[i] = ConstantEntry(kDeviceModeConstantDeclarations[i]);
  return constants;
}

// Built at start-up. The tables stand above DeviceModeClass because objects in one source file are
// initialised in the order of their definition, and the descriptor refers to them.
const auto properties = MakeProperties();

const MethodMember methods[] = {
    Method<&DeviceModeConstructor>("Constructor", kMethodFlags),
    Method<&DeviceModeRawData>("RawData(Unicode as boolean = true) as memoryblock", kMethodFlags),
    Method<&DeviceModeSetupString>("SetupString(Margin as Integer = 2500) as string", kMethodFlags),
    Method<&DeviceModeSetupStringLong>(
           "SetupString(ActualHorizontalResolution as integer, ActualVerticalResolution as "
           "integer, MaxHorizontalResolution as integer, MaxVerticalResolution as integer, "
           "MarginLeft as integer = 2500, MarginRight as integer = 2500, MarginTop as integer = "
           "2500, MarginBottom as integer = 2500, MinMarginLeft as integer = 0, MinMarginRight as "
           "integer = 0, MinMarginTop as integer = 0, MinMarginBottom as integer = 0, "
           "PageSetupFlags as integer = 8) as string", kMethodFlags),
    Method<&DeviceModeApplyToSetupString>(
           "ApplyToSetupString(SetupString as String) as string", kMethodFlags),
};

const MethodMember sharedMethods[] = {
    Method<&DeviceModeFromRawDataBlock>(
           "FromRawData(data as memoryblock, Unicode as boolean = true) as WindowsDeviceModeZRQ", kMethodFlags),
    Method<&DeviceModeFromRawDataString>(
           "FromRawData(data as string, Unicode as boolean = true) as WindowsDeviceModeZRQ", kMethodFlags),
    Method<&DeviceModeFromSetupString>(
           "FromSetupString(SetupString as String) as WindowsDeviceModeZRQ", kMethodFlags),
};

const auto constants = MakeConstants();

}  // namespace

// The data size must be that of the struct DeviceModeData casts to, and the destructor entry is
// what frees each object's block.
ClassDescriptor DeviceModeClass = {
    .name = kDeviceModeClassName,
    .dataSize = sizeof(DeviceModeFields),
    .destructor = Routine(&DeviceModeDestructor),
    .flags = ConsoleSafe,
    .properties = properties,
    .methods = methods,
    .constants = constants,
    .sharedMethods = sharedMethods,
};
