// The registration records as the host reads them, in the two layouts it knows: the one of
// SDK level 10 on, and the shorter one that hosts before 2012.0 (level 9) read, whose member
// records stop before their attribute count and array and whose class and module records stop
// before their delegates (a class) or attributes (a module). Every word is as wide as a
// pointer; version, flags and param are 32-bit words padded to the next pointer.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host_interface.h"

namespace host_record {

using Word = uintptr_t;
using Text = const char*;

// The version word of a record in the older layout; the newer one carries 10 to 13.
inline constexpr uint32_t kLevel9 = 9;
inline constexpr uint32_t kFirstLevel = 10, kLastLevel = 13;
// From this host version on the newer layout is read.
inline constexpr double kNewerLayoutSince = 2012.0;

// A getter or setter word with every bit set: the host reads or writes the field at byte
// offset param of the instance data itself.
inline constexpr Word kStandardAccessor = ~Word{0};
// Flag bits: a class or member usable in console programs; a module method that extends the
// class of its first parameter.
inline constexpr uint32_t kConsoleSafe = 0x4;
inline constexpr uint32_t kExtensionMethodFlag = 0x10;

struct Attribute {
  Text name;
  Text value;
};

// The words of each member record that both layouts have.
struct PropertyWords {
  Text group, name, type;
  uint32_t flags;
  void* getter;
  void* setter;
  int32_t param;
  void* editor;
  Word enumerationCount;
  const Text* enumeration;
};
struct MethodWords {
  void* function;
  void* setter;
  Text declaration;
  uint32_t flags;
};
struct ConstantWords {
  Text declaration;  // "NAME = value"
  Text unused;
  uint32_t flags;
};
struct EventWords {
  Text declaration;
  Word hostWord;
};
struct DelegateWords {
  Text declaration;
  uint32_t flags;
};
struct EnumerationWords {
  Text name, type;
  uint32_t flags;
  const Text* entries;
  Word entryCount;
};
struct StructureWords {
  Text name;
  uint32_t flags;
  const Text* fields;
  Word fieldCount;
};

// A member record of the newer layout: the older one's words, then its attributes.
template <typename Words>
struct WithAttributes {
  Words words;
  Word attributeCount;
  const Attribute* attributes;
};
using Property = WithAttributes<PropertyWords>;
using Method = WithAttributes<MethodWords>;
using Constant = WithAttributes<ConstantWords>;
using Event = WithAttributes<EventWords>;
using Delegate = WithAttributes<DelegateWords>;
using Enumeration = WithAttributes<EnumerationWords>;
using Structure = WithAttributes<StructureWords>;

// The class record up to its shared methods: all of it in the older layout. Its member arrays
// hold the records of its own layout.
template <typename PropertyRecord, typename MethodRecord, typename EventRecord, typename ConstantRecord>
struct ClassWords {
  uint32_t version;
  Text name, superName;
  Word dataSize;
  Word forSystemUse;  // the host writes the offset of an object's instance data here
  void* constructor;
  void* destructor;
  const PropertyRecord* properties;
  Word propertyCount;
  const MethodRecord* methods;
  Word methodCount;
  const EventRecord* events;
  Word eventCount;
  const void* eventInstances;
  Word eventInstanceCount;
  Text interfaces;
  const Attribute* attributes;
  Word attributeCount;
  const ConstantRecord* constants;
  Word constantCount;
  uint32_t flags;
  const PropertyRecord* sharedProperties;
  Word sharedPropertyCount;
  const MethodRecord* sharedMethods;
  Word sharedMethodCount;
};
using Level9Class = ClassWords<PropertyWords, MethodWords, EventWords, ConstantWords>;
// Also the record of a class extension.
struct Class {
  ClassWords<Property, Method, Event, Constant> words;
  const Delegate* delegates;
  Word delegateCount;
  const Enumeration* enumerations;
  Word enumerationCount;
};

// The module record up to its enumerations: all of it in the older layout.
template <typename MethodRecord, typename ConstantRecord, typename PropertyRecord, typename StructureRecord,
          typename EnumerationRecord>
struct ModuleWords {
  uint32_t version;
  Text name;
  const MethodRecord* methods;
  Word methodCount;
  const ConstantRecord* constants;
  Word constantCount;
  const PropertyRecord* properties;
  Word propertyCount;
  const StructureRecord* structures;
  Word structureCount;
  const EnumerationRecord* enumerations;
  Word enumerationCount;
};
using Level9Module = ModuleWords<MethodWords, ConstantWords, PropertyWords, StructureWords, EnumerationWords>;
struct Module {
  ModuleWords<Method, Constant, Property, Structure, Enumeration> words;
  const Attribute* attributes;
  Word attributeCount;
  const Delegate* delegates;
  Word delegateCount;
  Word zero[8];
  uint32_t flags;
  Word zeroAtEnd[2];
};

// Sizes and offsets as the host's headers give them for x86 and x86-64.
static_assert(sizeof(Attribute) == HostLayout(8, 16));
static_assert(sizeof(Property) == HostLayout(48, 96) && sizeof(PropertyWords) == HostLayout(40, 80));
static_assert(sizeof(Method) == HostLayout(24, 48) && sizeof(MethodWords) == HostLayout(16, 32));
static_assert(sizeof(Constant) == HostLayout(20, 40) && sizeof(ConstantWords) == HostLayout(12, 24));
static_assert(sizeof(Event) == HostLayout(16, 32) && sizeof(EventWords) == HostLayout(8, 16));
static_assert(sizeof(Delegate) == HostLayout(16, 32));
static_assert(sizeof(Enumeration) == HostLayout(28, 56) && sizeof(EnumerationWords) == HostLayout(20, 40));
static_assert(sizeof(Structure) == HostLayout(24, 48) && sizeof(StructureWords) == HostLayout(16, 32));
static_assert(sizeof(Class) == HostLayout(116, 232) && sizeof(Level9Class) == HostLayout(100, 200));
static_assert(sizeof(Module) == HostLayout(108, 216) && sizeof(Level9Module) == HostLayout(48, 96));

static_assert(offsetof(PropertyWords, name) == HostLayout(4, 8));
static_assert(offsetof(PropertyWords, type) == HostLayout(8, 16));
static_assert(offsetof(PropertyWords, flags) == HostLayout(12, 24));
static_assert(offsetof(PropertyWords, getter) == HostLayout(16, 32));
static_assert(offsetof(PropertyWords, setter) == HostLayout(20, 40));
static_assert(offsetof(PropertyWords, param) == HostLayout(24, 48));
static_assert(offsetof(PropertyWords, editor) == HostLayout(28, 56));
static_assert(offsetof(PropertyWords, enumerationCount) == HostLayout(32, 64));
static_assert(offsetof(PropertyWords, enumeration) == HostLayout(36, 72));
static_assert(offsetof(Property, attributeCount) == HostLayout(40, 80));
static_assert(offsetof(Property, attributes) == HostLayout(44, 88));
static_assert(offsetof(MethodWords, setter) == HostLayout(4, 8));
static_assert(offsetof(MethodWords, declaration) == HostLayout(8, 16));
static_assert(offsetof(MethodWords, flags) == HostLayout(12, 24));
static_assert(offsetof(Method, attributeCount) == HostLayout(16, 32));
static_assert(offsetof(Method, attributes) == HostLayout(20, 40));
static_assert(offsetof(ConstantWords, unused) == HostLayout(4, 8));
static_assert(offsetof(ConstantWords, flags) == HostLayout(8, 16));
static_assert(offsetof(Constant, attributeCount) == HostLayout(12, 24));
static_assert(offsetof(Constant, attributes) == HostLayout(16, 32));
static_assert(offsetof(EventWords, hostWord) == HostLayout(4, 8));
static_assert(offsetof(Event, attributeCount) == HostLayout(8, 16));
static_assert(offsetof(DelegateWords, flags) == HostLayout(4, 8));
static_assert(offsetof(EnumerationWords, flags) == HostLayout(8, 16));
static_assert(offsetof(StructureWords, flags) == HostLayout(4, 8));

static_assert(offsetof(Class, words.name) == HostLayout(4, 8));
static_assert(offsetof(Class, words.superName) == HostLayout(8, 16));
static_assert(offsetof(Class, words.dataSize) == HostLayout(12, 24));
static_assert(offsetof(Class, words.forSystemUse) == HostLayout(16, 32));
static_assert(offsetof(Class, words.constructor) == HostLayout(20, 40));
static_assert(offsetof(Class, words.destructor) == HostLayout(24, 48));
static_assert(offsetof(Class, words.properties) == HostLayout(28, 56));
static_assert(offsetof(Class, words.propertyCount) == HostLayout(32, 64));
static_assert(offsetof(Class, words.methods) == HostLayout(36, 72));
static_assert(offsetof(Class, words.methodCount) == HostLayout(40, 80));
static_assert(offsetof(Class, words.events) == HostLayout(44, 88));
static_assert(offsetof(Class, words.eventCount) == HostLayout(48, 96));
static_assert(offsetof(Class, words.eventInstances) == HostLayout(52, 104));
static_assert(offsetof(Class, words.eventInstanceCount) == HostLayout(56, 112));
static_assert(offsetof(Class, words.interfaces) == HostLayout(60, 120));
static_assert(offsetof(Class, words.attributes) == HostLayout(64, 128));
static_assert(offsetof(Class, words.attributeCount) == HostLayout(68, 136));
static_assert(offsetof(Class, words.constants) == HostLayout(72, 144));
static_assert(offsetof(Class, words.constantCount) == HostLayout(76, 152));
static_assert(offsetof(Class, words.flags) == HostLayout(80, 160));
static_assert(offsetof(Class, words.sharedProperties) == HostLayout(84, 168));
static_assert(offsetof(Class, words.sharedPropertyCount) == HostLayout(88, 176));
static_assert(offsetof(Class, words.sharedMethods) == HostLayout(92, 184));
static_assert(offsetof(Class, words.sharedMethodCount) == HostLayout(96, 192));
static_assert(offsetof(Class, delegates) == HostLayout(100, 200));
static_assert(offsetof(Class, delegateCount) == HostLayout(104, 208));
static_assert(offsetof(Class, enumerations) == HostLayout(108, 216));
static_assert(offsetof(Class, enumerationCount) == HostLayout(112, 224));

static_assert(offsetof(Module, words.name) == HostLayout(4, 8));
static_assert(offsetof(Module, words.methods) == HostLayout(8, 16));
static_assert(offsetof(Module, words.methodCount) == HostLayout(12, 24));
static_assert(offsetof(Module, words.constants) == HostLayout(16, 32));
static_assert(offsetof(Module, words.constantCount) == HostLayout(20, 40));
static_assert(offsetof(Module, words.properties) == HostLayout(24, 48));
static_assert(offsetof(Module, words.propertyCount) == HostLayout(28, 56));
static_assert(offsetof(Module, words.structures) == HostLayout(32, 64));
static_assert(offsetof(Module, words.structureCount) == HostLayout(36, 72));
static_assert(offsetof(Module, words.enumerations) == HostLayout(40, 80));
static_assert(offsetof(Module, words.enumerationCount) == HostLayout(44, 88));
static_assert(offsetof(Module, attributes) == HostLayout(48, 96));
static_assert(offsetof(Module, attributeCount) == HostLayout(52, 104));
static_assert(offsetof(Module, delegates) == HostLayout(56, 112));
static_assert(offsetof(Module, delegateCount) == HostLayout(60, 120));
static_assert(offsetof(Module, zero) == HostLayout(64, 128));
static_assert(offsetof(Module, flags) == HostLayout(96, 192));
static_assert(offsetof(Module, zeroAtEnd) == HostLayout(100, 200));

}  // namespace host_record
