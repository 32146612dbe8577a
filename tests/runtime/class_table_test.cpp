// A class registered by the plug-in's registration, used the way a host program uses it:
// make an object, set and read properties, call methods, see what a call raised, drop it.
// The same table on a current host and on one that reads the old layout.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

// windows.h (through the host) names its own RegisterClass.
#include "support/registration_test.h"
#undef RegisterClass

#include "bridge/exceptions.h"
#include "runtime/definitions.h"
#include "runtime/host_functions.h"
#include "runtime/instance_data.h"
#include "runtime/registration.h"

namespace {

// Instance data of one object. The table below takes its size from sizeof and its property offsets
// from offsetof, so fields can move without touching the table. A new object starts zero-filled,
// so label is null and both integers are 0 before any constructor runs.
struct TallyFields {
  int32_t count;
  HostString label;  // the host's standard accessor keeps one reference here
  int32_t start;
  double scale;
};

// Fields needs the definition to find an object's data, so this must be set before the first
// object is made. It points into the fixture of the running test, and the next SetUp replaces it.
ClassDefinition* tallyClass = nullptr;
// Goes up in TallyConstructor and down in TallyDestructor. SetUp resets it, and TearDown requires
// 0, which catches an object that a test forgot to drop.
int32_t liveTallies = 0;

TallyFields& Fields(HostObject self) { return *InstanceData<TallyFields>(self, *tallyClass); }

void TallyConstructor(HostObject self) {
  ++liveTallies;
  // Scale is a factor in TallyScaled, so the zero-filled value would turn every result into 0.
  Fields(self).scale = 1.0;
}
void TallyDestructor(HostObject self) {
  --liveTallies;
  // Gives back the reference the field holds. Most tests never set Label, so null arrives here
  // too.
  REALUnlockString(Fields(self).label);
}
void TallyStart(HostObject self, int32_t start) { Fields(self).count = Fields(self).start = start; }
int32_t TallyAdd(HostObject self, int32_t amount) {
  if (amount < 0) {
    // The raise only records the exception and control comes back here, so the explicit return is
    // what keeps count unchanged. The 0 is the value the caller sees before it takes the
    // exception.
    RaiseHostException("OutOfBoundsException", "negative amount");
    return 0;
  }
  return Fields(self).count += amount;
}
double TallyScaled(HostObject self, double factor) { return Fields(self).count * factor * Fields(self).scale; }
HostString TallyLabel(HostObject self) {
  // The caller drops the string it receives, so it needs a reference of its own. Without this lock
  // that drop would use up the one belonging to the field.
  REALLockString(Fields(self).label);
  return Fields(self).label;
}
double GetScale(HostObject self, int32_t) { return Fields(self).scale; }
void SetScale(HostObject self, int32_t, double scale) { Fields(self).scale = scale; }
int32_t GetLive(HostObject, int32_t) { return liveTallies; }
HostObject TallyMake(int32_t start) {
  HostObject o = PluginNewInstance("TallyZRQ");
  // Making an instance by name runs TallyConstructor but not the declared Constructor(start as
  // Integer), so the start value is applied here. A failed creation is passed on as null.
  if (o) TallyStart(o, start);
  return o;
}

// The record c points at the arrays beside it, so a copied table would still refer to the arrays
// of the original. The counts are written by hand and must follow any change of array size.
struct TallyTable {
  // With the standard accessors, param is the byte offset of the field. Start has no setter, which
  // makes it read-only. Scale is a Double and brings its own accessors, as the definition checks
  // demand for that type.
  PropertyDefinition properties[4] = {
      {.name = "Count", .type = "Integer", .getter = StandardAccessor(), .setter = StandardAccessor(),
       .param = offsetof(TallyFields, count)},
      {.name = "Label", .type = "String", .getter = StandardAccessor(), .setter = StandardAccessor(),
       .param = offsetof(TallyFields, label)},
      {.name = "Start", .type = "Integer", .getter = StandardAccessor(), .param = offsetof(TallyFields, start)},
      {.name = "Scale", .type = "Double", .getter = Routine(&GetScale), .setter = Routine(&SetScale)},
  };
  MethodDefinition methods[4] = {
      {.function = Routine(&TallyStart), .declaration = "Constructor(start as Integer)"},
      {.function = Routine(&TallyAdd), .declaration = "Add(amount as Integer = 1) as Integer"},
      {.function = Routine(&TallyScaled), .declaration = "Scaled(factor as Double) as Double"},
      {.function = Routine(&TallyLabel), .declaration = "Label as String"},
  };
  PropertyDefinition sharedProperties[1] = {{.name = "Live", .type = "Integer", .getter = Routine(&GetLive)}};
  MethodDefinition sharedMethods[1] = {
      {.function = Routine(&TallyMake), .declaration = "Make(start as Integer) as TallyZRQ"}};
  ConstantDefinition constants[2] = {{.declaration = "kLimit = 100"}, {.declaration = "kName = \"Tally\""}};
  ClassDefinition c{.version = kCurrentREALControlVersion, .name = "TallyZRQ", .dataSize = sizeof(TallyFields),
                    .constructor = Routine(&TallyConstructor), .destructor = Routine(&TallyDestructor),
                    .properties = properties, .propertyCount = 4, .methods = methods, .methodCount = 4,
                    .constants = constants, .constantCount = 2, .flags = 0x200,
                    .sharedProperties = sharedProperties, .sharedPropertyCount = 1,
                    .sharedMethods = sharedMethods, .sharedMethodCount = 1};
};

class ClassInProgram : public RegistrationTest, public ::testing::WithParamInterface<double> {
 protected:
  // Registration can rewrite the record, for instance its size and version, so each test registers
  // a fresh table_. The host has to be attached first, since RegisterClass hands the table to it.
  void SetUp() override {
    Attach(GetParam());
    liveTallies = 0;
    tallyClass = &table_.c;
    RegisterClass(&table_.c);
  }
  // Besides the object count, this requires an empty log: the definition checks must find nothing
  // to report in this table on either host.
  void TearDown() override {
    EXPECT_EQ(liveTallies, 0) << "an object was not destroyed";
    EXPECT_THAT(Lines(), ::testing::IsEmpty());
    RegistrationTest::TearDown();
  }
  std::string Bytes(HostString s) { return s ? Host().Values().LiveString(s, "test")->bytes : "(nil)"; }

