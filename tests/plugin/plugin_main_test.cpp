// The built plug-in DLL, loaded fresh into the simulated host for every host configuration.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "support/host_test.h"
#include "support/members.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

const char kLoadingLine[] = "Loading WinPrintZRQ in Xojo %.2f and plugin SDK version %d...";

// Formats the expected line for an exact comparison: LoadingLine(0.0, 9) gives "Loading
// WinPrintZRQ in Xojo 0.00 and plugin SDK version 9...". snprintf cuts off a text longer than the
// buffer instead of writing past it.
std::string LoadingLine(double version, int level) {
  char line[128];
  std::snprintf(line, sizeof line, kLoadingLine, version, level);
  return line;
}

// Sets ZRQDEBUG for the life of the scope; null removes it.
class DebugSwitch {
 public:
  // An empty string is not the same as null: it leaves ZRQDEBUG defined with no text, and the
  // DebugSwitchValue cases try both. Create the switch before the load it should affect.
  explicit DebugSwitch(const char* value) { SetEnvironmentVariableA("ZRQDEBUG", value); }
  // Removes the variable instead of restoring an earlier value, so scopes do not nest: the end of
  // an inner one also switches off the outer one.
  ~DebugSwitch() { SetEnvironmentVariableA("ZRQDEBUG", nullptr); }
};

// Adds nothing to HostTest; it gives the tests with one fixed host set-up a suite name of their
// own, apart from the parameterised suites.
class PluginLoad : public HostTest {};

// The version a host reports and the single SDK level the plug-in must report back for it.
struct LevelCase {
  double version;
  int level;
};

class SdkLevel : public HostTest, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(SdkLevel, IsReportedForTheHostVersion) {
  HostConfig config;
  config.version = GetParam().version;
  // The version has to be in the config before this call, since the level is worked out and
  // reported while the plug-in loads.
  SimHost& host = LoadPlugin(config);
  EXPECT_THAT(host.ReportedSdkLevels(), ElementsAre(GetParam().level));
}

// Each threshold appears with a value just below it, which shows that the threshold itself belongs
// to the higher level: 2013.04 gives 13 and 2013.039 gives 12, 2013.03 gives 12 and 2013.029 gives
// 11, 2013.0 gives 11 and 2012.99 gives 10, 2012.0 gives 10 and 2011.99 gives 9. Nothing lies
// below level 9, not even version 0.0.
INSTANTIATE_TEST_SUITE_P(Thresholds, SdkLevel,
                         ::testing::Values(LevelCase{2025.01, 13}, LevelCase{2013.04, 13},
                                           LevelCase{2013.039, 12}, LevelCase{2013.03, 12},
                                           LevelCase{2013.029, 11}, LevelCase{2013.0, 11},
                                           LevelCase{2012.99, 10}, LevelCase{2012.0, 10},
                                           LevelCase{2011.99, 9}, LevelCase{0.0, 9}));

TEST_F(PluginLoad, AsksForVersionAndReportsLevelOnceEach) {
  SimHost& host = LoadPlugin();
  // A count of exactly one fails both when the host is never asked and when the version is looked
  // up again for later decisions during the same load.
  EXPECT_EQ(host.LookupCount("REALGetRBVersion"), 1);
  EXPECT_EQ(host.LookupCount("RegisterPluginVersion"), 1);
  EXPECT_THAT(host.ReportedSdkLevels(), ElementsAre(13));
}

TEST_F(PluginLoad, NullResolverRegistersAndLogsNothing) {
  // With logging switched on, an empty log shows that start-up wrote nothing, not merely that the
  // log was off.
  DebugSwitch on("1");
  SimHost& host = NewHost();
  // LoadWith takes the place of LoadPlugin here because the resolver itself is the input under
  // test. With none to call, the plug-in can look up no host function, hence the count of zero
  // below.
  host.LoadWith(nullptr);
  EXPECT_THAT(host.DebugLines(), IsEmpty());
  EXPECT_THAT(host.ReportedSdkLevels(), IsEmpty());
  EXPECT_THAT(host.RegisteredClasses(), IsEmpty());
  EXPECT_THAT(host.RegisteredModules(), IsEmpty());
  EXPECT_EQ(host.LookupCount("REALGetRBVersion"), 0);
}

