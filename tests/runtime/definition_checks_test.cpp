// The checks of class tables, class extensions and modules: each broken record with the
// exact lines it must write; the checks change nothing and never stop a registration.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

// windows.h (through the host) names its own RegisterClass.
#include "support/registration_test.h"
#undef RegisterClass

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "runtime/definition_checks.h"
#include "runtime/definitions.h"
#include "runtime/registration.h"
#include "support/members.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// The checks recognise a field by this value: a property whose getter or setter equals it has its
// param read as an offset into the instance data, while other accessors may use param freely.
void* const kStandard = StandardAccessor();

// Records that point into themselves: neither copied nor moved.
struct Pinned {
  Pinned() = default;
  // A copied table would keep pointers to the arrays of its source, so a case would break one
  // table and check another. Declaring this also keeps the compiler from supplying a move.
  Pinned(const Pinned&) = delete;
  Pinned& operator=(const Pinned&) = delete;
};

// A class table that passes every check; each case breaks one thing.
struct CheckedClass : Pinned {
  AttributeDefinition classAttributes[2] = {{"Hidden", ""}, {"Description", "checked"}};
  // Shared on purpose: Scale already refers to it, so a case that breaks this entry and hands it
  // to another member gets one line for that member and one for Scale.
  AttributeDefinition memberAttributes[1] = {{"Hidden", ""}};
  const char* enumValues[2] = {"0:Off", "1:On"};
  // Count is the only field, an Integer of 4 bytes at offset 0 reached through the standard
  // accessors. Scale has accessors of its own, so it takes no part in the alignment and size
  // checks.
  PropertyDefinition properties[2] = {
      {.name = "Count", .type = "Integer", .getter = kStandard, .setter = kStandard, .param = 0},
      {.name = "Scale", .type = "Double", .getter = kRoutine, .setter = kRoutine, .enumCount = 2,
       .enums = enumValues, .attributeCount = 1, .attributes = memberAttributes},
  };
  MethodDefinition methods[2] = {{.function = kRoutine, .declaration = "Run"},
                                 {.function = kRoutine, .declaration = "Stop(now as Boolean)"}};
  ConstantDefinition constants[1] = {{.declaration = "kOne = 1"}};
  EventDefinition events[1] = {{.declaration = "Changed()"}};
  // A delegate with flags 0 draws a warning, so the valid one needs a non-zero value.
  DelegateDefinition delegates[1] = {{.declaration = "Callback()", .flags = 4}};
  EnumerationDefinition enums[1] = {{.name = "Kind", .type = "Integer", .flags = 4}};
  PropertyDefinition sharedProperties[1] = {{.name = "Instances", .type = "Integer", .getter = kRoutine}};
  MethodDefinition sharedMethods[1] = {{.function = kRoutine, .declaration = "Make as CheckedZRQ"}};
  // Eight bytes leave room for Count at offset 0 or 4 and no further, which the offset cases rely
  // on. Event instances are the one pair left empty, with neither array nor count.
  ClassDefinition c{.version = kCurrentREALControlVersion, .name = "CheckedZRQ", .dataSize = 8,
                    .properties = properties, .propertyCount = 2, .methods = methods, .methodCount = 2,
                    .events = events, .eventCount = 1, .attributes = classAttributes, .attributeCount = 2,
                    .constants = constants, .constantCount = 1, .sharedProperties = sharedProperties,
                    .sharedPropertyCount = 1, .sharedMethods = sharedMethods, .sharedMethodCount = 1,
                    .delegates = delegates, .delegateCount = 1, .enums = enums, .enumCount = 1};
};

// The extension of a host class that passes every check.
struct CheckedExtension : Pinned {
  MethodDefinition methods[2] = {{.function = kRoutine, .declaration = member::graphics_extension::WinEndPageZRQ},
                                 {.function = kRoutine, .declaration = member::graphics_extension::WinStartPageZRQ}};
  // Unlike the methods, this array and those below are not connected to e. They are spare parts
  // that a case attaches when it wants to show how an extension reacts to them.
  PropertyDefinition properties[1] = {{.name = "Width", .type = "Integer", .getter = kRoutine}};
  ConstantDefinition constants[1] = {{.declaration = "kOne = 1"}};
  EventDefinition events[1] = {{.declaration = "Changed()"}};
  DelegateDefinition delegates[1] = {{.declaration = "Callback()", .flags = 4}};
  EnumerationDefinition enums[1] = {{.name = "Kind", .type = "Integer"}};
  AttributeDefinition attributes[1] = {{"Hidden", ""}};
  PropertyDefinition sharedProperties[1] = {{.name = "Shared", .type = "Integer", .getter = kRoutine}};
  MethodDefinition sharedMethods[1] = {{.function = kRoutine, .declaration = "Make"}};
  // No data size is given because an extension may not have one; it stays 0, so no field can fit.
  ClassExtensionDefinition e{.version = kCurrentREALControlVersion, .name = "Graphics", .methods = methods,
                             .methodCount = 2};
};

// Methods, constants and properties are connected to m from the start. Structures, enumerations,
// attributes and delegates are there for the cases to attach.
struct CheckedModule : Pinned {
  MethodDefinition methods[1] = {{.function = kRoutine, .declaration = "Beep"}};
  PropertyDefinition properties[1] = {{.name = "Level", .type = "Integer", .getter = kRoutine, .setter = kRoutine}};
  ConstantDefinition constants[1] = {{.declaration = "kAnswer = 42"}};
  StructureDefinition structures[1] = {{.name = "Pair"}};
  EnumerationDefinition enums[1] = {{.name = "Kind", .type = "Integer"}};
  AttributeDefinition attributes[1] = {{"Hidden", ""}};
  DelegateDefinition delegates[1] = {{.declaration = "Callback()", .flags = 4}};
  ModuleDefinition m{.version = kCurrentREALControlVersion, .name = "CheckedModule", .methods = methods,
                     .methodCount = 1, .constants = constants, .constantCount = 1, .properties = properties,
                     .propertyCount = 1};
};

