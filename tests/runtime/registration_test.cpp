// Handing class tables and modules to the host: the gates, the flag fix-up, the data size,
// default scopes and the old-layout copies that hosts before 2012.0 read.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <windows.h>
// windows.h names its own RegisterClass.
#undef RegisterClass

#include <cstring>
#include <vector>

#include "runtime/definitions.h"
#include "runtime/registration.h"
#include "support/registration_test.h"
#include "support/members.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {


// A class with one member of every kind the flag fix-up touches, all with the same flags.
struct FlaggedClass {
  PropertyDefinition property{.name = "Value", .type = "Integer", .getter = StandardAccessor(),
                              .setter = StandardAccessor()};
  PropertyDefinition sharedProperty{.name = "Shared", .type = "Integer", .getter = kRoutine};
  MethodDefinition method{.function = kRoutine, .declaration = "Run"};
  MethodDefinition sharedMethod{.function = kRoutine, .declaration = "Make"};
  // The table holds the addresses of its sibling members, so a FlaggedClass has to stay where it
  // was built: the table of a copy would still point at the members of the first one.
  ClassDefinition c{.version = kCurrentREALControlVersion, .name = "FlaggedZRQ", .dataSize = 4,
                    .properties = &property, .propertyCount = 1, .methods = &method, .methodCount = 1,
                    .sharedProperties = &sharedProperty, .sharedPropertyCount = 1,
                    .sharedMethods = &sharedMethod, .sharedMethodCount = 1};

  // One value for the class and its four members, so a single expected result serves all five
  // checks and a member kind that was skipped stands out.
  explicit FlaggedClass(uint32_t flags) {
    property.flags = sharedProperty.flags = method.flags = sharedMethod.flags = c.flags = flags;
  }
};

// Host version, flags as the table has them, and flags as the host must receive them.
struct FlagCase {
  double host;
  uint32_t flags, registered;
};

class FlagFixUp : public RegistrationTest {};

TEST_F(FlagFixUp, AtTheHostVersionEdges) {
  // Below 2020.02 the bits 0x308 are replaced by 0x4: 0x30A loses them, leaving 0x2, and becomes
  // 0x6. 0x208 and 0x202 lack some of these bits and stay, and so does 0x70A, which has 0x400 as
  // well. The bit 0x40000 is removed at every version listed, but 0x4 takes its place only from
  // 2010.029 on: 0x40022 becomes 0x26 there, while 0x40000 becomes 0 on 2010.028.
  const FlagCase cases[] = {
      {2020.01, 0x30A, 0x6},         {2020.02, 0x30A, 0x30A},       {2021.03, 0x30A, 0x30A},
      {2020.01, 0x308, 0x4},         {2020.01, 0x70A, 0x70A},       {2020.01, 0x208, 0x208},
      {2020.01, 0x202, 0x202},       {2010.029, 0x40000, 0x4},      {2010.028, 0x40000, 0x0},
      {2021.03, 0x40002, 0x6},       {2010.028, 0x40308, 0x4},      {2010.029, 0x40022, 0x26},
      {0.0, 0x40000, 0x0},
  };
  for (const FlagCase& k : cases) {
    SCOPED_TRACE(testing::Message() << "host " << k.host << " flags 0x" << std::hex << k.flags);
    Attach(k.host);
    // The rule is checked alone first, so a failure shows whether the computation is wrong or its
    // use on one of the records.
    EXPECT_EQ(FixedFlags(k.flags, k.host), k.registered);
    // A new table for each case, because RegisterClass writes into the record it is given.
    FlaggedClass table(k.flags);
    RegisterClass(&table.c);
    HostClassImpl* c = Host().Classes().Find("FlaggedZRQ");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->flags, k.registered);
    // With at(0) a member that was not registered throws and fails the test, where an index would
    // read out of range.
    EXPECT_EQ(c->members.properties.at(0).flags, k.registered);
    EXPECT_EQ(c->members.sharedProperties.at(0).flags, k.registered);
    EXPECT_EQ(c->members.methods.at(0).flags, k.registered);
    EXPECT_EQ(c->members.sharedMethods.at(0).flags, k.registered);
    EXPECT_THAT(Lines(), IsEmpty());
  }
}

