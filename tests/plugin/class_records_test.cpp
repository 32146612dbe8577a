// Classes registered from their descriptors, through the code start-up uses: a member marked
// for newer hosts is left out for older ones wherever it stands in its table, the members
// around it keep their routines, and the table itself is never edited.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <windows.h>
// windows.h names its own RegisterClass.
#undef RegisterClass

#include <string>
#include <vector>

#include "plugin/class_records.h"
#include "bridge/call_boundary.h"
#include "support/registration_test.h"

using ::testing::ElementsAreArray;

namespace {

struct Fields {
  HostInteger first, middle, last;
};

// Routines of a class extension's kind: the host's object first, no instance data.
Outcome<HostInteger> First(HostObject) { return Success<HostInteger>(1); }
Outcome<HostInteger> Middle(HostObject) { return Success<HostInteger>(2); }
Outcome<HostInteger> Last(HostObject) { return Success<HostInteger>(3); }
Outcome<HostInteger> Make() { return Success<HostInteger>(4); }

constexpr double kNewerHost = 2021.03;
constexpr double kNewestHost = 3000.0;
// Flags that registration changes for hosts before 2020.02: the table must keep them.
constexpr uint32_t kLegacyFlags = LegacyTargetBits | 0x2;

const PropertyMember properties[] = {
    FieldProperty<&Fields::first>("First", "Integer", kLegacyFlags),
    SinceHost(kNewestHost, FieldProperty<&Fields::middle>("Middle", "Integer", kLegacyFlags)),
    FieldProperty<&Fields::last>("Last", "Integer", kLegacyFlags),
};
const MethodMember methods[] = {
    Method<&First>("First as Integer", kLegacyFlags),
    SinceHost(kNewerHost, Method<&Middle>("Middle as Integer", kLegacyFlags)),
    Method<&Last>("Last as Integer", kLegacyFlags),
};
const ConstantMember constants[] = {
    ConstantEntry("kFirst = 1"),
    SinceHost(kNewerHost, ConstantEntry("kMiddle = 2")),
    ConstantEntry("kLast = 3"),
};
const MethodMember sharedMethods[] = {
    SinceHost(kNewerHost, Method<&Make>("Make as Integer")),
};

ClassDescriptor described = {
    .name = "DescribedZRQ",
    .dataSize = sizeof(Fields),
    .flags = ConsoleSafe,
    .properties = properties,
    .methods = methods,
    .constants = constants,
    .sharedMethods = sharedMethods,
};

struct SeenCase {
  double host;
  uint32_t flags;  // the members' flags as that host sees them
  std::vector<std::string> properties, methods, constants, sharedMethods;
};

class DescribedClass : public RegistrationTest {};

TEST_F(DescribedClass, OlderHostsDoNotSeeNewerMembersWhereverTheyStand) {
  const SeenCase cases[] = {
      {2011.0, 0x6, {"First", "Last"}, {"First as Integer", "Last as Integer"}, {"kFirst", "kLast"}, {}},
      {2020.01, 0x6, {"First", "Last"}, {"First as Integer", "Last as Integer"}, {"kFirst", "kLast"}, {}},
      {kNewerHost,
       kLegacyFlags,
       {"First", "Last"},
       {"First as Integer", "Middle as Integer", "Last as Integer"},
       {"kFirst", "kMiddle", "kLast"},
       {"Make as Integer"}},
      {kNewestHost,
       kLegacyFlags,
       {"First", "Middle", "Last"},
       {"First as Integer", "Middle as Integer", "Last as Integer"},
       {"kFirst", "kMiddle", "kLast"},
       {"Make as Integer"}},
  };
  const void* routines[] = {Routine(call_boundary::kEntry<&First>), Routine(call_boundary::kEntry<&Middle>),
                           Routine(call_boundary::kEntry<&Last>)};
  for (const SeenCase& k : cases) {
    SCOPED_TRACE(testing::Message() << "host " << k.host);
    Attach(k.host);
    RegisterDescribedClass(described);
    const HostClassImpl* c = Host().Classes().Find("DescribedZRQ");
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(described.registered, reinterpret_cast<ClassDefinition*>(c->record));

    std::vector<std::string> seenProperties, seenMethods, seenConstants, seenShared;
    for (const HostProperty& p : c->members.properties) seenProperties.push_back(p.name);
    for (const HostMethod& m : c->members.methods) seenMethods.push_back(m.declaration);
    for (const HostConstant& n : c->members.constants) seenConstants.push_back(n.name);
    for (const HostMethod& m : c->members.sharedMethods) seenShared.push_back(m.declaration);
    EXPECT_THAT(seenProperties, ElementsAreArray(k.properties));
    EXPECT_THAT(seenMethods, ElementsAreArray(k.methods));
    EXPECT_THAT(seenConstants, ElementsAreArray(k.constants));
    EXPECT_THAT(seenShared, ElementsAreArray(k.sharedMethods));

    // Each member the host sees keeps its own routine, field and value.
    for (const HostMethod& m : c->members.methods)
      EXPECT_EQ(m.function, routines[m.declaration == "First as Integer" ? 0 : m.declaration == "Middle as Integer" ? 1 : 2])
          << m.declaration;
    for (const HostProperty& p : c->members.properties)
      EXPECT_EQ(p.param, p.name == "First" ? offsetof(Fields, first) : p.name == "Middle" ? offsetof(Fields, middle)
                                                                                          : offsetof(Fields, last))
          << p.name;
    for (const HostConstant& n : c->members.constants)
      EXPECT_EQ(n.value, n.name == "kFirst" ? "1" : n.name == "kMiddle" ? "2" : "3") << n.name;
    for (const HostMethod& m : c->members.methods) EXPECT_EQ(m.flags, k.flags) << m.declaration;
    for (const HostProperty& p : c->members.properties) EXPECT_EQ(p.flags, k.flags) << p.name;
  }
  // Registration fixed the flags and rounded the data size of the records it built, not of the table.
  for (const MethodMember& m : methods) EXPECT_EQ(m.record.flags, kLegacyFlags) << m.record.declaration;
  for (const PropertyMember& p : properties) EXPECT_EQ(p.record.flags, kLegacyFlags) << p.record.name;
  EXPECT_EQ(described.dataSize, sizeof(Fields));
}

// The record built for one host version holds exactly the members that version sees.
TEST_F(DescribedClass, RecordCountsFollowTheHostVersion) {
  const ClassDefinition* old = BuildClassRecord(described, 2020.01);
  const ClassDefinition* current = BuildClassRecord(described, kNewestHost);
  ASSERT_NE(old, nullptr);
  ASSERT_NE(current, nullptr);
  EXPECT_EQ(old->propertyCount, 2u);
  EXPECT_EQ(old->methodCount, 2u);
  EXPECT_EQ(old->constantCount, 2u);
  EXPECT_EQ(old->sharedMethodCount, 0u);
  EXPECT_EQ(old->sharedMethods, nullptr);
  EXPECT_STREQ(old->methods[1].declaration, "Last as Integer");
  EXPECT_EQ(current->propertyCount, 3u);
  EXPECT_EQ(current->methodCount, 3u);
  EXPECT_EQ(current->constantCount, 3u);
  EXPECT_EQ(current->sharedMethodCount, 1u);
  EXPECT_STREQ(current->methods[1].declaration, "Middle as Integer");
  EXPECT_EQ(current->version, kCurrentREALControlVersion);
  EXPECT_STREQ(current->name, "DescribedZRQ");
}

}  // namespace