// One way to break a table and the full list of lines this must produce, in order. An empty list
// means the change has to pass in silence.
template <typename Table>
struct Case {
  const char* what;
  std::function<void(Table&)> breakIt;
  std::vector<std::string> lines;
};

class Checks : public RegistrationTest {
 protected:
  // Runs the check on each broken table; the lines must be exactly these, and the table,
  // members included, must come out as it went in.
  template <typename Table, typename Check>
  void Expect(const std::vector<Case<Table>>& cases, Check check) {
    for (const auto& k : cases) {
      SCOPED_TRACE(k.what);
      // Built anew for each case, so one breakage cannot carry over into the next.
      Table table;
      k.breakIt(table);
      // The copy is taken after the breakage, so any difference later was made by the check. Since
      // the arrays lie inside the table, their records are compared as well; arrays that a case
      // keeps outside the table are not.
      std::vector<unsigned char> before(sizeof table);
      std::memcpy(before.data(), &table, sizeof table);
      // The log collects lines over the whole test, so without this a case would also see those of
      // the cases before it.
      Host().ClearDebugLines();
      check(table);
      EXPECT_EQ(Lines(), k.lines);
      EXPECT_EQ(std::memcmp(before.data(), &table, sizeof table), 0) << "the check changed the table";
    }
  }
  // Calls the check directly, without registering, because registration would rewrite the record
  // and spoil the comparison of its bytes.
  void ExpectClass(const std::vector<Case<CheckedClass>>& cases) {
    Expect(cases, [](CheckedClass& t) { ClassChecks(t.c); });
  }
};

// Covers the record itself rather than its member arrays. A bad value is reported and the check
// goes on, so one breakage can give two lines: an attribute count of 10001 is reported with the
// record and again by the walk over the attributes, which then reads no entry.
TEST_F(Checks, ClassRecord) {
  ExpectClass({
      {"a valid table", [](CheckedClass&) {}, {}},
      {"version", [](CheckedClass& t) { t.c.version = 14; },
       {"Error: The class CheckedZRQ has the wrong kCurrentREALControlVersion: 14 vs. 15"}},
      {"no name", [](CheckedClass& t) { t.c.name = nullptr; }, {"Error: A class without name."}},
      {"forSystemUse", [](CheckedClass& t) { t.c.forSystemUse = 128; },
       {"Error: The class CheckedZRQ has the wrong forSystemUse value: 128"}},
      {"subclass of a class of the plug-in with data",
       [](CheckedClass& t) { t.c.superName = "BaseZRQ"; },
       {"Warning: The subclass CheckedZRQ of BaseZRQ has data size: 8"}},
      {"subclass of a host class with data", [](CheckedClass& t) { t.c.superName = "Object"; }, {}},
      {"subclass of a class of the plug-in without data",
       [](CheckedClass& t) {
         t.c.superName = "BaseZRQ";
         // A class without data cannot hold the field Count, which would be reported as lying past
         // the end. The next two lines therefore start the properties at the second entry, Scale,
         // and count just that one.
         t.c.dataSize = 0;
         t.c.propertyCount = 1;
         t.c.properties = t.properties + 1;
       },
       {}},
      {"class attributes without name and value",
       [](CheckedClass& t) {
         // Two different faults in two entries show that the walk goes on after the first. For the
         // class's own attributes the owner part is empty, hence the name with a leading dot;
         // those of a member read CheckedZRQ.Scale.
         t.classAttributes[0].name = nullptr;
         t.classAttributes[1].value = nullptr;
       },
       {"Error: .CheckedZRQ has an attribute without name! Index: 0",
        "Error: .CheckedZRQ has an attribute without value! Name: Description Index: 1"}},
      {"class attribute count out of range", [](CheckedClass& t) { t.c.attributeCount = 10001; },
       {"Error: The class CheckedZRQ has the wrong attributeCount value: 10001",
        "Error: attribute count out of range for .CheckedZRQ: 10001."}},
  });
}