  TallyTable table_;
};

TEST_P(ClassInProgram, ObjectLivesFromNewToItsLastDrop) {
  HostObject o = Host().New("TallyZRQ", "Constructor(start as Integer)", int32_t{5});
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(liveTallies, 1);
  EXPECT_EQ(Host().Get<HostInteger>(o, "Count"), 5);
  EXPECT_EQ(Host().Get<HostInteger>(o, "Start"), 5);
  EXPECT_EQ(Host().Get<double>(o, "Scale"), 1.0);

  Host().Set<HostInteger>(o, "Count", 7);
  EXPECT_EQ(Fields(o).count, 7) << "the standard accessor writes the field at its offset";
  Host().Set<double>(o, "Scale", 2.5);
  EXPECT_EQ(Host().Call<HostInteger>(o, "Add(amount as Integer = 1) as Integer", int32_t{3}), 10);
  EXPECT_EQ(Host().Call<HostInteger>(o, "Add(amount as Integer = 1) as Integer"), 11) << "the declared default";
  // Count is 11 and Scale is 2.5 by now, so a factor of 2.0 gives 11 * 2.0 * 2.5 = 55.
  EXPECT_EQ(Host().Call<double>(o, "Scaled(factor as Double) as Double", 2.0), 55.0);

  // Another reference keeps it alive; the last drop runs the destructor.
  Host().Values().Retain(o, "test");
  Host().Drop(o);
  EXPECT_EQ(liveTallies, 1);
  Host().Drop(o);
  EXPECT_EQ(liveTallies, 0);
}

TEST_P(ClassInProgram, StringFieldHoldsItsOwnReference) {
  HostObject o = Host().New("TallyZRQ");
  EXPECT_EQ(Host().Get<HostString>(o, "Label"), nullptr) << "instance data starts zero-filled";
  HostString first = Host().Values().NewString("first", host_encoding::kUTF8);
  Host().Set(o, "Label", first);
  // The test gives up its own reference straight after each Set, so the later reads succeed only
  // if the setter took one for the field.
  Host().Drop(first);
  HostString second = Host().Values().NewString("second", host_encoding::kUTF8);
  Host().Set(o, "Label", second);
  Host().Drop(second);
  HostString read = Host().Get<HostString>(o, "Label");
  EXPECT_EQ(Bytes(read), "second");
  Host().Drop(read);
  HostString returned = Host().Call<HostString>(o, "Label as String");
  EXPECT_EQ(Bytes(returned), "second");
  Host().Drop(returned);
  Host().Drop(o);
}

TEST_P(ClassInProgram, RaisedExceptionReachesTheProgramAfterTheCall) {
  HostObject o = Host().New("TallyZRQ", "Constructor(start as Integer)", int32_t{2});
  EXPECT_EQ(Host().Call<HostInteger>(o, "Add(amount as Integer = 1) as Integer", int32_t{-1}), 0);
  auto raised = Host().TakeException();
  ASSERT_TRUE(raised.has_value());
  EXPECT_EQ(raised->className, "OutOfBoundsException");
  EXPECT_EQ(raised->message, "negative amount");
  // Taking the exception clears it, so a second take finds nothing.
  EXPECT_FALSE(Host().TakeException().has_value());
  EXPECT_EQ(Host().Get<HostInteger>(o, "Count"), 2);
  Host().Drop(o);
}

TEST_P(ClassInProgram, SharedMembersAndConstants) {
  HostObject made = Host().CallShared<HostObject>("TallyZRQ", "Make(start as Integer) as TallyZRQ", int32_t{9});
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(Host().Get<HostInteger>(made, "Count"), 9);
  HostObject other = Host().New("TallyZRQ");
  // Both ways of making an object count: made came from the shared method, other from New without
  // a declared constructor, and each ran TallyConstructor.
  EXPECT_EQ(Host().GetShared<HostInteger>("TallyZRQ", "Live"), 2);
  Host().Drop(made);
  EXPECT_EQ(Host().GetShared<HostInteger>("TallyZRQ", "Live"), 1);
  Host().Drop(other);
  EXPECT_EQ(Host().Constant("TallyZRQ", "kLimit"), "100");
  // A constant comes back as the text after the equals sign, so a string keeps its quotes.
  EXPECT_EQ(Host().Constant("TallyZRQ", "kName"), "\"Tally\"");
}

TEST_P(ClassInProgram, HostRefusesWhatTheTableDoesNotAllow) {
  HostObject o = Host().New("TallyZRQ");
  Host().Set<HostInteger>(o, "Start", 3);
  EXPECT_TRUE(Host().TakeProblem("TallyZRQ.Start is read-only"));
  Host().Get<HostString>(o, "Count");
  EXPECT_TRUE(Host().TakeProblem("TallyZRQ.Count is Integer, used as a string"));
  // The refused write left the field at its zero-filled value.
  EXPECT_EQ(Fields(o).start, 0);
  Host().Drop(o);
}

// 2021.03 stands for a current host and 2011.0 for one that reads the old layout. The 2012.0 limit
// only picks the test's name suffix.
INSTANTIATE_TEST_SUITE_P(Layouts, ClassInProgram, ::testing::Values(2021.03, 2011.0),
                         [](const auto& info) { return info.param < 2012.0 ? "Sdk9" : "Current"; });

}  // namespace