struct SizeCase {
  uint32_t table, registered;
};

TEST_F(RegistrationTest, DataSizeIsRoundedUpToSixteenInBothLayouts) {
  // 20 goes up to 32 and 108 to 112, while 16 and 4096 are multiples already and stay. 0 stays 0,
  // so a class without data is not given any.
  const SizeCase cases[] = {{20, 32}, {16, 16}, {108, 112}, {0, 0}, {1, 16}, {17, 32}, {4096, 4096}};
  // The first host reads the table itself, the second one the old-layout copy, and the rounding
  // has to reach both.
  for (double host : {2021.03, 2011.0}) {
    for (const SizeCase& k : cases) {
      SCOPED_TRACE(testing::Message() << "host " << host << " dataSize " << k.table);
      Attach(host);
      ClassDefinition c{.version = kCurrentREALControlVersion, .name = "SizedZRQ", .dataSize = k.table};
      RegisterClass(&c);
      // The rounded size is written back into the caller's record, which is why every case builds
      // its own.
      EXPECT_EQ(c.dataSize, k.registered);
      HostClassImpl* registered = Host().Classes().Find("SizedZRQ");
      ASSERT_NE(registered, nullptr);
      EXPECT_EQ(registered->dataSize, k.registered);
      HostObject o = Host().New("SizedZRQ");
      ASSERT_NE(o, nullptr);
      EXPECT_EQ(o->dataSize, k.registered);
      // ASSERT stops at the first byte that is not zero; EXPECT could print up to 4096 failures
      // for the largest case.
      for (uint32_t i = 0; i < k.registered; ++i) ASSERT_EQ(o->Data()[i], 0) << "byte " << i;
      Host().Drop(o);
      EXPECT_THAT(Lines(), IsEmpty());
    }
  }
}

TEST_F(RegistrationTest, VersionWordBecomesTheSdkLevelAndTheHostWritesTheDataOffset) {
  // 2012.0 and 2011.99 lie on either side of the change of layout.
  for (double host : {2021.03, 2013.03, 2013.0, 2012.0, 2011.99}) {
    SCOPED_TRACE(testing::Message() << "host " << host);
    Attach(host);
    ClassDefinition c{.version = kCurrentREALControlVersion, .name = "VersionedZRQ", .dataSize = 8};
    RegisterClass(&c);
    // Read after Attach, since the level follows the host: other tests here see 13 on a current
    // host and 9 on 2011.0.
    EXPECT_EQ(c.version, static_cast<uint32_t>(PluginSdkVersion));
    // The host writes this word into the record it was handed. On 2011.99 that is the short copy,
    // so the word has to be carried back into the table.
    EXPECT_EQ(c.forSystemUse, HostObjectImpl::kDataOffset);
    EXPECT_THAT(Host().RegisteredClasses(), ElementsAre("VersionedZRQ"));
  }
}

TEST_F(RegistrationTest, NilRecordsAreRefusedWithOneLineEach) {
  RegisterClass(nullptr);
  RegisterClassExtension(nullptr);
  RegisterModule(nullptr);
  // One line per call, in the order of the calls, each worded for its kind of record.
  EXPECT_THAT(Lines(), ElementsAre("Error: A class registered is nil.", "Error: A class extension registered is nil.",
                                   "Error: A module registered is nil."));
  EXPECT_THAT(Host().Registrations(), IsEmpty());
}