// An array and its count belong together: a pointer with count 0 is as wrong as a count with no
// pointer. The ten pairs are reported first, in a fixed order, before the walks over the members
// begin.
TEST_F(Checks, ClassPairsInTheirOrder) {
  ExpectClass({
      {"every array missing while counted",
       [](CheckedClass& t) {
         // The counts stay as they were while the arrays go. After the ten pair lines, the walks
         // over methods, constants and shared methods each add a line about a missing entry 0; the
         // other walks add nothing.
         t.c.properties = nullptr;
         t.c.methods = nullptr;
         t.c.events = nullptr;
         // The valid table has no event instances, so this pair is broken by adding a count
         // instead of removing an array.
         t.c.eventInstanceCount = 1;
         t.c.constants = nullptr;
         t.c.sharedProperties = nullptr;
         t.c.sharedMethods = nullptr;
         t.c.attributes = nullptr;
         t.c.delegates = nullptr;
         t.c.enums = nullptr;
       },
       {"Error: The class CheckedZRQ has the wrong propertyCount value: 2",
        "Error: The class CheckedZRQ has the wrong methodCount value: 2",
        "Error: The class CheckedZRQ has the wrong eventCount value: 1",
        "Error: The class CheckedZRQ has the wrong eventInstanceCount value: 1",
        "Error: The class CheckedZRQ has the wrong constantCount value: 1",
        "Error: The class CheckedZRQ has the wrong sharedPropertyCounttionCount value: 1",
        "Error: The class CheckedZRQ has the wrong sharedMethodCount value: 1",
        "Error: The class CheckedZRQ has the wrong attributeCount value: 2",
        "Error: The class CheckedZRQ has the wrong delegateCount value: 1",
        "Error: The class CheckedZRQ has the wrong enumCount value: 1", "Error: method CheckedZRQ.0 is NULL.",
        "Error: Constant CheckedZRQ.0 is NULL.", "Error: method CheckedZRQ.0 is NULL."}},
      {"every array present while not counted",
       [](CheckedClass& t) {
         // With a count of 0 the walks have nothing to visit, so only the ten pair lines appear.
         t.c.propertyCount = t.c.methodCount = t.c.eventCount = t.c.constantCount = 0;
         // Any non-null array will do here, as its count stays 0.
         t.c.eventInstances = t.events;
         t.c.sharedPropertyCount = t.c.sharedMethodCount = t.c.attributeCount = 0;
         t.c.delegateCount = t.c.enumCount = 0;
       },
       {"Error: The class CheckedZRQ has the wrong propertyCount value: 0",
        "Error: The class CheckedZRQ has the wrong methodCount value: 0",
        "Error: The class CheckedZRQ has the wrong eventCount value: 0",
        "Error: The class CheckedZRQ has the wrong eventInstanceCount value: 0",
        "Error: The class CheckedZRQ has the wrong constantCount value: 0",
        "Error: The class CheckedZRQ has the wrong sharedPropertyCounttionCount value: 0",
        "Error: The class CheckedZRQ has the wrong sharedMethodCount value: 0",
        "Error: The class CheckedZRQ has the wrong attributeCount value: 0",
        "Error: The class CheckedZRQ has the wrong delegateCount value: 0",
        "Error: The class CheckedZRQ has the wrong enumCount value: 0"}},
  });
}

// Two limits are at work. Beyond the first, a count is reported as wrong but the entries are still
// visited: 4001 for constants, 1001 for methods. At 10001 the walk gives up with an out-of-range
// line. Those cases keep their one- or two-entry arrays, so a walk that went ahead would read far
// past the end.
TEST_F(Checks, ClassCountLimits) {
  // Large enough for the biggest constant case; the smaller ones use the same array and differ
  // only in the count. The cases hold references to both vectors, which therefore have to live
  // until ExpectClass returns.
  std::vector<ConstantDefinition> constants(4001, ConstantDefinition{.declaration = "DM_X = 1"});
  std::vector<MethodDefinition> methods(1001, MethodDefinition{.function = kRoutine, .declaration = "M"});
  // Only the last of the 1001 entries is broken, so its line proves that the walk reached index
  // 1000.
  methods.back().function = nullptr;
  ExpectClass({
      {"206 constants, as the device mode has",
       [&](CheckedClass& t) {
         t.c.constants = constants.data();
         t.c.constantCount = 206;
       },
       {}},
      {"4000 constants",
       [&](CheckedClass& t) {
         t.c.constants = constants.data();
         t.c.constantCount = 4000;
       },
       {}},
      {"4001 constants",
       [&](CheckedClass& t) {
         t.c.constants = constants.data();
         t.c.constantCount = 4001;
       },
       {"Error: The class CheckedZRQ has the wrong constantCount value: 4001"}},
      {"1001 methods are still checked one by one",
       [&](CheckedClass& t) {
         t.c.methods = methods.data();
         t.c.methodCount = 1001;
       },
       {"Error: The class CheckedZRQ has the wrong methodCount value: 1001",
        "Error: The method CheckedZRQ.M has nil function."}},
      {"10001 methods", [](CheckedClass& t) { t.c.methodCount = 10001; },
       {"Error: The class CheckedZRQ has the wrong methodCount value: 10001",
        "Error: method count out of range for CheckedZRQ: 10001."}},
      {"10001 properties", [](CheckedClass& t) { t.c.propertyCount = 10001; },
       {"Error: The class CheckedZRQ has the wrong propertyCount value: 10001",
        "Error: property count out of range for CheckedZRQ: 10001."}},
      {"10001 constants", [](CheckedClass& t) { t.c.constantCount = 10001; },
       {"Error: The class CheckedZRQ has the wrong constantCount value: 10001",
        "Error: constant count out of range for CheckedZRQ: 10001."}},
      {"10001 events", [](CheckedClass& t) { t.c.eventCount = 10001; },
       {"Error: The class CheckedZRQ has the wrong eventCount value: 10001",
        "Error: event count out of range for CheckedZRQ: 10001."}},
      {"10001 delegates", [](CheckedClass& t) { t.c.delegateCount = 10001; },
       {"Error: The class CheckedZRQ has the wrong delegateCount value: 10001",
        "Error: delegate count out of range for CheckedZRQ: 10001."}},
  });
}

