// The registration records, in the word layout that the host reads. Free of windows.h.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/host_types.h"

// One word of a record: as wide as a pointer (4 bytes on x86, 8 on x86-64). Version, flags and
// encoding words stay 32-bit and are padded to a word where a pointer follows.
inline constexpr unsigned kWord = sizeof(void*);
static_assert(kWord == 4 || kWord == 8);

// A count, data size or host word of a record: a full word on both architectures.
using RecordCount = uintptr_t;

// The byte offset or size that the host reads on the architecture being built.
constexpr size_t ByArch(size_t x86, size_t x86_64) { return kWord == 8 ? x86_64 : x86; }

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
// Bits the checks leave to the host. A property for running code only, as every property of
// the plug-in's own value classes is; the scope bits of a module's public member and of a
// member that host code may not call.
inline constexpr uint32_t RuntimeOnlyFlag = 0x2;
inline constexpr uint32_t PublicScopeFlag = 0x20;
inline constexpr uint32_t PrivateScopeFlag = 0x80;
// The target bits the console-safety checks look at.
inline constexpr uint32_t TargetMask = ConsoleSafe | LegacyTargetBits | REALTargetIOS;

// A getter or setter word of -1: the host's own accessor of the field at byte offset param.
// A function rather than a constant, so that tables in any file may use it in their initialisers.
inline void* StandardAccessor() { return reinterpret_cast<void*>(~uintptr_t{0}); }

struct AttributeDefinition {
  const char* name = nullptr;
  const char* value = nullptr;
};
static_assert(sizeof(AttributeDefinition) == ByArch(8, 16));

struct PropertyDefinition {
  const char* group = nullptr;
  const char* name = nullptr;
  const char* type = nullptr;
  uint32_t flags = 0;
  void* getter = nullptr;  // StandardAccessor() or own routine
  void* setter = nullptr;  // null: read-only
  int32_t param = 0;
  void* editor = nullptr;
  RecordCount enumCount = 0;
  const char** enums = nullptr;
  RecordCount attributeCount = 0;
  AttributeDefinition* attributes = nullptr;
};
static_assert(sizeof(PropertyDefinition) == ByArch(48, 96));

struct MethodDefinition {
  void* function = nullptr;
  void* setter = nullptr;  // the routine of the assigning form, value last
  const char* declaration = nullptr;
  uint32_t flags = 0;
  RecordCount attributeCount = 0;
  AttributeDefinition* attributes = nullptr;
};
static_assert(sizeof(MethodDefinition) == ByArch(24, 48));

struct ConstantDefinition {
  const char* declaration = nullptr;  // "NAME = value"
  const char* reserved = nullptr;
  uint32_t flags = 0;
  RecordCount attributeCount = 0;
  AttributeDefinition* attributes = nullptr;
};
static_assert(sizeof(ConstantDefinition) == ByArch(20, 40));

struct EventDefinition {
  const char* declaration = nullptr;
  RecordCount forSystemUse = 0;
  RecordCount attributeCount = 0;
  AttributeDefinition* attributes = nullptr;
};
static_assert(sizeof(EventDefinition) == ByArch(16, 32));

struct DelegateDefinition {
  const char* declaration = nullptr;
  uint32_t flags = 0;
  RecordCount attributeCount = 0;
  AttributeDefinition* attributes = nullptr;
};
static_assert(sizeof(DelegateDefinition) == ByArch(16, 32));

struct EnumerationDefinition {
  const char* name = nullptr;
  const char* type = nullptr;
  uint32_t flags = 0;
  const char** entries = nullptr;
  RecordCount entryCount = 0;
  RecordCount attributeCount = 0;
  AttributeDefinition* attributes = nullptr;
};
static_assert(sizeof(EnumerationDefinition) == ByArch(28, 56));

struct StructureDefinition {
  const char* name = nullptr;
  uint32_t flags = 0;
  const char** fields = nullptr;
  RecordCount fieldCount = 0;
  RecordCount attributeCount = 0;
  AttributeDefinition* attributes = nullptr;
};
static_assert(sizeof(StructureDefinition) == ByArch(24, 48));

// Every field starts zero or null, so a table names only the fields it sets.