TEST_F(RegistrationTest, WithoutPartNameNothingIsRegisteredOrChanged) {
  // Values that registration would change: on 2020.01 these flags would become 0x6, and the data
  // size of 20 would become 32. A change made before the name is checked would therefore show.
  MethodDefinition method{.function = kRoutine, .declaration = "Run", .flags = 0x30A};
  ClassDefinition c{.version = kCurrentREALControlVersion, .name = "GatedZRQ", .dataSize = 20,
                    .methods = &method, .methodCount = 1};
  ClassExtensionDefinition e{.version = kCurrentREALControlVersion, .name = "Graphics", .methods = &method,
                             .methodCount = 1};
  ModuleDefinition m{.version = kCurrentREALControlVersion, .name = "GatedModule", .methods = &method,
                     .methodCount = 1};
  // Taken once before the loop: the same three records go to every host and must come out of each
  // pass as they went in.
  const ClassDefinition classBefore = c, extensionBefore = e;
  const ModuleDefinition moduleBefore = m;
  for (double host : {2020.01, 2013.0, 2012.99}) {
    SCOPED_TRACE(testing::Message() << "host " << host);
    Attach(host);
    gpartname = nullptr;
    RegisterClass(&c);
    RegisterClassExtension(&e);
    RegisterModule(&m);
    EXPECT_THAT(Lines(), ElementsAre("Error: gpartname is nil!? GatedZRQ", "Error: gpartname is nil!? Graphics",
                                     "Error: gpartname is nil!? GatedModule"));
    EXPECT_THAT(Host().Registrations(), IsEmpty());
    // Comparing all bytes also covers fields that the test does not name, such as the version and
    // the counts.
    EXPECT_EQ(std::memcmp(&c, &classBefore, sizeof c), 0);
    EXPECT_EQ(std::memcmp(&e, &extensionBefore, sizeof e), 0);
    EXPECT_EQ(std::memcmp(&m, &moduleBefore, sizeof m), 0);
    // The comparisons above see only the pointer to this method, so its own flags need a check.
    EXPECT_EQ(method.flags, 0x30Au);
    EXPECT_EQ(Host().LiveBlocks(), 0u);
  }
}

TEST_F(RegistrationTest, ModuleGetsConsoleSafeFlagsAndDefaultScopes) {
  // This host is older than 2020.02, so the legacy flags of a member are still rewritten.
  Attach(2020.01);
  // Flags of 0 become 0x40, while 0x10 and 0x80 are left alone. 0x30A first becomes 0x34A; then
  // 0x308 goes, leaving 0x42, and 0x4 is added, which gives 0x46.
  MethodDefinition methods[] = {
      {.function = kRoutine, .declaration = "Plain(x as Integer) as Integer"},
      {.function = kRoutine, .declaration = "Extending(extends g as Graphics)", .flags = 0x10},
      {.function = kRoutine, .declaration = "Private", .flags = 0x80},
      {.function = kRoutine, .declaration = "Legacy", .flags = 0x30A},
  };
  PropertyDefinition properties[] = {
      {.name = "Plain", .type = "Integer", .getter = kRoutine},
      {.name = "Scoped", .type = "Integer", .flags = 0x26, .getter = kRoutine},
  };
  EnumerationDefinition enums[] = {{.name = "Kind", .type = "Integer"}, {.name = "Other", .flags = 0x20}};
  ModuleDefinition m{.version = kCurrentREALControlVersion, .name = "ScopedModule", .methods = methods,
                     .methodCount = 4, .properties = properties, .propertyCount = 2, .enums = enums,
                     .enumCount = 2};
  RegisterModule(&m);
  // The module left its flags at 0, and the default is written into the table itself, not just
  // into what the host gets.
  EXPECT_EQ(m.flags, ConsoleSafe);
  EXPECT_EQ(m.version, 13u);
  HostModule* registered = Host().Classes().FindModule("ScopedModule");
  ASSERT_NE(registered, nullptr);
  EXPECT_EQ(registered->flags, ConsoleSafe);
  std::vector<uint32_t> methodFlags, propertyFlags;
  for (const HostMethod& method : registered->members.methods) methodFlags.push_back(method.flags);
  for (const HostProperty& property : registered->members.properties) propertyFlags.push_back(property.flags);
  // The default scope comes before the fix-up: 0x30A gains 0x40, then loses its legacy bits.
  EXPECT_THAT(methodFlags, ElementsAre(0x40u, 0x10u, 0x80u, 0x46u));
  EXPECT_THAT(propertyFlags, ElementsAre(0x40u, 0x26u));
  // Enumerations follow the same rule inside the table's own array: 0 gains 0x40, and 0x20 is
  // kept.
  EXPECT_EQ(enums[0].flags, 0x40u);
  EXPECT_EQ(enums[1].flags, 0x20u);
  EXPECT_THAT(Lines(), IsEmpty());
}