// Lines name a member by its full declaration, as in CheckedZRQ.Stop(now as Boolean). Where the
// declaration is missing, the index takes its place, as in CheckedZRQ.1.
TEST_F(Checks, MembersOfAClass) {
  ExpectClass({
      {"method without declaration", [](CheckedClass& t) { t.methods[1].declaration = nullptr; },
       {"Error: The method CheckedZRQ.1 has nil declaration."}},
      {"method without function", [](CheckedClass& t) { t.methods[0].function = nullptr; },
       {"Error: The method CheckedZRQ.Run has nil function."}},
      {"method attributes counted but missing", [](CheckedClass& t) { t.methods[0].attributeCount = 1; },
       {"Error: The method CheckedZRQ.Run has the wrong attributeCount value: 1"}},
      {"method attribute without name",
       [](CheckedClass& t) {
         // Scale uses the same attribute, so one missing name gives two lines. The method comes
         // first because methods are walked before properties.
         t.memberAttributes[0].name = nullptr;
         t.methods[1].attributes = t.memberAttributes;
         t.methods[1].attributeCount = 1;
       },
       {"Error: CheckedZRQ.Stop(now as Boolean) has an attribute without name! Index: 0",
        "Error: CheckedZRQ.Scale has an attribute without name! Index: 0"}},
      {"method attribute count out of range",
       [](CheckedClass& t) {
         t.methods[0].attributes = t.memberAttributes;
         // The array holds one entry. The count is reported with the method and then stops the
         // attribute walk before it reads anything.
         t.methods[0].attributeCount = 10001;
       },
       {"Error: The method CheckedZRQ.Run has the wrong attributeCount value: 10001",
        "Error: attribute count out of range for CheckedZRQ.Run: 10001."}},
      {"constant without declaration", [](CheckedClass& t) { t.constants[0].declaration = nullptr; },
       {"Error: The constant CheckedZRQ.0 has nil declaration."}},
      {"constant attributes counted but missing", [](CheckedClass& t) { t.constants[0].attributeCount = 2; },
       {"Error: The constant CheckedZRQ.kOne = 1 has the wrong attributeCount value: 2"}},
      {"constant attribute without value",
       [](CheckedClass& t) {
         // The constant borrows the class's own attributes, so the missing value is reported for
         // the class first and for the constant later.
         t.constants[0].attributes = t.classAttributes;
         t.constants[0].attributeCount = 2;
         t.classAttributes[1].value = nullptr;
       },
       {"Error: .CheckedZRQ has an attribute without value! Name: Description Index: 1",
        "Error: CheckedZRQ.kOne = 1 has an attribute without value! Name: Description Index: 1"}},
      {"event without declaration", [](CheckedClass& t) { t.events[0].declaration = nullptr; },
       {"Error: The event CheckedZRQ.0 has nil declaration."}},
      {"event attributes counted but missing", [](CheckedClass& t) { t.events[0].attributeCount = 3; },
       {"Error: The event CheckedZRQ.Changed() has the wrong attributeCount value: 3"}},
      {"delegate without declaration", [](CheckedClass& t) { t.delegates[0].declaration = nullptr; },
       {"Error: The delegate CheckedZRQ.0 has nil declaration."}},
      {"delegate without flags", [](CheckedClass& t) { t.delegates[0].flags = 0; },
       {"Warning: The delegate CheckedZRQ.Callback() has 0 for flags."}},
      {"delegate attributes present but not counted",
       [](CheckedClass& t) { t.delegates[0].attributes = t.memberAttributes; },
       {"Error: The delegate CheckedZRQ.Callback() has the wrong attributeCount value: 0"}},
      {"each table in its turn",
       [](CheckedClass& t) {
         // One fault in each table fixes the order of the walks: methods, properties, constants,
         // events, delegates, shared methods, shared properties. The assignments follow another
         // order, which does not affect the lines.
         t.methods[0].declaration = nullptr;
         t.properties[1].name = nullptr;
         t.constants[0].declaration = nullptr;
         t.events[0].declaration = nullptr;
         t.delegates[0].declaration = nullptr;
         t.sharedMethods[0].declaration = nullptr;
         t.sharedProperties[0].name = nullptr;
       },
       {"Error: The method CheckedZRQ.0 has nil declaration.", "Error: The property CheckedZRQ.1 has nil name.",
        "Error: The constant CheckedZRQ.0 has nil declaration.", "Error: The event CheckedZRQ.0 has nil declaration.",
        "Error: The delegate CheckedZRQ.0 has nil declaration.", "Error: The method CheckedZRQ.0 has nil declaration.",
        "Error: The property CheckedZRQ.0 has nil name."}},
  });
}

