// The registration records, in the word layout that the host reads. Free of windows.h.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/host_types.h"

// One word of a record: 32 bits on the plug-in's target (x86).
inline constexpr unsigned kWord = sizeof(void*);
static_assert(sizeof(void*) != 4 || sizeof(uint32_t) == kWord);

// The version word of every table; registration replaces it with PluginSdkVersion.
inline constexpr uint32_t kCurrentREALControlVersion = 15;

// Flag bits shared by classes, members and modules.
inline constexpr uint32_t ConsoleSafe = 0x4;
inline constexpr uint32_t REALTargetDesktop = 0x200;
inline constexpr uint32_t REALTargetIOS = 0x400;
// 0x8, 0x100 and REALTargetDesktop: the targets that hosts before 2020.02 do not know.
inline constexpr uint32_t LegacyTargetBits = 0x308;
inline constexpr uint32_t ExtensionMethodFlag = 0x10;
inline constexpr uint32_t DefaultScopeFlag = 0x40;
inline constexpr uint32_t ScopeBits = 0xF0;
inline constexpr uint32_t DeferredConsoleSafe = 0x40000;
// The target bits the console-safety checks look at.
inline constexpr uint32_t TargetMask = ConsoleSafe | LegacyTargetBits | REALTargetIOS;

// A getter or setter word of -1: the host's own accessor of the field at byte offset param.
// A function rather than a constant, so that tables in any file may use it in their initialisers.
inline void* StandardAccessor() { return reinterpret_cast<void*>(~uintptr_t{0}); }

struct AttributeDefinition {
  const char* name = nullptr;
  const char* value = nullptr;
};
static_assert(sizeof(AttributeDefinition) == 2 * kWord);

struct PropertyDefinition {
  const char* group = nullptr;
  const char* name = nullptr;
  const char* type = nullptr;
  uint32_t flags = 0;
  void* getter = nullptr;  // StandardAccessor() or own routine
  void* setter = nullptr;  // null: read-only
  int32_t param = 0;
  void* editor = nullptr;
  uint32_t enumCount = 0;
  const char** enums = nullptr;
  uint32_t attributeCount = 0;
  AttributeDefinition* attributes = nullptr;
};
static_assert(sizeof(PropertyDefinition) == 12 * kWord);

struct MethodDefinition {
  void* function = nullptr;
  void* setter = nullptr;  // the routine of the assigning form, value last
  const char* declaration = nullptr;
  uint32_t flags = 0;
  uint32_t attributeCount = 0;
  AttributeDefinition* attributes = nullptr;
};
static_assert(sizeof(MethodDefinition) == 6 * kWord);

struct ConstantDefinition {
  const char* declaration = nullptr;  // "NAME = value"
  const char* reserved = nullptr;
  uint32_t flags = 0;
  uint32_t attributeCount = 0;
  AttributeDefinition* attributes = nullptr;
};
static_assert(sizeof(ConstantDefinition) == 5 * kWord);

struct EventDefinition {
  const char* declaration = nullptr;
  uint32_t forSystemUse = 0;
  uint32_t attributeCount = 0;
  AttributeDefinition* attributes = nullptr;
};
static_assert(sizeof(EventDefinition) == 4 * kWord);

struct DelegateDefinition {
  const char* declaration = nullptr;
  uint32_t flags = 0;
  uint32_t attributeCount = 0;
  AttributeDefinition* attributes = nullptr;
};
static_assert(sizeof(DelegateDefinition) == 4 * kWord);

struct EnumerationDefinition {
  const char* name = nullptr;
  const char* type = nullptr;
  uint32_t flags = 0;
  const char** entries = nullptr;
  uint32_t entryCount = 0;
  uint32_t attributeCount = 0;
  AttributeDefinition* attributes = nullptr;
};
static_assert(sizeof(EnumerationDefinition) == 7 * kWord);

struct StructureDefinition {
  const char* name = nullptr;
  uint32_t flags = 0;
  const char** fields = nullptr;
  uint32_t fieldCount = 0;
  uint32_t attributeCount = 0;
  AttributeDefinition* attributes = nullptr;
};
static_assert(sizeof(StructureDefinition) == 6 * kWord);