// A class or member with 0x30A would be registered with 0x6 on this host. The flags of the module
// itself do not go through that fix-up; only a 0 is replaced.
TEST_F(RegistrationTest, ModuleFlagsOtherThanZeroStayAsTheyAre) {
  Attach(2020.01);
  ModuleDefinition m{.version = kCurrentREALControlVersion, .name = "DesktopModule", .flags = 0x30A};
  RegisterModule(&m);
  EXPECT_EQ(m.flags, 0x30Au);
  ASSERT_NE(Host().Classes().FindModule("DesktopModule"), nullptr);
  EXPECT_EQ(Host().Classes().FindModule("DesktopModule")->flags, 0x30Au);
}

TEST_F(RegistrationTest, ModuleMemberArraysMissingWhileCountedAreReportedAndStillHandedOver) {
  ModuleDefinition m{.version = kCurrentREALControlVersion, .name = "HollowModule", .methodCount = 2,
                     .propertyCount = 1, .enumCount = 3};
  RegisterModule(&m);
  // The order is part of the check: first the wrong counts for properties, methods and enums, then
  // the first method as NULL, then the nil arrays for methods, properties and enums. Only method 0
  // is named, although two were counted.
  EXPECT_THAT(Lines(), ElementsAre("Error: The module HollowModule has the wrong propertyCount value: 1",
                                   "Error: The module HollowModule has the wrong methodCount value: 2",
                                   "Error: The module HollowModule has the wrong enumCount value: 3",
                                   "Error: method HollowModule.0 is NULL.",
                                   "ZRQ Debug: Error: method array is nil while count is not zero!",
                                   "ZRQ Debug: Error: property array is nil while count is not zero!",
                                   "ZRQ Debug: Error: enum array is nil while count is not zero!"));
  EXPECT_THAT(Host().RegisteredModules(), ElementsAre("HollowModule"));
  EXPECT_EQ(m.flags, ConsoleSafe);
  // The simulated host notes the nil arrays as problems of its own; they are expected here, so the
  // test takes them.
  EXPECT_TRUE(Host().TakeProblem("module HollowModule: method array nil with count 2"));
  EXPECT_TRUE(Host().TakeProblem("module HollowModule: property array nil with count 1"));
}

// Words of one record as the plug-in handed it over.
std::vector<uintptr_t> WordsOf(const void* record, unsigned words) {
  auto* w = static_cast<const uintptr_t*>(record);
  // Builds the vector from a pointer range, so the record must really be that many words long.
  return {w, w + words};
}

// The member records of an old-layout array: each record of the table without its last two words.
template <typename Member>
void ExpectShortened(const Member* converted, const Member* table, uint32_t count, const char* what) {
  SCOPED_TRACE(what);
  // ASSERT leaves only this helper; the calling test goes on with its other arrays.
  ASSERT_NE(converted, nullptr);
  EXPECT_NE(converted, table) << "the table's own array was handed over";
  constexpr unsigned kept = kSdk9MemberWords<Member>;
  // The converted array must not be indexed as Member, because its records are shorter than the
  // type: record i starts at word i * kept.
  auto* words = reinterpret_cast<const uintptr_t*>(converted);
  for (uint32_t i = 0; i < count; ++i)
    EXPECT_EQ(WordsOf(words + i * kept, kept), WordsOf(&table[i], kept)) << "record " << i;
  // The array stays allocated, exactly that long, and the host has it.
  auto block = reinterpret_cast<HGLOBAL>(const_cast<Member*>(converted));
  // GlobalSize gives 0 for a block that was freed, so this checks that the array is still
  // allocated as well as its length.
  EXPECT_EQ(GlobalSize(block), count * kept * kWord);
}