TEST_F(Checks, PropertiesOfAClass) {
  ExpectClass({
      {"no name", [](CheckedClass& t) { t.properties[1].name = nullptr; },
       {"Error: The property CheckedZRQ.1 has nil name."}},
      {"no getter", [](CheckedClass& t) { t.properties[1].getter = nullptr; },
       {"Error: The property CheckedZRQ.Scale has nil getter."}},
      {"read-only", [](CheckedClass& t) { t.properties[1].setter = nullptr; }, {}},
      {"shared without getter", [](CheckedClass& t) { t.sharedProperties[0].getter = nullptr; },
       {"Error: The property CheckedZRQ.Instances has nil getter."}},
      {"no type skips the accessor checks",
       [](CheckedClass& t) {
         // A property without a type is named by its index although it has a name. The bad offset
         // set next would give two alignment lines if the accessor checks still ran.
         t.properties[0].type = nullptr;
         t.properties[0].param = 2;
       },
       {"Error: The property CheckedZRQ.0 has nil type."}},
      {"Double with the standard accessors",
       [](CheckedClass& t) { t.properties[1].getter = t.properties[1].setter = kStandard; },
       {"Error: The property CheckedZRQ.Scale needs custom getter.",
        "Error: The property CheckedZRQ.Scale needs custom setter."}},
      {"DOUBLE with the standard getter only",
       [](CheckedClass& t) {
         // The type is compared without regard to case. Only the getter is the standard one here,
         // so there is one line; with both accessors standard there are two.
         t.properties[1].type = "DOUBLE";
         t.properties[1].getter = kStandard;
       },
       {"Error: The property CheckedZRQ.Scale needs custom getter."}},
      {"Integer at an unaligned offset",
       [](CheckedClass& t) {
         // The larger size isolates the alignment check: a field at 6 ends at 10, which fits in 16
         // but would also be reported as too big in 8. As both accessors are the standard one, the
         // same line appears twice, once for each.
         t.c.dataSize = 16;
         t.properties[0].param = 6;
       },
       {"Error: The property CheckedZRQ.Count has unaligned offset 6.",
        "Error: The property CheckedZRQ.Count has unaligned offset 6."}},
      {"unaligned with only the standard setter",
       [](CheckedClass& t) {
         // With an own getter only the setter is left to complain, hence a single line. The field
         // would end at 5, inside the 8 bytes.
         t.properties[0].getter = kRoutine;
         t.properties[0].param = 1;
       },
       {"Error: The property CheckedZRQ.Count has unaligned offset 1."}},
      {"own accessors at any param",
       [](CheckedClass& t) {
         t.properties[0].getter = t.properties[0].setter = kRoutine;
         // Own accessors give param any meaning they like, so 99 is judged neither for alignment
         // nor against the size of 8.
         t.properties[0].param = 99;
       },
       {}},
      {"editor", [](CheckedClass& t) { t.properties[1].editor = kRoutine; },
       {"Error: The property CheckedZRQ.Scale has editor."}},
      {"enumeration values counted but missing", [](CheckedClass& t) { t.properties[1].enums = nullptr; },
       {"Error: The property CheckedZRQ.Scale has wrong enumCount: 2"}},
      {"attributes present but not counted", [](CheckedClass& t) { t.properties[1].attributeCount = 0; },
       {"Error: The property CheckedZRQ.Scale has attributes: 0"}},
      {"attribute without value", [](CheckedClass& t) { t.memberAttributes[0].value = nullptr; },
       {"Error: CheckedZRQ.Scale has an attribute without value! Name: Hidden Index: 0"}},
      {"every finding of one property in order",
       [](CheckedClass& t) {
         // Collects the findings on one property to fix their order: alignment for getter and
         // setter, editor, enumeration values, then attributes. Offset 2 still ends at 6, inside
         // the data, so no size line joins them. The final line belongs to Scale, which shares the
         // attribute.
         PropertyDefinition& p = t.properties[0];
         p.param = 2;
         p.editor = kRoutine;
         p.enumCount = 1;
         p.attributes = t.memberAttributes;
         p.attributeCount = 1;
         t.memberAttributes[0].value = nullptr;
       },
       {"Error: The property CheckedZRQ.Count has unaligned offset 2.",
        "Error: The property CheckedZRQ.Count has unaligned offset 2.",
        "Error: The property CheckedZRQ.Count has editor.",
        "Error: The property CheckedZRQ.Count has wrong enumCount: 1",
        "Error: CheckedZRQ.Count has an attribute without value! Name: Hidden Index: 0",
        "Error: CheckedZRQ.Scale has an attribute without value! Name: Hidden Index: 0"}},
  });
}

TEST_F(Checks, ConsoleSafetyAndOffsets) {
  // Builds a case that puts one set of flags on the class and another on one member of each kind.
  // The inner function captures by value because it runs later, when the arguments of this call
  // are gone.
  auto consoleSafeMembers = [](uint32_t classFlags, uint32_t memberFlags) {
    return [=](CheckedClass& t) {
      t.c.flags = classFlags;
      t.methods[1].flags = t.sharedMethods[0].flags = t.properties[0].flags = t.sharedProperties[0].flags =
          memberFlags;
    };
  };
  // A member is reported when the class has target flags without the console bit 4 and the member
  // has 4 but shares no target with the class. So 4 under 0x200 is reported and 0x204 is not,
  // while a class with flags 0 is left alone. The size cases add 4 to the offset: 8 gives 12, past
  // the 8 bytes, and 4 gives exactly 8, which fits. At INT32_MAX a 32-bit sum would wrap to a
  // negative value and slip through.
  ExpectClass({
      {"console-safe members of a desktop class", consoleSafeMembers(0x200, 4),
       {"ZRQ Debug: Console-safe method in console-unsafe class:  CheckedZRQ, Stop(now as Boolean)",
        "ZRQ Debug: Console-safe shared method in console-unsafe class:  CheckedZRQ, Make as CheckedZRQ",
        "ZRQ Debug: Console-safe property in console-unsafe class:  CheckedZRQ, Count",
        "ZRQ Debug: Console-safe shared property in console-unsafe class:  CheckedZRQ, Instances"}},
      {"console-safe with other bits outside the target mask", consoleSafeMembers(0x200, 0x26),
       {"ZRQ Debug: Console-safe method in console-unsafe class:  CheckedZRQ, Stop(now as Boolean)",
        "ZRQ Debug: Console-safe shared method in console-unsafe class:  CheckedZRQ, Make as CheckedZRQ",
        "ZRQ Debug: Console-safe property in console-unsafe class:  CheckedZRQ, Count",
        "ZRQ Debug: Console-safe shared property in console-unsafe class:  CheckedZRQ, Instances"}},
      {"members for the desktop as well", consoleSafeMembers(0x200, 0x204), {}},
      {"console-safe class", consoleSafeMembers(4, 4), {}},
      {"class without flags", consoleSafeMembers(0, 4), {}},
      {"shared property Debugging is exempt",
       [](CheckedClass& t) {
         t.c.flags = 0x200;
         // The same name and flags are given to a shared and to an ordinary property. Only the
         // ordinary one is reported, so the exemption depends on being shared and not on the name
         // alone.
         t.sharedProperties[0].name = "Debugging";
         t.sharedProperties[0].flags = 0x26;
         t.properties[1].name = "Debugging";
         t.properties[1].flags = 0x26;
       },
       {"ZRQ Debug: Console-safe property in console-unsafe class:  CheckedZRQ, Debugging"}},
      {"field ending past the instance data", [](CheckedClass& t) { t.properties[0].param = 8; },
       {"Error: Offset for variable too big: CheckedZRQ.Count 8 8"}},
      {"field ending at the end of the instance data", [](CheckedClass& t) { t.properties[0].param = 4; }, {}},
      {"field at the highest offset does not wrap around", [](CheckedClass& t) { t.properties[0].param = INT32_MAX; },
       {"Error: The property CheckedZRQ.Count has unaligned offset 2147483647.",
        "Error: The property CheckedZRQ.Count has unaligned offset 2147483647.",
        "Error: Offset for variable too big: CheckedZRQ.Count 2147483647 8"}},
      {"field at a negative offset", [](CheckedClass& t) { t.properties[0].param = -4; }, {}},
      {"own accessors are not fields",
       [](CheckedClass& t) {
         // With no instance data at all, a property still counted as a field would be reported
         // even at offset 0.
         t.c.dataSize = 0;
         t.properties[0].getter = t.properties[0].setter = kRoutine;
       },
       {}},
      {"a standard getter alone makes a field",
       [](CheckedClass& t) {
         // A read-only property is a field too if its getter is the standard one: 4 bytes from
         // offset 0 do not fit into 3.
         t.c.dataSize = 3;
         t.properties[0].setter = nullptr;
       },
       {"Error: Offset for variable too big: CheckedZRQ.Count 0 3"}},
  });
}

