// The plug-in's definitions of the interface against the simulated host's own, each written
// from its side's documentation: every encoding number, every record size and field offset in
// both layouts, and the markers and flags that both sides write down. A wrong number on
// either side fails here instead of passing in both.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

#include "bridge/encodings.h"
#include "host_encodings.h"
#include "host_records.h"
#include "runtime/definitions.h"
#include "runtime/startup_rules.h"

namespace {

namespace host = host_record;

struct Same {
  const char* what;
  uint64_t plugin, host;
};

void ExpectSame(const Same* rows, size_t count) {
  for (size_t i = 0; i < count; ++i) EXPECT_EQ(rows[i].plugin, rows[i].host) << rows[i].what;
}
template <size_t N>
void ExpectSame(const Same (&rows)[N]) {
  ExpectSame(rows, N);
}

// The byte offset of one field in the plug-in's record and in the host's.
#define FIELD(PluginRecord, pluginField, HostRecord, hostField) \
  Same { #PluginRecord "." #pluginField, offsetof(PluginRecord, pluginField), offsetof(HostRecord, hostField) }
#define SIZE(PluginRecord, HostRecord) Same{"sizeof " #PluginRecord, sizeof(PluginRecord), sizeof(HostRecord)}

TEST(HostInterface, EveryEncodingNumberIsTheHosts) {
  const Same numbers[] = {
      {"MacRoman", HostEncodingMacRoman, host_encoding::kMacRoman},
      {"UTF16", HostEncodingUTF16, host_encoding::kUTF16},
      {"ISOLatin1", HostEncodingISOLatin1, host_encoding::kISOLatin1},
      {"WindowsLatin1", HostEncodingWindowsLatin1, host_encoding::kWindowsLatin1},
      {"ASCII", HostEncodingASCII, host_encoding::kASCII},
      {"Unknown", HostEncodingUnknown, host_encoding::kUnknown},
      {"UTF8", HostEncodingUTF8, host_encoding::kUTF8},
      {"UTF32", HostEncodingUTF32, host_encoding::kUTF32},
      {"UTF16BE", HostEncodingUTF16BE, host_encoding::kUTF16BE},
      {"UTF16LE", HostEncodingUTF16LE, host_encoding::kUTF16LE},
      {"UTF32BE", HostEncodingUTF32BE, host_encoding::kUTF32BE},
      {"UTF32LE", HostEncodingUTF32LE, host_encoding::kUTF32LE},
  };
  ExpectSame(numbers);
  // And the host's definitions as its runtime documents them.
  EXPECT_EQ(host_encoding::kWindowsLatin1, 0x0500u);
  EXPECT_EQ(host_encoding::kISOLatin1, 0x0201u);
  EXPECT_EQ(host_encoding::kUTF8, 0x08000100u);
}

TEST(HostInterface, TheStringDataRecordIsTheOneTheHostFills) {
  const Same fields[] = {
      SIZE(StringDataRecord, host::StringData),
      FIELD(StringDataRecord, data, host::StringData, data),
      FIELD(StringDataRecord, length, host::StringData, length),
      FIELD(StringDataRecord, encoding, host::StringData, encoding),
      FIELD(StringDataRecord, hostWords, host::StringData, host),
      {"length width", sizeof(StringDataRecord::length), sizeof(host::StringData::length)},
  };
  ExpectSame(fields);
}

TEST(HostInterface, EveryMemberRecordIsLaidOutAsTheHostReadsIt) {
  const Same fields[] = {
      SIZE(AttributeDefinition, host::Attribute),
      FIELD(AttributeDefinition, name, host::Attribute, name),
      FIELD(AttributeDefinition, value, host::Attribute, value),

      SIZE(PropertyDefinition, host::Property),
      FIELD(PropertyDefinition, group, host::Property, words.group),
      FIELD(PropertyDefinition, name, host::Property, words.name),
      FIELD(PropertyDefinition, type, host::Property, words.type),
      FIELD(PropertyDefinition, flags, host::Property, words.flags),
      FIELD(PropertyDefinition, getter, host::Property, words.getter),
      FIELD(PropertyDefinition, setter, host::Property, words.setter),
      FIELD(PropertyDefinition, param, host::Property, words.param),
      FIELD(PropertyDefinition, editor, host::Property, words.editor),
      FIELD(PropertyDefinition, enumCount, host::Property, words.enumerationCount),
      FIELD(PropertyDefinition, enums, host::Property, words.enumeration),
      FIELD(PropertyDefinition, attributeCount, host::Property, attributeCount),
      FIELD(PropertyDefinition, attributes, host::Property, attributes),

      SIZE(MethodDefinition, host::Method),
      FIELD(MethodDefinition, function, host::Method, words.function),
      FIELD(MethodDefinition, setter, host::Method, words.setter),
      FIELD(MethodDefinition, declaration, host::Method, words.declaration),
      FIELD(MethodDefinition, flags, host::Method, words.flags),
      FIELD(MethodDefinition, attributeCount, host::Method, attributeCount),
      FIELD(MethodDefinition, attributes, host::Method, attributes),

      SIZE(ConstantDefinition, host::Constant),
      FIELD(ConstantDefinition, declaration, host::Constant, words.declaration),
      FIELD(ConstantDefinition, reserved, host::Constant, words.unused),
      FIELD(ConstantDefinition, flags, host::Constant, words.flags),
      FIELD(ConstantDefinition, attributeCount, host::Constant, attributeCount),
      FIELD(ConstantDefinition, attributes, host::Constant, attributes),

      SIZE(EventDefinition, host::Event),
      FIELD(EventDefinition, declaration, host::Event, words.declaration),
      FIELD(EventDefinition, forSystemUse, host::Event, words.hostWord),
      FIELD(EventDefinition, attributeCount, host::Event, attributeCount),
      FIELD(EventDefinition, attributes, host::Event, attributes),

      SIZE(DelegateDefinition, host::Delegate),
      FIELD(DelegateDefinition, declaration, host::Delegate, words.declaration),
      FIELD(DelegateDefinition, flags, host::Delegate, words.flags),
      FIELD(DelegateDefinition, attributeCount, host::Delegate, attributeCount),
      FIELD(DelegateDefinition, attributes, host::Delegate, attributes),

      SIZE(EnumerationDefinition, host::Enumeration),
      FIELD(EnumerationDefinition, name, host::Enumeration, words.name),
      FIELD(EnumerationDefinition, type, host::Enumeration, words.type),
      FIELD(EnumerationDefinition, flags, host::Enumeration, words.flags),
      FIELD(EnumerationDefinition, entries, host::Enumeration, words.entries),
      FIELD(EnumerationDefinition, entryCount, host::Enumeration, words.entryCount),
      FIELD(EnumerationDefinition, attributeCount, host::Enumeration, attributeCount),
      FIELD(EnumerationDefinition, attributes, host::Enumeration, attributes),

      SIZE(StructureDefinition, host::Structure),
      FIELD(StructureDefinition, name, host::Structure, words.name),
      FIELD(StructureDefinition, flags, host::Structure, words.flags),
      FIELD(StructureDefinition, fields, host::Structure, words.fields),
      FIELD(StructureDefinition, fieldCount, host::Structure, words.fieldCount),
      FIELD(StructureDefinition, attributeCount, host::Structure, attributeCount),
      FIELD(StructureDefinition, attributes, host::Structure, attributes),
  };
  ExpectSame(fields);
}

TEST(HostInterface, TheClassAndModuleRecordsAreLaidOutAsTheHostReadsThem) {
  const Same fields[] = {
      SIZE(ClassDefinition, host::Class),
      FIELD(ClassDefinition, version, host::Class, words.version),
      FIELD(ClassDefinition, name, host::Class, words.name),
      FIELD(ClassDefinition, superName, host::Class, words.superName),
      FIELD(ClassDefinition, dataSize, host::Class, words.dataSize),
      FIELD(ClassDefinition, forSystemUse, host::Class, words.forSystemUse),
      FIELD(ClassDefinition, constructor, host::Class, words.constructor),
      FIELD(ClassDefinition, destructor, host::Class, words.destructor),
      FIELD(ClassDefinition, properties, host::Class, words.properties),
      FIELD(ClassDefinition, propertyCount, host::Class, words.propertyCount),
      FIELD(ClassDefinition, methods, host::Class, words.methods),
      FIELD(ClassDefinition, methodCount, host::Class, words.methodCount),
      FIELD(ClassDefinition, events, host::Class, words.events),
      FIELD(ClassDefinition, eventCount, host::Class, words.eventCount),
      FIELD(ClassDefinition, eventInstances, host::Class, words.eventInstances),
      FIELD(ClassDefinition, eventInstanceCount, host::Class, words.eventInstanceCount),
      FIELD(ClassDefinition, interfaces, host::Class, words.interfaces),
      FIELD(ClassDefinition, attributes, host::Class, words.attributes),
      FIELD(ClassDefinition, attributeCount, host::Class, words.attributeCount),
      FIELD(ClassDefinition, constants, host::Class, words.constants),
      FIELD(ClassDefinition, constantCount, host::Class, words.constantCount),
      FIELD(ClassDefinition, flags, host::Class, words.flags),
      FIELD(ClassDefinition, sharedProperties, host::Class, words.sharedProperties),
      FIELD(ClassDefinition, sharedPropertyCount, host::Class, words.sharedPropertyCount),
      FIELD(ClassDefinition, sharedMethods, host::Class, words.sharedMethods),
      FIELD(ClassDefinition, sharedMethodCount, host::Class, words.sharedMethodCount),
      FIELD(ClassDefinition, delegates, host::Class, delegates),
      FIELD(ClassDefinition, delegateCount, host::Class, delegateCount),
      FIELD(ClassDefinition, enums, host::Class, enumerations),
      FIELD(ClassDefinition, enumCount, host::Class, enumerationCount),

      SIZE(ModuleDefinition, host::Module),
      FIELD(ModuleDefinition, version, host::Module, words.version),
      FIELD(ModuleDefinition, name, host::Module, words.name),
      FIELD(ModuleDefinition, methods, host::Module, words.methods),
      FIELD(ModuleDefinition, methodCount, host::Module, words.methodCount),
      FIELD(ModuleDefinition, constants, host::Module, words.constants),
      FIELD(ModuleDefinition, constantCount, host::Module, words.constantCount),
      FIELD(ModuleDefinition, properties, host::Module, words.properties),
      FIELD(ModuleDefinition, propertyCount, host::Module, words.propertyCount),
      FIELD(ModuleDefinition, structures, host::Module, words.structures),
      FIELD(ModuleDefinition, structureCount, host::Module, words.structureCount),
      FIELD(ModuleDefinition, enums, host::Module, words.enumerations),
      FIELD(ModuleDefinition, enumCount, host::Module, words.enumerationCount),
      FIELD(ModuleDefinition, attributes, host::Module, attributes),
      FIELD(ModuleDefinition, attributeCount, host::Module, attributeCount),
      FIELD(ModuleDefinition, delegates, host::Module, delegates),
      FIELD(ModuleDefinition, delegateCount, host::Module, delegateCount),
      FIELD(ModuleDefinition, reserved, host::Module, zero),
      FIELD(ModuleDefinition, flags, host::Module, flags),
      FIELD(ModuleDefinition, reservedEnd, host::Module, zeroAtEnd),
  };
  ExpectSame(fields);
}

// The copy the plug-in makes for hosts before 2012.0 is as long as the host's older records.
TEST(HostInterface, TheOlderLayoutIsAsLongAsTheHostReadsIt) {
  const Same lengths[] = {
      {"class words", kSdk9ClassWords * kWord, sizeof(host::Level9Class)},
      {"module words", kSdk9ModuleWords * kWord, sizeof(host::Level9Module)},
      {"property words", kSdk9MemberWords<PropertyDefinition> * kWord, sizeof(host::PropertyWords)},
      {"method words", kSdk9MemberWords<MethodDefinition> * kWord, sizeof(host::MethodWords)},
      {"constant words", kSdk9MemberWords<ConstantDefinition> * kWord, sizeof(host::ConstantWords)},
      {"event words", kSdk9MemberWords<EventDefinition> * kWord, sizeof(host::EventWords)},
      {"structure words", kSdk9MemberWords<StructureDefinition> * kWord, sizeof(host::StructureWords)},
      {"enumeration words", kSdk9MemberWords<EnumerationDefinition> * kWord, sizeof(host::EnumerationWords)},
  };
  ExpectSame(lengths);
}

TEST(HostInterface, MarkersFlagsAndLevelsAgree) {
  EXPECT_EQ(reinterpret_cast<uintptr_t>(StandardAccessor()), host::kStandardAccessor);
  EXPECT_EQ(ConsoleSafe, host::kConsoleSafe);
  EXPECT_EQ(ExtensionMethodFlag, host::kExtensionMethodFlag);
  // The level the plug-in reports picks the layout it writes; the host picks the one it
  // reads from its version.
  for (double version : {0.0, 2011.99, 2012.0, 2012.99, 2013.0, 2013.04, 2021.03, 3000.0}) {
    SCOPED_TRACE(version);
    const int32_t level = SdkLevelForHostVersion(version);
    if (version < host::kNewerLayoutSince) {
      EXPECT_EQ(level, static_cast<int32_t>(host::kLevel9));
    } else {
      EXPECT_GE(level, static_cast<int32_t>(host::kFirstLevel));
      EXPECT_LE(level, static_cast<int32_t>(host::kLastLevel));
    }
  }
}

}  // namespace