// Properties, methods and constants have two records each, because a wrong distance between
// records shows only from the second one on.
struct FullClass {
  AttributeDefinition attributes[1] = {{"Hidden", ""}};
  PropertyDefinition properties[2] = {
      {.group = "Behavior", .name = "First", .type = "Integer", .flags = 0x200, .getter = StandardAccessor(),
       .setter = StandardAccessor(), .param = 0, .attributeCount = 1, .attributes = attributes},
      {.name = "Second", .type = "String", .getter = StandardAccessor(), .setter = StandardAccessor(), .param = 4},
  };
  MethodDefinition methods[2] = {
      {.function = kRoutine, .declaration = "Open(name as String) as Boolean", .flags = 0x200,
       .attributeCount = 1, .attributes = attributes},
      {.function = kRoutine, .declaration = member::graphics_dc::Close},
  };
  EventDefinition events[1] = {{.declaration = "Changed()"}};
  ConstantDefinition constants[2] = {{.declaration = "kOne = 1"}, {.declaration = "kName = \"x\""}};
  PropertyDefinition sharedProperties[1] = {{.name = "Count", .type = "Integer", .getter = kRoutine}};
  MethodDefinition sharedMethods[1] = {{.function = kRoutine, .declaration = "Make as FullZRQ"}};
  DelegateDefinition delegates[1] = {{.declaration = "Callback()", .flags = 4}};
  EnumerationDefinition enums[1] = {{.name = "Kind", .type = "Integer", .flags = 4}};
  // The class record points at the arrays beside it, so the struct must not be copied or moved
  // once it is built.
  ClassDefinition c{.version = kCurrentREALControlVersion, .name = "FullZRQ", .dataSize = 8,
                    .properties = properties, .propertyCount = 2, .methods = methods, .methodCount = 2,
                    .events = events, .eventCount = 1, .attributes = attributes, .attributeCount = 1,
                    .constants = constants, .constantCount = 2, .flags = 0x200,
                    .sharedProperties = sharedProperties, .sharedPropertyCount = 1,
                    .sharedMethods = sharedMethods, .sharedMethodCount = 1, .delegates = delegates,
                    .delegateCount = 1, .enums = enums, .enumCount = 1};
};

TEST_F(RegistrationTest, OldHostReceivesTheShortLayoutWithConvertedArraysThatStayAllocated) {
  Attach(2011.0);
  FullClass table;
  // Registration rewrites the record in place, so what the table said has to be saved first.
  const ClassDefinition before = table.c;
  RegisterClass(&table.c);
  // From here on, r.properties and its like are what the host was given, while table.properties
  // and the other arrays of the struct are the originals to compare with.
  const ClassDefinition& r = table.c;
  EXPECT_EQ(r.version, 9u);
  EXPECT_EQ(r.name, before.name);
  EXPECT_EQ(r.dataSize, 16u);
  EXPECT_EQ(r.forSystemUse, HostObjectImpl::kDataOffset);
  EXPECT_EQ(r.flags, 0x200u);
  // The attributes of the class are cleared together with their count, so no count is left without
  // an array.
  EXPECT_EQ(r.attributes, nullptr);
  EXPECT_EQ(r.attributeCount, 0u);
  EXPECT_EQ(r.propertyCount, 2u);
  EXPECT_EQ(r.methodCount, 2u);
  ExpectShortened(r.properties, table.properties, 2, "properties");
  ExpectShortened(r.methods, table.methods, 2, "methods");
  // The host writes its word into the event records it was given: the copy, not the table.
  auto* event = reinterpret_cast<const uintptr_t*>(r.events);
  ASSERT_NE(event, nullptr);
  EXPECT_EQ(event[0], reinterpret_cast<uintptr_t>(table.events[0].declaration));
  EXPECT_NE(event[1], 0u);
  EXPECT_EQ(table.events[0].forSystemUse, 0u);
  // The table has one event, so the block is one short record long.
  EXPECT_EQ(GlobalSize(reinterpret_cast<HGLOBAL>(const_cast<uintptr_t*>(event))), kSdk9MemberWords<EventDefinition> * kWord);
  ExpectShortened(r.constants, table.constants, 2, "constants");
  ExpectShortened(r.sharedProperties, table.sharedProperties, 1, "shared properties");
  ExpectShortened(r.sharedMethods, table.sharedMethods, 1, "shared methods");
  // The host reads 25 words: what follows is the table's own and not converted.
  EXPECT_EQ(r.delegates, table.delegates);
  EXPECT_EQ(r.enums, table.enums);
  // One block each for properties, methods, events, constants, shared properties and shared
  // methods.
  EXPECT_EQ(Host().KeptBlocks().size(), 6u);
  EXPECT_EQ(Host().LiveBlocks(), 0u) << "the record copy is freed";

  // The host read the short records correctly.
  HostClassImpl* c = Host().Classes().Find("FullZRQ");
  ASSERT_NE(c, nullptr);
  ASSERT_EQ(c->members.properties.size(), 2u);
  // The second entries prove the most: with a wrong record length the first would still be read
  // correctly.
  EXPECT_EQ(c->members.properties[1].name, "Second");
  EXPECT_EQ(c->members.properties[1].param, 4);
  ASSERT_EQ(c->members.methods.size(), 2u);
  EXPECT_EQ(c->members.methods[1].declaration, member::graphics_dc::Close);
  ASSERT_EQ(c->members.constants.size(), 2u);
  // The value is the text after the equals sign, with its quotes.
  EXPECT_EQ(c->members.constants[1].value, "\"x\"");
  EXPECT_EQ(c->members.sharedMethods.at(0).declaration, "Make as FullZRQ");
  EXPECT_THAT(Lines(), IsEmpty());
}