// 0x400 alone marks a class for iOS only, and 0x600 adds the desktop bit 0x200, which silences the
// warning on both hosts.
TEST_F(Checks, IosOnlyClassOnOldHosts) {
  for (double host : {2020.01, 2020.02}) {
    SCOPED_TRACE(host);
    // The check reads the host version from this global, so it has to be set before ExpectClass
    // runs.
    HostVersion = host;
    std::vector<std::string> lines;
    // The boundary is exclusive: 2020.01 gets the warning and 2020.02 does not.
    if (host < 2020.02) lines = {"Warning: iOS only class registered for old Xojo: CheckedZRQ"};
    ExpectClass({{"iOS only", [](CheckedClass& t) { t.c.flags = 0x400; }, lines},
                 {"iOS and desktop", [](CheckedClass& t) { t.c.flags = 0x600; }, {}}});
  }
}

// An extension adds methods to a class that already exists, so a super name, a data size or a
// field is an error here. Properties that are no fields draw only a warning for their count, and
// attributes are allowed when array and count agree. The name must begin with a capital letter,
// though an underscore passes.
TEST_F(Checks, ClassExtensionRecord) {
  auto check = [](CheckedExtension& t) { ClassExtensionChecks(t.e); };
  Expect<CheckedExtension>(
      {
          {"a valid extension", [](CheckedExtension&) {}, {}},
          {"version", [](CheckedExtension& t) { t.e.version = 14; },
           {"Error: The class extension Graphics has the wrong kCurrentREALControlVersion: 14 vs. 15"}},
          {"no name", [](CheckedExtension& t) { t.e.name = nullptr; }, {"Error: A class extension without name."}},
          {"super name", [](CheckedExtension& t) { t.e.superName = "Object"; },
           {"Error: A class extension can't have super name: Object"}},
          {"data size", [](CheckedExtension& t) { t.e.dataSize = 8; },
           {"Error: The class extension Graphics has the dataSize value: 8"}},
          {"forSystemUse", [](CheckedExtension& t) { t.e.forSystemUse = 4; },
           {"Error: The class extension Graphics has the wrong forSystemUse value: 4"}},
          {"properties counted but missing", [](CheckedExtension& t) { t.e.propertyCount = 1; },
           {"Error: The class extension Graphics has the wrong propertyCount value: 1",
            "Warning: The class extension Graphics has the propertyCount value: 1"}},
          {"methods counted but missing", [](CheckedExtension& t) { t.e.methods = nullptr; },
           {"Error: The class extension Graphics has the wrong methodCount value: 2",
            "Error: method Graphics.0 is NULL."}},
          {"a field on a class extension",
           [](CheckedExtension& t) {
             // The standard getter turns Width into a field. The extension's data size is 0, so
             // even offset 0 lies past the end, which the line shows as "0 0". With its own getter
             // the property would leave only the warning.
             t.properties[0].getter = kStandard;
             t.e.properties = t.properties;
             t.e.propertyCount = 1;
           },
           {"Warning: The class extension Graphics has the propertyCount value: 1",
            "Error: Offset for variable too big: Graphics.Width 0 0"}},
          {"attributes present but not counted", [](CheckedExtension& t) { t.e.attributes = t.attributes; },
           {"Error: The class extension Graphics has wrong attributes: 0"}},
          {"attributes", [](CheckedExtension& t) {
             t.e.attributes = t.attributes;
             t.e.attributeCount = 1;
           },
           {}},
          {"lower-case name", [](CheckedExtension& t) { t.e.name = "graphics"; },
           {"Error: The class extension name graphics does not start with capital letter."}},
          {"name starting with an underscore", [](CheckedExtension& t) { t.e.name = "_Graphics"; }, {}},
          {"console-safe method of a desktop extension",
           [](CheckedExtension& t) {
             // Extensions go through the same console check as classes, and the line says "class"
             // for them as well.
             t.e.flags = 0x200;
             t.methods[0].flags = 4;
           },
           {"ZRQ Debug: Console-safe method in console-unsafe class:  Graphics, WinEndPageZRQ as boolean"}},
      },
      check);
}

