// Extension methods on a class of the host: the declaration rewrites, the module that most
// hosts receive in place of the extension, and the routing by host version.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/blocks.h"
#include "runtime/class_extension.h"
#include "runtime/debug_log.h"
#include "runtime/definitions.h"
#include "runtime/registration.h"
#include "support/registration_test.h"
#include "support/members.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// A rewrite as a string; the null result as "(null)".
std::string Taken(char* text) {
  // The holder owns the block and frees it on return. The returned string is built before that, so
  // it never refers to freed memory.
  OwnedBlock holder(text);
  return text ? text : "(null)";
}

std::string Extended(const char* declaration) { return Taken(AddExtendsParameter(declaration, "Graphics")); }

// The order of the two steps matters: the extends parameter brings the parentheses into which the
// assigns parameter is put. "Size as integer" becomes "Size(extends ref as Graphics) as integer"
// and then "Size(extends ref as Graphics, assigns value as integer)". The intermediate text has
// its own owner, so it is freed as well.
std::string Assigning(const char* declaration) {
  OwnedBlock extended(AddExtendsParameter(declaration, "Graphics"));
  return Taken(AddAssignsParameter(extended.Get<char>()));
}

class Rewrite : public RegistrationTest {};

TEST_F(Rewrite, WorkedExamplesAndEdges) {
  struct Case {
    const char* declaration;
    bool setter;
    const char* result;
  };
  // With setter set, the result type moves into the parameter list as the type of the assigned
  // value, and the setter form has no result. A declaration without a type, such as Reset, gets
  // "assigns value" without one.
  const Case cases[] = {
      {member::graphics_extension::WinApplyDevModeZRQ, false,
       member::graphics_module::WinApplyDevModeZRQ},
      {member::graphics_extension::WinEndPageZRQ, false, member::graphics_module::WinEndPageZRQ},
      {member::graphics_extension::WinStartPageZRQ, false, member::graphics_module::WinStartPageZRQ},
      {member::graphics_extension::WindowsGraphicsInfoZRQ, false,
       member::graphics_module::WindowsGraphicsInfoZRQ},
      {"Size as integer", true, "Size(extends ref as Graphics, assigns value as integer)"},
      {"Size as integer", false, "Size(extends ref as Graphics) as integer"},
      {"Pen(index as integer) as double", true,
       "Pen(extends ref as Graphics, index as integer, assigns value as double)"},
      {"Reset", false, "Reset(extends ref as Graphics)"},
      {"Reset", true, "Reset(extends ref as Graphics, assigns value)"},
      // A leading "(" takes the parameter at the very start.
      {"(x as integer)", false, "(extends ref as Graphics, x as integer)"},
      // The first space comes before the "(": the rest follows the inserted ")" unchanged.
      {"Name as T(x)", false, "Name(extends ref as Graphics) as T(x)"},
      {"Name as T(x)", true, "Name(extends ref as Graphics, assigns value as T(x))"},
      {"", false, "(extends ref as Graphics)"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.setter ? Assigning(c.declaration) : Extended(c.declaration), c.result)
        << (c.setter ? "setter: " : "function: ") << c.declaration;
  EXPECT_THAT(Lines(), IsEmpty());
  // Each rewrite returns a new block, and the setter form makes two. None may be left when the
  // table is done.
  EXPECT_EQ(Host().LiveBlocks(), 0u);
}

TEST_F(Rewrite, AssigningFormNeedsAParenthesisOrASpace) {
  // Without a parenthesis or a space there is no place for the parameter. The result is null and
  // the log gets one line. In the table above Reset works as a setter, because the extends step
  // has already added the parentheses.
  EXPECT_EQ(Taken(AddAssignsParameter("Reset")), "(null)");
  EXPECT_EQ(Taken(AddAssignsParameter("Size as integer")), "Size(assigns value as integer)");
  EXPECT_THAT(Lines(), ElementsAre("ZRQ Debug: Error: Keine Klammer in der Deklaration Reset"));
}

TEST_F(Rewrite, ResultsOfUpTo999CharactersOnly) {
  // "(extends ref as Graphics)" is 25 characters; the name makes up the rest.
  const std::string longest(999 - 25, 'N');
  // 974 letters and the 25 characters of the parameter list make exactly 999. One more letter
  // gives 1000, which returns null and leaves no block behind.
  EXPECT_EQ(Extended(longest.c_str()).size(), 999u);
  EXPECT_EQ(Extended((longest + "N").c_str()), "(null)");
  EXPECT_EQ(Host().LiveBlocks(), 0u);
}

// Routines of the extension; each notes the Graphics it was called on.
HostObject calledOn = nullptr;
// The calls in the order in which they arrive. The list is global and survives a test, so it has
// to be cleared before a new sequence is checked.
std::vector<std::string> calls;

HostBoolean ApplyDevMode(HostObject g, HostObject devmode) {
  calledOn = g;
  // Notes whether the object argument arrived, not only that the call did.
  calls.push_back(devmode ? "apply" : "apply nil");
  return 1;
}
HostBoolean EndPage(HostObject g) {
  calledOn = g;
  calls.push_back("end");
  return 1;
}
HostBoolean StartPage(HostObject g) {
  calledOn = g;
  calls.push_back("start");
  // Returns 0 where the other two Boolean routines return 1, so a result that is not passed
  // through shows up.
  return 0;
}
HostObject GraphicsInfo(HostObject g) {
  calledOn = g;
  calls.push_back("info");
  return nullptr;
}
// Shared by the getter and the setter below, and it keeps its value between tests.
int32_t penWidth = 1;
int32_t GetPen(HostObject g) {
  calledOn = g;
  return penWidth;
}
void SetPen(HostObject g, int32_t width) {
  calledOn = g;
  penWidth = width;
}

// The two arrays run in parallel, with each other and with the methods of GraphicsTable: index i
// is the same method before and after the rewrite.
const char* const kDeclarations[] = {
    member::graphics_extension::WinApplyDevModeZRQ, member::graphics_extension::WinEndPageZRQ,
    member::graphics_extension::WinStartPageZRQ, member::graphics_extension::WindowsGraphicsInfoZRQ};
const char* const kRewritten[] = {
    member::graphics_module::WinApplyDevModeZRQ,
    member::graphics_module::WinEndPageZRQ, member::graphics_module::WinStartPageZRQ,
    member::graphics_module::WindowsGraphicsInfoZRQ};

// The extension of Graphics as the plug-in's start-up registers it, with flags of its own.
struct GraphicsTable {
  // The method entries and the definition point into this same object. A copy of the struct would
  // still refer to the arrays of the original, so tests create it in place and pass the address of
  // its definition.
  AttributeDefinition attributes[1] = {{"Deprecated", "WinStartPageZRQ"}};
  MethodDefinition methods[4] = {
      {.function = Routine(&ApplyDevMode), .declaration = kDeclarations[0]},
      {.function = Routine(&EndPage), .declaration = kDeclarations[1], .flags = 0x200},
      {.function = Routine(&StartPage), .declaration = kDeclarations[2], .attributeCount = 1,
       .attributes = attributes},
      {.function = Routine(&GraphicsInfo), .declaration = kDeclarations[3], .flags = 0x30A},
  };
  ClassExtensionDefinition e{.version = kCurrentREALControlVersion, .name = "Graphics", .methods = methods,
                             .methodCount = 4};
};

// Expected name of the module made from the Graphics extension. It is put together at run time, in
// an allocation of its own.
const char kModuleName[] = "GraphicsWinPrintZRQExtensionZRQ";

class Extension : public RegistrationTest {
 protected:
  void SetUp() override {
    // The base class prepares the host first. The two globals are reset because they outlive a
    // test.
    RegistrationTest::SetUp();
    calls.clear();
    calledOn = nullptr;
  }
  HostObject NewGraphics() { return Host().Values().NewObject("Graphics"); }

  // Calls all four on one Graphics, as a program would, and checks each saw it.
  void UseAllFour() {
    HostObject g = NewGraphics();
    HostObject devmode = Host().Values().NewObject("Object");
    EXPECT_EQ(Host().CallExtension<HostBoolean>(g, "WinApplyDevModeZRQ", devmode), 1);
    EXPECT_EQ(Host().CallExtension<HostBoolean>(g, "WinEndPageZRQ"), 1);
    EXPECT_EQ(Host().CallExtension<HostBoolean>(g, "WinStartPageZRQ"), 0);
    EXPECT_EQ(Host().CallExtension<HostObject>(g, "WindowsGraphicsInfoZRQ"), nullptr);
    EXPECT_EQ(calledOn, g);
    // The list must match exactly, so the caller has to start with calls empty.
    EXPECT_THAT(calls, ElementsAre("apply", "end", "start", "info"));
    // Both objects were made in this function, so they are dropped here.
    Host().Drop(devmode);
    Host().Drop(g);
  }
};

TEST_F(Extension, RoutedByHostVersion) {
  struct Case {
    double host;
    bool asModule;
  };
  // The values sit on both sides of each border: 2013.0 is the first version that gets the module,
  // and 3000.0 the first that gets the extension again.
  const Case cases[] = {{2011.0, false}, {2012.99, false}, {2013.0, true}, {2999.99, true}, {3000.0, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "host " << k.host);
    Attach(k.host);
    calls.clear();
    // A new table for each round, since registering writes into it, as the version check of the
    // native route shows.
    GraphicsTable table;
    RegisterClassExtension(&table.e);
    if (k.asModule) {
      EXPECT_THAT(Host().RegisteredExtensions(), IsEmpty());
      EXPECT_THAT(Host().RegisteredModules(), ElementsAre(kModuleName));
    } else {
      EXPECT_THAT(Host().RegisteredExtensions(), ElementsAre("Graphics"));
      EXPECT_THAT(Host().RegisteredModules(), IsEmpty());
      std::vector<std::string> declarations;
      for (const HostMethod& m : Host().Classes().Find("Graphics")->members.methods)
        declarations.push_back(m.declaration);
      // On the native route the declarations reach the host without an extends parameter.
      EXPECT_THAT(declarations, ElementsAre(kDeclarations[0], kDeclarations[1], kDeclarations[2], kDeclarations[3]));
      // The table started with kCurrentREALControlVersion. Registration puts the SDK's version
      // into the definition itself before the host sees it.
      EXPECT_EQ(table.e.version, static_cast<uint32_t>(PluginSdkVersion));
    }
    // The calling code is the same for both routes, so a program does not notice which one was
    // taken.
    UseAllFour();
    EXPECT_THAT(Lines(), IsEmpty());
  }
}

TEST_F(Extension, BecomesAModuleWithFourExtendsMethodsAndTheDebuggingProperty) {
  Attach(2020.01);
  GraphicsTable table;
  RegisterClassExtension(&table.e);
  HostModule* module = Host().Classes().FindModule(kModuleName);
  ASSERT_NE(module, nullptr);
  // The record is the definition as the host received it, which allows fields to be checked that
  // the host's own view leaves out.
  auto* m = reinterpret_cast<ModuleDefinition*>(module->record);
  EXPECT_EQ(m->version, 13u);
  EXPECT_STREQ(m->name, kModuleName);
  EXPECT_EQ(m->flags, ConsoleSafe);
  ASSERT_EQ(m->methodCount, 4u);
  for (unsigned i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_STREQ(m->methods[i].declaration, kRewritten[i]);
    EXPECT_EQ(m->methods[i].function, table.methods[i].function);
    // A record in the module holds only a function. A setter would get a record of its own, as the
    // PenWidthZRQ test shows.
    EXPECT_EQ(m->methods[i].setter, nullptr);
    EXPECT_EQ(m->methods[i].attributeCount, table.methods[i].attributeCount);
    // The attributes are not copied: the module points to the extension's array, which therefore
    // has to live as long as the module.
    EXPECT_EQ(m->methods[i].attributes, table.methods[i].attributes);
  }
  // The extension's own flags, fixed up for the host first, with the extension bit.
  EXPECT_EQ(m->methods[0].flags, 0x10u);
  // The flags of the table can be followed through: 0x200 stays and gets 0x10 added, giving 0x210.
  // 0x30A is first reduced to 0x06 and then becomes 0x16.
  EXPECT_EQ(m->methods[1].flags, 0x210u);
  EXPECT_EQ(m->methods[3].flags, 0x16u);
  // The array ends in 16 zero bytes.
  const auto* end = reinterpret_cast<const unsigned char*>(m->methods + 4);
  EXPECT_EQ(std::vector<unsigned char>(end, end + 16), std::vector<unsigned char>(16, 0));
  // The block holds exactly four records and the 16 bytes, so the read past the last record stays
  // inside the allocation.
  EXPECT_EQ(GlobalSize(reinterpret_cast<HGLOBAL>(m->methods)), 4 * sizeof(MethodDefinition) + 16);
  ASSERT_EQ(m->propertyCount, 1u);
  // The property is the one global definition, not a copy made for this module.
  EXPECT_EQ(m->properties, &DebuggingProperty);
  EXPECT_EQ(m->properties->flags, 0x26u);
  for (auto pair : {m->constantCount, m->structureCount, m->enumCount, m->attributeCount, m->delegateCount})
    EXPECT_EQ(pair, 0u);
  EXPECT_EQ(m->constants, nullptr);
  // Module, methods, declarations and name stay with the host: nothing freed, nothing left over.
  EXPECT_EQ(Host().LiveBlocks(), 0u);
  // Seven blocks: the module, the method array, four declarations and the name.
  EXPECT_EQ(Host().KeptBlocks().size(), 7u);
  EXPECT_THAT(Lines(), IsEmpty());
}

TEST_F(Extension, ModuleDebuggingPropertySwitchesTheTraceLog) {
  Attach(2021.03);
  GraphicsTable table;
  RegisterClassExtension(&table.e);
  EXPECT_EQ(Host().GetShared<HostBoolean>(kModuleName, "Debugging"), 0);
  Host().SetShared<HostBoolean>(kModuleName, "Debugging", 1);
  // The property works on the global DebugEnabled, so setting it for the module switches the log
  // of the whole plug-in. The test turns it off again at the end.
  EXPECT_TRUE(DebugEnabled);
  EXPECT_EQ(Host().GetShared<HostBoolean>(kModuleName, "Debugging"), 1);
  Host().SetShared<HostBoolean>(kModuleName, "Debugging", 0);
  EXPECT_FALSE(DebugEnabled);
}

TEST_F(Extension, NativeRegistrationHasNoDebuggingProperty) {
  // A version just below 2013 takes the native route, where no module exists that could carry the
  // property.
  Attach(2012.99);
  GraphicsTable table;
  RegisterClassExtension(&table.e);
  EXPECT_THAT(Host().Classes().Find("Graphics")->members.sharedProperties, IsEmpty());
  EXPECT_THAT(Host().Classes().Find("Graphics")->members.properties, IsEmpty());
  EXPECT_THAT(Host().Classes().Modules(), IsEmpty());
}

TEST_F(Extension, SetterAndFunctionGiveTwoRecordsSetterFirst) {
  // Two definitions give three records, because the first has both a function and a setter.
  MethodDefinition methods[] = {
      {.function = Routine(&GetPen), .setter = Routine(&SetPen), .declaration = "PenWidthZRQ as integer"},
      {.function = Routine(&EndPage), .declaration = member::graphics_extension::WinEndPageZRQ},
  };
  ClassExtensionDefinition e{.version = kCurrentREALControlVersion, .name = "Graphics", .methods = methods,
                             .methodCount = 2};
  RegisterClassExtension(&e);
  HostModule* module = Host().Classes().FindModule(kModuleName);
  ASSERT_NE(module, nullptr);
  std::vector<std::string> declarations;
  std::vector<void*> functions;
  for (const HostMethod& m : module->members.methods) {
    declarations.push_back(m.declaration);
    functions.push_back(m.function);
  }
  EXPECT_THAT(declarations, ElementsAre("PenWidthZRQ(extends ref as Graphics, assigns value as integer)",
                                        "PenWidthZRQ(extends ref as Graphics) as integer",
                                        member::graphics_module::WinEndPageZRQ));
  // The functions are compared in the same order as the declarations; a swap would make an
  // assignment call the getter.
  EXPECT_THAT(functions, ElementsAre(Routine(&SetPen), Routine(&GetPen), Routine(&EndPage)));
  HostObject g = NewGraphics();
  penWidth = 1;
  // The Graphics object is passed as the first argument, which is what the extends parameter
  // stands for in a direct call. Record 0 stores 7 through SetPen, and record 1 reads it back
  // through GetPen.
  Host().CallModule(kModuleName, declarations[0], g, int32_t{7});
  EXPECT_EQ(penWidth, 7);
  EXPECT_EQ(Host().CallModule<HostInteger>(kModuleName, declarations[1], g), 7);
  EXPECT_EQ(calledOn, g);
  Host().Drop(g);
  EXPECT_THAT(Lines(), IsEmpty());
}

TEST_F(Extension, FailedRewriteRegistersNoModuleAndFreesWhatItMade) {
  // With 4 + 990 + 11 = 1005 characters the declaration is over the limit of 999 before the
  // parameter is even added.
  const std::string tooLong = "Long" + std::string(990, 'x') + " as integer";
  MethodDefinition methods[] = {
      {.function = Routine(&EndPage), .declaration = member::graphics_extension::WinEndPageZRQ},
      {.function = Routine(&GetPen), .declaration = tooLong.c_str()},
  };
  ClassExtensionDefinition e{.version = kCurrentREALControlVersion, .name = "Graphics", .methods = methods,
                             .methodCount = 2};
  RegisterClassExtension(&e);
  EXPECT_THAT(Host().Registrations(), IsEmpty());
  EXPECT_EQ(Host().LiveBlocks(), 0u);
  EXPECT_THAT(Lines(), IsEmpty());
}

TEST_F(Extension, WithoutMethodsNothingIsRegistered) {
  // The method count is left at zero, and that is enough for registration to end without a module,
  // a log line or an allocation.
  ClassExtensionDefinition e{.version = kCurrentREALControlVersion, .name = "Graphics"};
  RegisterClassExtension(&e);
  EXPECT_THAT(Host().Registrations(), IsEmpty());
  EXPECT_THAT(Lines(), IsEmpty());
  EXPECT_EQ(Host().LiveBlocks(), 0u);
}

// GlobalAlloc failing on purpose: Wine does not run out of memory on request.
TEST_F(Extension, OutOfMemoryWithGlobalAllocPatchedWarnsAndRegistersNothing) {
  struct Case {
    // The number of allocations that succeed before the next one fails.
    int allowed;
    std::vector<std::string> lines;
  };
  // The numbers follow the order of allocation: module, method array, four declarations, name.
  // With 2 allowed the third fails, which is the first declaration; with 6 allowed the seventh
  // fails, the name. Only the first two failures write a warning.
  const Case cases[] = {
      {0, {"ZRQ Debug: Warning: Failed to allocate memory for module definition."}},
      {1, {"ZRQ Debug: Warning: Failed to allocate memory for method definitions."}},
      {2, {}},  // the first declaration
      {6, {}},  // the module's name
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.allowed << " allocations allowed");
    Attach(2021.03);
    GraphicsTable table;
    Host().LimitAllocations(k.allowed);
    RegisterClassExtension(&table.e);
    // The limit covers the registration alone and is lifted before the results are checked.
    Host().LimitAllocations(std::nullopt);
    EXPECT_THAT(Host().Registrations(), IsEmpty());
    EXPECT_EQ(Host().LiveBlocks(), 0u);
    EXPECT_EQ(Lines(), k.lines);
  }
}

TEST_F(Extension, ChecksOfTheExtensionStillRegisterIt) {
  GraphicsTable table;
  table.e.name = "graphics";
  // The data size and the lower-case name each give one line in the log, but neither stops the
  // registration.
  table.e.dataSize = 8;
  // This version takes the native route, so the result shows up among the extensions and not among
  // the modules.
  Attach(2012.99);
  // Gives the host a class under the lower-case name, so that the extension has something to
  // extend.
  Host().Classes().Add("graphics");
  RegisterClassExtension(&table.e);
  EXPECT_THAT(Lines(), ElementsAre("Error: The class extension graphics has the dataSize value: 8",
                                   "Error: The class extension name graphics does not start with capital letter."));
  EXPECT_THAT(Host().RegisteredExtensions(), ElementsAre("graphics"));
}

}  // namespace