// Also the record of a class extension, which adds members to a class of the host.
struct ClassDefinition {
  uint32_t version = 0;
  const char* name = nullptr;
  const char* superName = nullptr;
  RecordCount dataSize = 0;     // rounded up to a multiple of 16 at registration
  RecordCount forSystemUse = 0;  // the host writes the offset of the instance data here
  void* constructor = nullptr;
  void* destructor = nullptr;
  PropertyDefinition* properties = nullptr;
  RecordCount propertyCount = 0;
  MethodDefinition* methods = nullptr;
  RecordCount methodCount = 0;
  EventDefinition* events = nullptr;
  RecordCount eventCount = 0;
  void* eventInstances = nullptr;
  RecordCount eventInstanceCount = 0;
  const char* interfaces = nullptr;
  AttributeDefinition* attributes = nullptr;
  RecordCount attributeCount = 0;
  ConstantDefinition* constants = nullptr;
  RecordCount constantCount = 0;
  uint32_t flags = 0;
  PropertyDefinition* sharedProperties = nullptr;
  RecordCount sharedPropertyCount = 0;
  MethodDefinition* sharedMethods = nullptr;
  RecordCount sharedMethodCount = 0;
  DelegateDefinition* delegates = nullptr;
  RecordCount delegateCount = 0;
  EnumerationDefinition* enums = nullptr;
  RecordCount enumCount = 0;
};
static_assert(sizeof(ClassDefinition) == ByArch(116, 232));
using ClassExtensionDefinition = ClassDefinition;

struct ModuleDefinition {
  uint32_t version = 0;
  const char* name = nullptr;
  MethodDefinition* methods = nullptr;
  RecordCount methodCount = 0;
  ConstantDefinition* constants = nullptr;
  RecordCount constantCount = 0;
  PropertyDefinition* properties = nullptr;
  RecordCount propertyCount = 0;
  StructureDefinition* structures = nullptr;
  RecordCount structureCount = 0;
  EnumerationDefinition* enums = nullptr;
  RecordCount enumCount = 0;
  AttributeDefinition* attributes = nullptr;
  RecordCount attributeCount = 0;
  DelegateDefinition* delegates = nullptr;
  RecordCount delegateCount = 0;
  RecordCount reserved[8]{};
  uint32_t flags = 0;
  RecordCount reservedEnd[2]{};
};
static_assert(sizeof(ModuleDefinition) == ByArch(108, 216));

// The offsets the host reads, from the host's own headers for each architecture.
static_assert(offsetof(PropertyDefinition, flags) == ByArch(12, 24));
static_assert(offsetof(PropertyDefinition, getter) == ByArch(16, 32));
static_assert(offsetof(PropertyDefinition, param) == ByArch(24, 48));
static_assert(offsetof(PropertyDefinition, editor) == ByArch(28, 56));
static_assert(offsetof(PropertyDefinition, enumCount) == ByArch(32, 64));
static_assert(offsetof(PropertyDefinition, attributes) == ByArch(44, 88));
static_assert(offsetof(MethodDefinition, declaration) == ByArch(8, 16));
static_assert(offsetof(MethodDefinition, flags) == ByArch(12, 24));
static_assert(offsetof(MethodDefinition, attributeCount) == ByArch(16, 32));
static_assert(offsetof(MethodDefinition, attributes) == ByArch(20, 40));
static_assert(offsetof(ConstantDefinition, flags) == ByArch(8, 16));
static_assert(offsetof(ConstantDefinition, attributeCount) == ByArch(12, 24));
static_assert(offsetof(ConstantDefinition, attributes) == ByArch(16, 32));
static_assert(offsetof(ClassDefinition, name) == ByArch(4, 8));
static_assert(offsetof(ClassDefinition, dataSize) == ByArch(12, 24));
static_assert(offsetof(ClassDefinition, forSystemUse) == ByArch(16, 32));
static_assert(offsetof(ClassDefinition, constructor) == ByArch(20, 40));
static_assert(offsetof(ClassDefinition, properties) == ByArch(28, 56));
static_assert(offsetof(ClassDefinition, methodCount) == ByArch(40, 80));
static_assert(offsetof(ClassDefinition, eventInstances) == ByArch(52, 104));
static_assert(offsetof(ClassDefinition, interfaces) == ByArch(60, 120));
static_assert(offsetof(ClassDefinition, attributes) == ByArch(64, 128));
static_assert(offsetof(ClassDefinition, constants) == ByArch(72, 144));
static_assert(offsetof(ClassDefinition, flags) == ByArch(80, 160));
static_assert(offsetof(ClassDefinition, sharedProperties) == ByArch(84, 168));
static_assert(offsetof(ClassDefinition, sharedMethodCount) == ByArch(96, 192));
static_assert(offsetof(ClassDefinition, delegates) == ByArch(100, 200));
static_assert(offsetof(ClassDefinition, enumCount) == ByArch(112, 224));
static_assert(offsetof(ModuleDefinition, name) == ByArch(4, 8));
static_assert(offsetof(ModuleDefinition, methods) == ByArch(8, 16));
static_assert(offsetof(ModuleDefinition, properties) == ByArch(24, 48));
static_assert(offsetof(ModuleDefinition, attributes) == ByArch(48, 96));
static_assert(offsetof(ModuleDefinition, delegateCount) == ByArch(60, 120));
static_assert(offsetof(ModuleDefinition, reserved) == ByArch(64, 128));
static_assert(offsetof(ModuleDefinition, flags) == ByArch(96, 192));
static_assert(offsetof(ModuleDefinition, reservedEnd) == ByArch(100, 200));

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