TEST_F(PluginLoad, HostWithoutVersionIsVersionZeroAtLevelNine) {
  DebugSwitch on("1");
  HostConfig config;
  // An empty optional makes the host report no version, which differs from a host that reports
  // 0.0; the plug-in must treat both alike.
  config.version.reset();
  SimHost& host = LoadPlugin(config);
  EXPECT_THAT(host.ReportedSdkLevels(), ElementsAre(9));
  EXPECT_THAT(host.DebugLines(), ElementsAre(LoadingLine(0.0, 9)));
}

TEST_F(PluginLoad, HostWithoutRegisterPluginVersionStillStarts) {
  DebugSwitch on("1");
  HostConfig config;
  config.missing = {"RegisterPluginVersion"};
  SimHost& host = LoadPlugin(config);
  EXPECT_THAT(host.ReportedSdkLevels(), IsEmpty());
  // The count includes lookups that find nothing, so it proves the plug-in asked once and went on
  // without the function. The level is still worked out, and the log line shows it as 13.
  EXPECT_EQ(host.LookupCount("RegisterPluginVersion"), 1);
  EXPECT_THAT(host.DebugLines(), ElementsAre(LoadingLine(2021.03, 13)));
}

TEST_F(PluginLoad, LoadingLineHasTwoDecimals) {
  DebugSwitch on("1");
  HostConfig config;
  config.version = 2019.011;
  SimHost& host = LoadPlugin(config);
  // The text is spelled out instead of built with LoadingLine, so this test also pins the wording
  // and the rounding of 2019.011 to 2019.01, whatever kLoadingLine says.
  EXPECT_THAT(host.DebugLines(), ElementsAre("Loading WinPrintZRQ in Xojo 2019.01 and plugin SDK version 13..."));
}

// Both halves have logging on, so only the answer of REALinRuntime decides. A host that lacks the
// function counts as being outside the runtime and gets the line.
TEST_F(PluginLoad, LoadingLineOnlyOutsideTheRuntime) {
  DebugSwitch on("1");
  HostConfig inRuntime;
  inRuntime.inRuntime = true;
  EXPECT_THAT(LoadPlugin(inRuntime).DebugLines(), IsEmpty());

  HostConfig withoutInRuntime;
  withoutInRuntime.missing = {"REALinRuntime"};
  EXPECT_THAT(LoadPlugin(withoutInRuntime).DebugLines(), ElementsAre(LoadingLine(2021.03, 13)));
}

TEST_F(PluginLoad, PartNameHasNoSpacesSoNoWarning) {
  SimHost& host = LoadPlugin();
  // ZRQDEBUG is not set, so the loading line is absent as well and a single line of any kind fails
  // the test.
  EXPECT_THAT(host.DebugLines(), IsEmpty());
}

// One value of ZRQDEBUG and whether it must switch the log on.
struct SwitchCase {
  const char* value;  // null: ZRQDEBUG not set
  bool on;
};

class DebugSwitchValue : public HostTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(DebugSwitchValue, DecidesTheLoadingLine) {
  // Has to stand before LoadPlugin: the loading line is written during the load, so a later change
  // of the variable could not bring it out.
  DebugSwitch zrqdebug(GetParam().value);
  SimHost& host = LoadPlugin();
  if (GetParam().on)
    EXPECT_THAT(host.DebugLines(), ElementsAre(LoadingLine(2021.03, 13)));
  else
    EXPECT_THAT(host.DebugLines(), IsEmpty());
}

// The whole value must match "1", "true" or "yes", the words in any letter case. Nothing is
// trimmed, so " 1" and "1 " fail, and a matching start is not enough, so "truest" and "yes please"
// fail too.
INSTANTIATE_TEST_SUITE_P(
    Values, DebugSwitchValue,
    ::testing::Values(SwitchCase{"1", true}, SwitchCase{"true", true}, SwitchCase{"TRUE", true},
                      SwitchCase{"Yes", true}, SwitchCase{"yEs", true}, SwitchCase{"on", false},
                      SwitchCase{"2", false}, SwitchCase{" 1", false}, SwitchCase{"1 ", false},
                      SwitchCase{"", false}, SwitchCase{"0", false}, SwitchCase{"yes please", false},
                      SwitchCase{"truest", false}, SwitchCase{nullptr, false}));

TEST_F(PluginLoad, EachLoadStartsFromAFreshState) {
  {
    // The inner block ends the switch before the second load. Without it the variable would still
    // be set there, and the test could not tell a remembered switch from a current one.
    DebugSwitch on("yes");
    EXPECT_THAT(LoadPlugin().DebugLines(), ElementsAre(LoadingLine(2021.03, 13)));
  }
  // A switch once on stays on within a process; a fresh load must not remember it.
  EXPECT_THAT(LoadPlugin().DebugLines(), IsEmpty());
}