TEST_F(RegistrationTest, CurrentHostReceivesTheTableItself) {
  FullClass table;
  RegisterClass(&table.c);
  EXPECT_EQ(table.c.version, 13u);
  // Equal pointers mean that the host works on the table's own arrays, so these have to outlive
  // the registration.
  EXPECT_EQ(table.c.properties, table.properties);
  EXPECT_EQ(table.c.methods, table.methods);
  EXPECT_EQ(table.c.attributes, table.attributes);
  EXPECT_EQ(table.c.delegates, table.delegates);
  EXPECT_EQ(Host().LiveBlocks(), 0u);
  EXPECT_THAT(Host().KeptBlocks(), IsEmpty());
}

TEST_F(RegistrationTest, OldLayoutConvertersReportAnArrayWithoutCountOrACountWithoutArray) {
  Attach(2011.0);
  MethodDefinition method{.function = kRoutine, .declaration = "Run"};
  ConstantDefinition constant{.declaration = "kOne = 1"};
  // Both arrays are set while their counts are 0; methodCount is simply not given.
  ClassDefinition c{.version = kCurrentREALControlVersion, .name = "MiscountedZRQ", .methods = &method,
                    .constants = &constant, .constantCount = 0};
  char methodsAt[32];
  // The message contains the address, so the expected text has to be built at run time from the
  // same pointer.
  std::snprintf(methodsAt, sizeof methodsAt, "%p", static_cast<void*>(&method));
  RegisterClass(&c);
  const std::string methodLine = std::string("Error: FixMethods called with wrong parameters: ") + methodsAt + " 0";
  char constantsAt[32];
  // Taken from the local variable, because c.constants is null once the class is registered.
  std::snprintf(constantsAt, sizeof constantsAt, "%p", static_cast<void*>(&constant));
  const std::string constantLine =
      std::string("Error: FixConstants called with wrong parameters: ") + constantsAt + " 0";
  // The general check reports both counts before the converters run and complain in turn.
  EXPECT_THAT(Lines(), ElementsAre("Error: The class MiscountedZRQ has the wrong methodCount value: 0",
                                   "Error: The class MiscountedZRQ has the wrong constantCount value: 0",
                                   methodLine, constantLine));
  // A converter that refuses its input gives null, and the class is registered without that array.
  EXPECT_EQ(c.methods, nullptr);
  EXPECT_EQ(c.constants, nullptr);
  EXPECT_THAT(Host().RegisteredClasses(), ElementsAre("MiscountedZRQ"));
  EXPECT_EQ(Host().LiveBlocks(), 0u);
}

TEST_F(RegistrationTest, OldLayoutConverterOfACountWithoutArrayPrintsTheNullArray) {
  Attach(2011.0);
  ClassDefinition c{.version = kCurrentREALControlVersion, .name = "EventlessZRQ", .eventCount = 2};
  RegisterClass(&c);
  // The null pointer is printed at full width: 8 zeros on 32-bit and 16 on 64-bit.
  EXPECT_THAT(Lines(), ElementsAre("Error: The class EventlessZRQ has the wrong eventCount value: 2",
                                   "Error: FixEvents called with wrong parameters: " +
                                       std::string(2 * sizeof(void*), '0') + " 2"));
  EXPECT_EQ(c.events, nullptr);
  EXPECT_THAT(Host().RegisteredClasses(), ElementsAre("EventlessZRQ"));
  // The count of 2 is still handed over beside the nil array, and the simulated host notes that.
  EXPECT_TRUE(Host().TakeProblem("class EventlessZRQ: event array nil with count 2"));
}