// Every field starts zero or null, so a table names only the fields it sets.

// Also the record of a class extension, which adds members to a class of the host.
struct ClassDefinition {
  uint32_t version = 0;
  const char* name = nullptr;
  const char* superName = nullptr;
  uint32_t dataSize = 0;      // rounded up to a multiple of 16 at registration
  uint32_t forSystemUse = 0;  // the host writes the offset of the instance data here
  void* constructor = nullptr;
  void* destructor = nullptr;
  PropertyDefinition* properties = nullptr;
  uint32_t propertyCount = 0;
  MethodDefinition* methods = nullptr;
  uint32_t methodCount = 0;
  EventDefinition* events = nullptr;
  uint32_t eventCount = 0;
  void* eventInstances = nullptr;
  uint32_t eventInstanceCount = 0;
  const char* interfaces = nullptr;
  AttributeDefinition* attributes = nullptr;
  uint32_t attributeCount = 0;
  ConstantDefinition* constants = nullptr;
  uint32_t constantCount = 0;
  uint32_t flags = 0;
  PropertyDefinition* sharedProperties = nullptr;
  uint32_t sharedPropertyCount = 0;
  MethodDefinition* sharedMethods = nullptr;
  uint32_t sharedMethodCount = 0;
  DelegateDefinition* delegates = nullptr;
  uint32_t delegateCount = 0;
  EnumerationDefinition* enums = nullptr;
  uint32_t enumCount = 0;
};
static_assert(sizeof(ClassDefinition) == 29 * kWord);
using ClassExtensionDefinition = ClassDefinition;

struct ModuleDefinition {
  uint32_t version = 0;
  const char* name = nullptr;
  MethodDefinition* methods = nullptr;
  uint32_t methodCount = 0;
  ConstantDefinition* constants = nullptr;
  uint32_t constantCount = 0;
  PropertyDefinition* properties = nullptr;
  uint32_t propertyCount = 0;
  StructureDefinition* structures = nullptr;
  uint32_t structureCount = 0;
  EnumerationDefinition* enums = nullptr;
  uint32_t enumCount = 0;
  AttributeDefinition* attributes = nullptr;
  uint32_t attributeCount = 0;
  DelegateDefinition* delegates = nullptr;
  uint32_t delegateCount = 0;
  uint32_t reserved[8]{};
  uint32_t flags = 0;
  uint32_t reservedEnd[2]{};
};
static_assert(sizeof(ModuleDefinition) == 27 * kWord);
static_assert(offsetof(ModuleDefinition, flags) == 24 * kWord);

// Hosts before SDK level 10 read shorter records: a class of 25 words, a module of 12, and
// member records without their last two words (the attribute count and array).
inline constexpr unsigned kSdk9ClassWords = 25;
inline constexpr unsigned kSdk9ModuleWords = 12;
static_assert(offsetof(ClassDefinition, delegates) == kSdk9ClassWords * kWord);
static_assert(offsetof(ModuleDefinition, attributes) == kSdk9ModuleWords * kWord);

template <typename Member>
inline constexpr unsigned kSdk9MemberWords = sizeof(Member) / kWord - 2;
static_assert(offsetof(PropertyDefinition, attributeCount) == kSdk9MemberWords<PropertyDefinition> * kWord);
static_assert(offsetof(MethodDefinition, attributeCount) == kSdk9MemberWords<MethodDefinition> * kWord);
static_assert(offsetof(ConstantDefinition, attributeCount) == kSdk9MemberWords<ConstantDefinition> * kWord);
static_assert(offsetof(EventDefinition, attributeCount) == kSdk9MemberWords<EventDefinition> * kWord);
static_assert(offsetof(StructureDefinition, attributeCount) == kSdk9MemberWords<StructureDefinition> * kWord);
static_assert(offsetof(EnumerationDefinition, attributeCount) ==
              kSdk9MemberWords<EnumerationDefinition> * kWord);