// The class tables in the order start-up registers them.
const std::vector<std::string> kStartupOrder = {
    "WindowsPageFormatZRQ",     "WindowsAddPrintJobZRQ",      "WindowsPrinterZRQ",
    "WindowsPrinterInfoZRQ",    "WindowsPrinterJobZRQ",       "WindowsDeviceModeZRQ",
    "WindowsGraphicsInfoZRQ",   "WindowsPageSetupDialogZRQ",  "WindowsPrintDialogZRQ",
    "WindowsGraphicsDeviceContextZRQ", "WindowsPrinterCapabilitiesZRQ", "WindowsPaperZRQ",
    "WindowsPaperBinZRQ",       "WindowsResolutionZRQ",       "WindowsMediaTypeZRQ",
    "WindowsPrinterWatcherZRQ"};

// The parameter is the host's version; an empty optional stands for a host that reports none.
class NormalStartup : public HostTest, public ::testing::WithParamInterface<std::optional<double>> {};

TEST_P(NormalStartup, RegistersInOrderAndPassesEveryCheckWithoutALine) {
  HostConfig config;
  config.version = GetParam();
  SimHost& host = LoadPlugin(config);
  EXPECT_THAT(host.DebugLines(), IsEmpty());

  // Comparing the vectors checks order and number together, so a class that is missing, added,
  // moved or registered twice fails here.
  EXPECT_EQ(host.RegisteredClasses(), kStartupOrder);

  // No version counts as 0.0, which falls below 2013.0 and so expects the class extension.
  const double version = GetParam().value_or(0.0);
  // The range includes its lower end and excludes its upper one: 2013.0 expects a module, while
  // 2012.99 and 3000.0 expect an extension of Graphics.
  const bool asModule = version >= 2013.0 && version < 3000.0;
  if (asModule) {
    EXPECT_THAT(host.RegisteredExtensions(), IsEmpty());
    // This checks only the names, and would pass with no module at all; the Registration test
    // asserts that there is exactly one.
    for (const std::string& module : host.RegisteredModules())
      EXPECT_EQ(module, "GraphicsWinPrintZRQExtensionZRQ");
  } else {
    EXPECT_THAT(host.RegisteredExtensions(), ElementsAre("Graphics"));
    EXPECT_THAT(host.RegisteredModules(), IsEmpty());
  }
  // Every record went to the host as the level it reported.
  for (const Registration& r : host.Registrations())
    EXPECT_EQ(r.record[0], static_cast<uint32_t>(host.ReportedSdkLevels().at(0))) << r.name;
}

INSTANTIATE_TEST_SUITE_P(HostVersions, NormalStartup,
                         ::testing::Values(std::optional<double>(2025.01), std::optional<double>(2021.03),
                                           std::optional<double>(2021.02), std::optional<double>(2020.01),
                                           std::optional<double>(2013.0), std::optional<double>(2012.99),
                                           std::optional<double>(2011.0), std::optional<double>(3000.0),
                                           std::optional<double>()));

}  // namespace