TEST_F(RegistrationTest, OldHostReceivesModulesInTwelveWords) {
  Attach(2011.0);
  MethodDefinition methods[] = {{.function = kRoutine, .declaration = "Beep"},
                                {.function = kRoutine, .declaration = "Twice(x as Integer) as Integer"}};
  ConstantDefinition constants[] = {{.declaration = "kAnswer = 42"}};
  PropertyDefinition properties[] = {{.name = "Level", .type = "Integer", .getter = kRoutine, .setter = kRoutine}};
  StructureDefinition structures[] = {{.name = "Pair", .flags = 4}};
  EnumerationDefinition enums[] = {{.name = "Kind", .type = "Integer", .flags = 4}};
  AttributeDefinition attributes[] = {{"Hidden", ""}};
  ModuleDefinition m{.version = kCurrentREALControlVersion, .name = "OldModule", .methods = methods,
                     .methodCount = 2, .constants = constants, .constantCount = 1, .properties = properties,
                     .propertyCount = 1, .structures = structures, .structureCount = 1, .enums = enums,
                     .enumCount = 1, .attributes = attributes, .attributeCount = 1};
  RegisterModule(&m);
  EXPECT_EQ(m.version, 9u);
  // Equal words here, together with the default scope the host reads below, mean that the scope
  // was written into the table's own methods as well as into the copy.
  ExpectShortened(m.methods, methods, 2, "methods");
  ExpectShortened(m.constants, constants, 1, "constants");
  ExpectShortened(m.properties, properties, 1, "properties");
  ExpectShortened(m.structures, structures, 1, "structures");
  ExpectShortened(m.enums, enums, 1, "enums");
  EXPECT_EQ(m.attributes, attributes) << "past the twelve words the record is the table's";
  EXPECT_EQ(m.flags, ConsoleSafe);
  // Methods, constants, properties, structures and enums have a block each; the attributes were
  // not copied.
  EXPECT_EQ(Host().KeptBlocks().size(), 5u);
  EXPECT_EQ(Host().LiveBlocks(), 0u);
  HostModule* registered = Host().Classes().FindModule("OldModule");
  ASSERT_NE(registered, nullptr);
  ASSERT_EQ(registered->members.methods.size(), 2u);
  EXPECT_EQ(registered->members.methods[1].declaration, "Twice(x as Integer) as Integer");
  EXPECT_EQ(registered->members.methods[1].flags, DefaultScopeFlag);
  EXPECT_EQ(registered->members.constants.at(0).value, "42");
  EXPECT_THAT(Lines(), IsEmpty());
}

// GlobalAlloc failing on purpose: Wine does not run out of memory on request.
TEST_F(RegistrationTest, OldLayoutCopyFailingWithGlobalAllocPatchedRegistersNothingAndFreesAll) {
  // The limits make the first, the second and the fourth allocation fail. A full conversion needs
  // six arrays and the record copy, so each of them stops it partway with a different number of
  // blocks to free.
  for (int allowed : {0, 1, 3}) {
    SCOPED_TRACE(testing::Message() << allowed << " allocations allowed");
    Attach(2011.0);
    FullClass table;
    Host().LimitAllocations(allowed);
    RegisterClass(&table.c);
    // Lifted before the checks, so that nothing after the registration is refused memory.
    Host().LimitAllocations(std::nullopt);
    EXPECT_THAT(Host().Registrations(), IsEmpty());
    EXPECT_EQ(Host().LiveBlocks(), 0u);
    EXPECT_EQ(table.c.properties, table.properties) << "the record is left as the table had it";
    // Running out of memory is silent here: no line is written, and only the missing registration
    // shows it.
    EXPECT_THAT(Lines(), IsEmpty());
  }
}

}  // namespace