TEST_F(Checks, WhatAClassExtensionCannotHave) {
  auto check = [](CheckedExtension& t) { ClassExtensionChecks(t.e); };
  Expect<CheckedExtension>(
      {
          {"events, event instances, constants, shared members, delegates, enums",
           [](CheckedExtension& t) {
             // Everything an extension may not have, attached at once. The errors come first, one
             // for each kind; the warnings about counts follow at the end, and only for constants,
             // events, shared properties and shared methods.
             t.e.events = t.events;
             t.e.eventCount = 1;
             // Set without an array: for event instances a count alone is enough to be reported.
             t.e.eventInstanceCount = 2;
             t.e.constants = t.constants;
             t.e.constantCount = 1;
             t.e.sharedProperties = t.sharedProperties;
             t.e.sharedPropertyCount = 1;
             t.e.sharedMethods = t.sharedMethods;
             t.e.sharedMethodCount = 1;
             t.e.delegates = t.delegates;
             t.e.delegateCount = 1;
             t.e.enums = t.enums;
             t.e.enumCount = 1;
           },
           {"Error: The class extension Graphics has events: 1",
            "Error: The class extension Graphics has event instances: 2",
            "Error: The class extension Graphics has constants: 1",
            "Error: The class extension Graphics has shared Properties: 1",
            "Error: The class extension Graphics has shared Methods: 1",
            "Error: The class extension Graphics has delegates 1", "Error: The class extension Graphics has enums: 1",
            "Warning: The class extension Graphics has the constantCount value: 1",
            "Warning: The class extension Graphics has the eventCount value: 1",
            "Warning: The class extension Graphics has the sharedProperties value: 1",
            "Warning: The class extension Graphics has the sharedMethods value: 1"}},
          {"arrays without counts",
           [](CheckedExtension& t) {
             // The reverse case, arrays whose counts stay 0. The pointer alone triggers each
             // error, while the closing warnings look at the counts and stay away.
             t.e.events = t.events;
             t.e.eventInstances = t.events;
             t.e.constants = t.constants;
             t.e.sharedProperties = t.sharedProperties;
             t.e.sharedMethods = t.sharedMethods;
             t.e.delegates = t.delegates;
             t.e.enums = t.enums;
           },
           {"Error: The class extension Graphics has events: 0",
            "Error: The class extension Graphics has event instances: 0",
            "Error: The class extension Graphics has constants: 0",
            "Error: The class extension Graphics has shared Properties: 0",
            "Error: The class extension Graphics has shared Methods: 0",
            "Error: The class extension Graphics has delegates 0", "Error: The class extension Graphics has enums: 0"}},
          {"member tables in their order",
           [](CheckedExtension& t) {
             // Even members that an extension may not have are walked and checked one by one. The
             // lines come in three blocks: the errors about forbidden kinds, the walks, and the
             // count warnings. Delegates are walked last here, whereas for a class they come
             // before the shared members.
             t.methods[0].declaration = nullptr;
             t.properties[0].name = nullptr;
             // Attached only now, because the extension starts with methods alone. Each array
             // needs its pointer and its count, or a pair line would join the expected ones.
             t.e.properties = t.properties;
             t.e.propertyCount = 1;
             t.constants[0].declaration = nullptr;
             t.e.constants = t.constants;
             t.e.constantCount = 1;
             t.events[0].declaration = nullptr;
             t.e.events = t.events;
             t.e.eventCount = 1;
             t.sharedMethods[0].declaration = nullptr;
             t.e.sharedMethods = t.sharedMethods;
             t.e.sharedMethodCount = 1;
             t.sharedProperties[0].name = nullptr;
             t.e.sharedProperties = t.sharedProperties;
             t.e.sharedPropertyCount = 1;
             t.delegates[0].declaration = nullptr;
             t.e.delegates = t.delegates;
             t.e.delegateCount = 1;
           },
           {"Error: The class extension Graphics has events: 1",
            "Error: The class extension Graphics has constants: 1",
            "Error: The class extension Graphics has shared Properties: 1",
            "Error: The class extension Graphics has shared Methods: 1",
            "Error: The class extension Graphics has delegates 1",
            "Error: The method Graphics.0 has nil declaration.", "Error: The property Graphics.0 has nil name.",
            "Error: The constant Graphics.0 has nil declaration.", "Error: The event Graphics.0 has nil declaration.",
            "Error: The method Graphics.0 has nil declaration.", "Error: The property Graphics.0 has nil name.",
            "Error: The delegate Graphics.0 has nil declaration.",
            "Warning: The class extension Graphics has the propertyCount value: 1",
            "Warning: The class extension Graphics has the constantCount value: 1",
            "Warning: The class extension Graphics has the eventCount value: 1",
            "Warning: The class extension Graphics has the sharedProperties value: 1",
            "Warning: The class extension Graphics has the sharedMethods value: 1"}},
      },
      check);
}