namespace {

// The two flags follow separate thresholds, so neither can be derived from the other: 2013.0 has
// the module without the desktop classes, 3000.0 the desktop classes without the module.
struct RegistrationCase {
  double version;
  bool desktopClasses;  // the host has DesktopWindow and DesktopControl
  bool extensionAsModule;
};

// From here on, Registration in this namespace names the fixture. In NormalStartup above it still
// names the host's record type, so a loop like the one there would not compile if moved below.
class Registration : public HostTest, public ::testing::WithParamInterface<RegistrationCase> {
 protected:
  // Keeps the table order, which the comparisons below rely on.
  static std::vector<std::string> Declarations(const std::vector<HostMethod>& methods) {
    std::vector<std::string> declarations;
    for (const HostMethod& m : methods) declarations.push_back(m.declaration);
    return declarations;
  }
};

TEST_P(Registration, OfTheWholePlugin) {
  HostConfig config;
  config.version = GetParam().version;
  SimHost& host = LoadPlugin(config);
  // Every table passes the definition checks: nothing is written with the log off.
  EXPECT_THAT(host.DebugLines(), IsEmpty());
  EXPECT_THAT(host.RegisteredClasses(),
              ElementsAre("WindowsPageFormatZRQ", "WindowsAddPrintJobZRQ", "WindowsPrinterZRQ", "WindowsPrinterInfoZRQ",
                          "WindowsPrinterJobZRQ", "WindowsDeviceModeZRQ", "WindowsGraphicsInfoZRQ",
                          "WindowsPageSetupDialogZRQ", "WindowsPrintDialogZRQ",
                          "WindowsGraphicsDeviceContextZRQ", "WindowsPrinterCapabilitiesZRQ", "WindowsPaperZRQ",
                          "WindowsPaperBinZRQ", "WindowsResolutionZRQ", "WindowsMediaTypeZRQ",
                          "WindowsPrinterWatcherZRQ"));

  // Both lists are written in table order, because the vectors are compared position by position.
  // The same constructors stand in a different order in the two classes, so the lists cannot be
  // shared.
  std::vector<std::string> dc = {member::graphics_source::ConstructorPicture, member::graphics_dc::ConstructorWindow, member::graphics_dc::ConstructorControl,
                                 member::graphics_source::ConstructorGraphics, member::graphics_dc::Close};
  std::vector<std::string> info = {member::graphics_source::ConstructorGraphics, member::graphics_source::ConstructorPicture,
                                   member::graphics_info::ConstructorWindow, member::graphics_info::ConstructorControl, "Constructor"};
  // Desktop overloads go at the end of each list, the place from which an older host's shortened
  // table loses them.
  if (GetParam().desktopClasses)
    for (auto* list : {&dc, &info})
      list->insert(list->end(), {member::graphics_source::ConstructorDesktopWindow, member::graphics_source::ConstructorDesktopControl});
  EXPECT_EQ(Declarations(host.Classes().Find("WindowsGraphicsDeviceContextZRQ")->members.methods), dc);
  EXPECT_EQ(Declarations(host.Classes().Find("WindowsGraphicsInfoZRQ")->members.methods), info);
  // The printer's overloads for a DesktopWindow parent close its method list, and only there.
  std::vector<std::string> printerMethods = Declarations(host.Classes().Find("WindowsPrinterZRQ")->members.methods);
  // Counts over the whole list. Together with the loop over the last five entries this proves the
  // position: if there are five in all and the last five all match, none can stand earlier.
  const size_t withDesktop = std::count_if(printerMethods.begin(), printerMethods.end(),
                                           [](const std::string& d) { return d.find("as DesktopWindow") != d.npos; });
  EXPECT_EQ(withDesktop, GetParam().desktopClasses ? 5u : 0u);
  if (GetParam().desktopClasses) {
    for (size_t i = printerMethods.size() - 5; i < printerMethods.size(); ++i)
      EXPECT_THAT(printerMethods[i], HasSubstr("as DesktopWindow")) << i;
  }

  const std::vector<std::string> declared = {member::graphics_extension::WinApplyDevModeZRQ,
                                             member::graphics_extension::WinEndPageZRQ, member::graphics_extension::WinStartPageZRQ,
                                             member::graphics_extension::WindowsGraphicsInfoZRQ};
  // The host has a Graphics class in both cases. With the module form it must stay without methods
  // from the plug-in, which is why it is looked up before the branch.
  const HostClassImpl& graphics = *host.Classes().Find("Graphics");
  if (GetParam().extensionAsModule) {
    EXPECT_THAT(host.RegisteredExtensions(), IsEmpty());
    EXPECT_THAT(graphics.members.methods, IsEmpty());
    // An ASSERT, because the next line dereferences the module found under this name.
    ASSERT_THAT(host.RegisteredModules(), ElementsAre("GraphicsWinPrintZRQExtensionZRQ"));
    const HostModule& module = *host.Classes().FindModule("GraphicsWinPrintZRQExtensionZRQ");
    EXPECT_EQ(module.flags, 4u);
    EXPECT_THAT(Declarations(module.members.methods),
                ElementsAre(member::graphics_module::WinApplyDevModeZRQ,
                            member::graphics_module::WinEndPageZRQ,
                            member::graphics_module::WinStartPageZRQ,
                            member::graphics_module::WindowsGraphicsInfoZRQ));
    // The flags depend on the form of registration: the four methods carry 0x10 in the module and
    // 0 as methods of Graphics.
    for (const HostMethod& m : module.members.methods) EXPECT_EQ(m.flags, 0x10u) << m.declaration;
    ASSERT_EQ(module.members.properties.size(), 1u);
    EXPECT_EQ(module.members.properties[0].name, "Debugging");
  } else {
    EXPECT_THAT(host.RegisteredExtensions(), ElementsAre("Graphics"));
    EXPECT_THAT(host.RegisteredModules(), IsEmpty());
    EXPECT_EQ(Declarations(graphics.members.methods), declared);
    for (const HostMethod& m : graphics.members.methods) EXPECT_EQ(m.flags, 0u) << m.declaration;
  }

  // Either way a program reaches the same routines on a Graphics.
  HostObject withoutDC = host.Graphics().NewGraphicsWithoutDC();
  // CallExtension takes only the method's name, so the same call serves both forms. A Graphics
  // without a DC gives False.
  EXPECT_FALSE(host.CallExtension<HostBoolean>(withoutDC, "WinStartPageZRQ"));
  HostObject picture = host.Graphics().NewPicture(8, 8);
  // Fetches the picture's Graphics through the host function of that name, as a plug-in would. The
  // cast has to match its signature, since Resolve returns an untyped address.
  HostObject pictureGraphics =
      reinterpret_cast<HostObject (*)(HostObject)>(SimHost::Resolve("pluginPictureGraphicsGetter"))(picture);
  HostObject snapshot = host.CallExtension<HostObject>(pictureGraphics, "WindowsGraphicsInfoZRQ");
  ASSERT_NE(snapshot, nullptr);
  EXPECT_EQ(host.Get<HostInteger>(snapshot, "Technology"), DT_RASDISPLAY);
  // Releases in reverse order of creation, so the picture goes after the Graphics obtained from
  // it.
  for (HostObject o : {snapshot, pictureGraphics, picture, withoutDC}) host.Drop(o);
}

// Takes values on both sides of each limit: 2012.99 and 2013.0 for the module's start, 2021.02 and
// 2021.03 for the desktop classes, 2999.99 and 3000.0 for the module's end.
INSTANTIATE_TEST_SUITE_P(HostVersions, Registration,
                         ::testing::Values(RegistrationCase{2012.99, false, false}, RegistrationCase{2013.0, false, true},
                                           RegistrationCase{2021.02, false, true}, RegistrationCase{2021.03, true, true},
                                           RegistrationCase{2999.99, true, true}, RegistrationCase{3000.0, true, false}));

// What each class offers a host program, by declaration.
struct ClassDeclarations {
  std::vector<std::string> methods, sharedMethods;
};

// Copies the declarations into strings, so the result stays usable after another LoadPlugin has
// replaced the host it came from.
std::map<std::string, ClassDeclarations> DeclarationsOfEveryClass(SimHost& host) {
  std::map<std::string, ClassDeclarations> classes;
  for (const std::string& name : host.RegisteredClasses()) {
    const HostMembers& members = host.Classes().Find(name)->members;
    // Indexing creates the entry even for a class without methods, so the map's size equals the
    // number of registered classes.
    ClassDeclarations& d = classes[name];
    for (const HostMethod& m : members.methods) d.methods.push_back(m.declaration);
    for (const HostMethod& m : members.sharedMethods) d.sharedMethods.push_back(m.declaration);
  }
  return classes;
}

TEST_F(PluginLoad, EveryTableUsesOnlyTheFlagsOfThisSystem) {
  HostConfig current;
  current.version = 2021.03;  // no fix-up changes a flag on this host
  SimHost& host = LoadPlugin(current);
  // Flags are compared as whole values, not bit by bit: 0x4 and 0x200 are accepted, but their
  // combination 0x204 is not. A table that uses a new combination needs it added here.
  const std::set<uint32_t> classFlags = {0x4, 0x200};
  const std::set<uint32_t> memberFlags = {0, 2, 4, 6, 0x26, 0x84, 0x200, 0x202, 0x30A};
  for (const std::string& name : host.RegisteredClasses()) {
    const HostClassImpl& c = *host.Classes().Find(name);
    EXPECT_TRUE(classFlags.count(c.flags)) << name << " flags " << c.flags;
    const HostMembers& m = c.members;
    for (const auto* methods : {&m.methods, &m.sharedMethods})
      for (const HostMethod& method : *methods)
        EXPECT_TRUE(memberFlags.count(method.flags)) << name << "." << method.declaration << " " << method.flags;
    for (const auto* properties : {&m.properties, &m.sharedProperties})
      for (const HostProperty& property : *properties)
        EXPECT_TRUE(memberFlags.count(property.flags)) << name << "." << property.name << " " << property.flags;
    for (const HostConstant& constant : m.constants)
      EXPECT_TRUE(memberFlags.count(constant.flags)) << name << "." << constant.name << " " << constant.flags;
  }
}

TEST_F(PluginLoad, OlderHostsLoseOnlyTheDesktopOverloadsThatCloseThreeMethodLists) {
  HostConfig desktop;
  desktop.version = 2021.03;
  // Serves as the reference for both older hosts, so it is taken once, before the loop loads them.
  const auto whole = DeclarationsOfEveryClass(LoadPlugin(desktop));

  // The dropped entries, as the start of their declarations, in table order.
  const std::map<std::string, std::vector<std::string>> dropped = {
      {"WindowsGraphicsDeviceContextZRQ", {member::graphics_source::ConstructorDesktopWindow, member::graphics_source::ConstructorDesktopControl}},
      {"WindowsGraphicsInfoZRQ", {member::graphics_source::ConstructorDesktopWindow, member::graphics_source::ConstructorDesktopControl}},
      {"WindowsPrinterZRQ",
       {"ConfigurePort(", "AdvancedDocumentProperties(", "DocumentProperties(", "ConnectToPrinterDialog(",
        "PrinterProperties("}},
  };
  // A host that reports no version is older than every threshold.
  for (std::optional<double> version : {std::optional<double>(2021.02), std::optional<double>()}) {
    HostConfig older;
    older.version = version;
    const auto shortened = DeclarationsOfEveryClass(LoadPlugin(older));
    // With equal sizes, and at() below throwing for an absent name, both hosts must have
    // registered the same classes.
    ASSERT_EQ(whole.size(), shortened.size());
    for (const auto& [name, declarations] : whole) {
      SCOPED_TRACE(name + " on host " + std::to_string(version.value_or(0.0)));
      const ClassDeclarations& after = shortened.at(name);
      EXPECT_EQ(after.sharedMethods, declarations.sharedMethods) << "shared methods are never dropped";
      auto gone = dropped.find(name);
      // Classes not named in the map must lose nothing. The printer loses five methods, the two
      // graphics classes two each.
      const size_t count = gone == dropped.end() ? 0 : gone->second.size();
      // Adding the count avoids an unsigned subtraction that could wrap. The ASSERT also protects
      // what follows: std::equal and the index below both need the full list to be at least this
      // long.
      ASSERT_EQ(after.methods.size() + count, declarations.methods.size());
      // The shortened list must be an unchanged beginning of the full one, so nothing was dropped
      // from the middle or reordered.
      EXPECT_TRUE(std::equal(after.methods.begin(), after.methods.end(), declarations.methods.begin()));
      for (size_t i = 0; i < count; ++i) {
        // Indexes the full list just past what the older host kept: if n methods remain and five
        // were dropped, these are n to n + 4. The iterator gone is used only when count is above
        // zero, so never at the map's end.
        const std::string& last = declarations.methods[after.methods.size() + i];
        EXPECT_THAT(last, ::testing::StartsWith(gone->second[i]));
        // The printer's entries above are only the starts of declarations, which an overload for
        // another parent type could share; this makes sure the desktop one went.
        EXPECT_THAT(last, HasSubstr("as Desktop"));
      }
    }
  }
}

}  // namespace

