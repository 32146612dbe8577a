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
#include "runtime/class_table.h"
#include "runtime/definitions.h"

namespace {

// The record of self, or null after raising what every accessor raises without one.
uint8_t* RecordOrRaise(HostObject self) {
  uint8_t* record = DeviceModeData(self).record;
  if (!record) RaiseHostException("NilObjectException", "data is nil");
  return record;
}

template <size_t Field>
HostInteger GetInteger(HostObject self, int32_t) {
  const uint8_t* record = RecordOrRaise(self);
  return record ? ReadDevModeField(record, kDevModeIntegerFields[Field]) : 0;
}

// A 16-bit field takes the value's low 16 bits, as documented; a 32-bit field is left as it was
// by a value that is no 32-bit word.
template <size_t Field>
void SetInteger(HostObject self, int32_t, HostInteger value) {
  const DevModeIntegerField& field = kDevModeIntegerFields[Field];
  if (uint8_t* record = RecordOrRaise(self); record && (field.width == 16 || FitsInt32OrUint32(value)))
    WriteDevModeField(record, field, static_cast<int32_t>(static_cast<uint32_t>(value)));
}

template <size_t At>
HostString GetName(HostObject self, int32_t) {
  const uint8_t* record = RecordOrRaise(self);
  if (!record) return nullptr;
  // A name that fills its field has no terminator of its own.
  const auto* field = reinterpret_cast<const char16_t*>(record + At);
  return TextFromBytes(field, 2 * static_cast<int64_t>(DevModeNameLength(field)),
                                HostEncodingUTF16);
}

template <size_t At>
void SetName(HostObject self, int32_t, HostString value) {
  uint8_t* record = RecordOrRaise(self);
  if (!record) return;
  rbText text(value);
  const wchar_t* name = text.UTF16();
  if (RaiseIfFailed({&text})) return;
  SetDevModeName(reinterpret_cast<char16_t*>(record + At), reinterpret_cast<const char16_t*>(name),
                 static_cast<size_t>(text.UTF16Length()));
}

constexpr uint32_t kPropertyFlags = ConsoleSafe | RuntimeOnlyFlag;
constexpr uint32_t kMethodFlags = ConsoleSafe;

PropertyDefinition Property(const char* name, const char* type, void* getter, void* setter) {
  return {nullptr, name, type, kPropertyFlags, getter, setter, 0, nullptr, 0, nullptr, 0, nullptr};
}

template <size_t... Field>
auto IntegerProperties(std::index_sequence<Field...>) {
  return std::array<PropertyDefinition, sizeof...(Field)>{
      Property(kDevModeIntegerFields[Field].name, "Integer", Routine(&GetInteger<Field>),
               Routine(&SetInteger<Field>))...};
}

auto MakeProperties() {
  std::array<PropertyMember, 3 + kDevModeIntegerFieldCount> properties;
  properties[0] = Property("Data", "Integer", StandardAccessor(), nullptr);
  properties[0].record.param = offsetof(DeviceModeFields, record);
  properties[1] = Property("DeviceName", "String", Routine(&GetName<kWideDeviceNameAt>),
                           Routine(&SetName<kWideDeviceNameAt>));
  properties[2] = Property("FormName", "String", Routine(&GetName<kWideFormNameAt>),
                           Routine(&SetName<kWideFormNameAt>));
  auto integers = IntegerProperties(std::make_index_sequence<kDevModeIntegerFieldCount>());
  std::copy(integers.begin(), integers.end(), properties.begin() + 3);
  return properties;
}


auto MakeConstants() {
  std::array<ConstantMember, kDeviceModeConstantCount> constants;
  for (size_t i = 0; i < kDeviceModeConstantCount; ++i) constants[i] = ConstantEntry(kDeviceModeConstantDeclarations[i]);
  return constants;
}

const auto properties = MakeProperties();

const MethodMember methods[] = {
    MethodEntry(&DeviceModeConstructor, "Constructor", kMethodFlags),
    MethodEntry(&DeviceModeRawData, "RawData(Unicode as boolean = true) as memoryblock", kMethodFlags),
    MethodEntry(&DeviceModeSetupString, "SetupString(Margin as Integer = 2500) as string", kMethodFlags),
    MethodEntry(&DeviceModeSetupStringLong,
           "SetupString(ActualHorizontalResolution as integer, ActualVerticalResolution as "
           "integer, MaxHorizontalResolution as integer, MaxVerticalResolution as integer, "
           "MarginLeft as integer = 2500, MarginRight as integer = 2500, MarginTop as integer = "
           "2500, MarginBottom as integer = 2500, MinMarginLeft as integer = 0, MinMarginRight as "
           "integer = 0, MinMarginTop as integer = 0, MinMarginBottom as integer = 0, "
           "PageSetupFlags as integer = 8) as string", kMethodFlags),
    MethodEntry(&DeviceModeApplyToSetupString,
           "ApplyToSetupString(SetupString as String) as string", kMethodFlags),
};

const MethodMember sharedMethods[] = {
    MethodEntry(&DeviceModeFromRawDataBlock,
           "FromRawData(data as memoryblock, Unicode as boolean = true) as WindowsDeviceModeZRQ", kMethodFlags),
    MethodEntry(&DeviceModeFromRawDataString,
           "FromRawData(data as string, Unicode as boolean = true) as WindowsDeviceModeZRQ", kMethodFlags),
    MethodEntry(&DeviceModeFromSetupString,
           "FromSetupString(SetupString as String) as WindowsDeviceModeZRQ", kMethodFlags),
};

const auto constants = MakeConstants();

}  // namespace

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