// A module accepts two versions, the current constant 15 and the level the host runs at, here 13.
// Any other value is reported against 15, as 11 is.
TEST_F(Checks, ModuleRecord) {
  auto check = [](CheckedModule& t) { ModuleChecks(t.m); };
  Expect<CheckedModule>(
      {
          {"a valid module", [](CheckedModule&) {}, {}},
          {"version of the running level", [](CheckedModule& t) { t.m.version = 13; }, {}},
          {"version of another level", [](CheckedModule& t) { t.m.version = 11; },
           {"Error: The module CheckedModule has the wrong kCurrentREALControlVersion: 11 vs. 15"}},
          {"no name", [](CheckedModule& t) { t.m.name = nullptr; }, {"Error: A module without name."}},
          {"pairs in their order",
           [](CheckedModule& t) {
             // Each pair is broken from one side, some by a missing array and some by a missing
             // count, to fix the order of the lines. Constants have no pair line of their own; a
             // missing constant array shows up only in the walk, as a later case demonstrates.
             t.m.properties = nullptr;
             t.m.methods = nullptr;
             t.m.structures = t.structures;
             t.m.enumCount = 1;
             t.m.attributeCount = 1;
             t.m.delegates = t.delegates;
           },
           {"Error: The module CheckedModule has the wrong propertyCount value: 1",
            "Error: The module CheckedModule has the wrong methodCount value: 1",
            "Error: The module CheckedModule has the wrong structureCount value: 0",
            "Error: The module CheckedModule has the wrong enumCount value: 1",
            "Error: The module CheckedModule has the wrong attributeCount value: 1",
            "Error: The module CheckedModule has the wrong delegateCount value: 0",
            "Error: method CheckedModule.0 is NULL."}},
          {"valid structures, enums, attributes and delegates",
           [](CheckedModule& t) {
             // Connects the spare arrays with matching counts, which shows that a module, unlike
             // an extension, may have enumerations and delegates.
             t.m.structures = t.structures;
             t.m.structureCount = 1;
             t.m.enums = t.enums;
             t.m.enumCount = 1;
             t.m.attributes = t.attributes;
             t.m.attributeCount = 1;
             t.m.delegates = t.delegates;
             t.m.delegateCount = 1;
           },
           {}},
          {"constants counted but missing", [](CheckedModule& t) { t.m.constants = nullptr; },
           {"Error: Constant CheckedModule.0 is NULL."}},
          {"member tables in their order",
           [](CheckedModule& t) {
             // One fault for each walk gives their order in a module: methods, properties,
             // constants, delegates.
             t.methods[0].function = nullptr;
             t.properties[0].type = nullptr;
             t.constants[0].declaration = nullptr;
             t.delegates[0].flags = 0;
             t.m.delegates = t.delegates;
             t.m.delegateCount = 1;
           },
           {"Error: The method CheckedModule.Beep has nil function.",
            "Error: The property CheckedModule.0 has nil type.",
            "Error: The constant CheckedModule.0 has nil declaration.",
            "Warning: The delegate CheckedModule.Callback() has 0 for flags."}},
          {"console-safe members of a desktop module",
           [](CheckedModule& t) {
             t.m.flags = 0x200;
             t.methods[0].flags = 4;
             // 0x44 contains the console bit 4 beside 0x40, and the extra bit does not hide the
             // member from the check.
             t.properties[0].flags = 0x44;
           },
           {"ZRQ Debug: Console-safe method in console-unsafe module:  CheckedModule, Beep",
            "ZRQ Debug: Console-safe property in console-unsafe module:  CheckedModule, Level"}},
          {"console-safe members of a console-safe module",
           [](CheckedModule& t) {
             t.m.flags = 4;
             t.methods[0].flags = 4;
           },
           {}},
      },
      check);
}

// Registration rewrites the record, so the checks have to run before that. Both lines quote the
// values as the table was written, 14 and 6, and the record is compared with its new values
// afterwards.
TEST_F(Checks, BrokenClassIsStillRegisteredAndCheckedBeforeRounding) {
  CheckedClass table;
  table.c.dataSize = 6;
  table.c.version = 14;
  // The field ends at 4 + 4 = 8, past the 6 bytes declared but well inside the 16 that
  // registration rounds up to. A check after the rounding would miss it.
  table.properties[0].param = 4;
  RegisterClass(&table.c);
  EXPECT_THAT(Lines(), ElementsAre("Error: The class CheckedZRQ has the wrong kCurrentREALControlVersion: 14 vs. 15",
                                   "Error: Offset for variable too big: CheckedZRQ.Count 4 6"));
  EXPECT_THAT(Host().RegisteredClasses(), ElementsAre("CheckedZRQ"));
  EXPECT_EQ(table.c.dataSize, 16u);
  // Registration puts the level of the running host here, whatever the table said before.
  EXPECT_EQ(table.c.version, 13u);
}

TEST_F(Checks, BrokenModuleIsStillRegistered) {
  CheckedModule module;
  module.m.flags = 0x200;
  module.methods[0].flags = 4;
  // Array and count are cleared together, so the pair agrees and the walk has nothing to visit.
  // That leaves the console line as the only one.
  module.m.constants = nullptr;
  module.m.constantCount = 0;
  RegisterModule(&module.m);
  EXPECT_THAT(Lines(), ElementsAre("ZRQ Debug: Console-safe method in console-unsafe module:  CheckedModule, Beep"));
  EXPECT_THAT(Host().RegisteredModules(), ElementsAre("CheckedModule"));
  // Registration adds 0x40 to the method's flags. The expected line and the finished registration
  // show that a finding does not hold this step back.
  EXPECT_EQ(module.methods[0].flags, 0x44u);
}

}  // namespace