// Each declaration of the members' table names a method that its owner registers: a host of
// 2021.03 sees the Graphics methods as a module, one of 3000.0 as the class's own.
TEST_F(PluginLoad, MemberTableNamesRegisteredDeclarations) {
  // Collects from both hosts before checking, since neither alone registers the Graphics methods
  // in both forms.
  std::set<std::pair<std::string, std::string>> registered;
  for (double version : {2021.03, 3000.0}) {
    HostConfig config;
    config.version = version;
    SimHost& host = LoadPlugin(config);
    auto add = [&](const std::string& owner, const HostMembers& members) {
      for (const auto* methods : {&members.methods, &members.sharedMethods})
        for (const HostMethod& m : *methods) registered.insert({owner, m.declaration});
    };
    for (const std::string& name : host.RegisteredClasses()) add(name, host.Classes().Find(name)->members);
    // Graphics belongs to the host and is not among RegisteredClasses, so it is added separately.
    // On 2021.03 it contributes nothing, and the module supplies the methods under its own name.
    add("Graphics", host.Classes().Find("Graphics")->members);
    for (const HostModule& module : host.Classes().Modules()) add(module.name, module.members);
  }
  // Checks one direction only: a registered method that the table does not list passes unnoticed.
  for (const member::Entry& e : member::kAll)
    EXPECT_TRUE(registered.count({std::string(e.owner), std::string(e.declaration)}))
        << e.owner << ": " << e.declaration;
}
