// The diagnostic log and the start-up routine's own lines, run in the test program.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "runtime/debug_log.h"
#include "runtime/definitions.h"
#include "runtime/plugin_init.h"
#include "runtime/plugin_state.h"
#include "plugin_calls.h"
#include "support/host_test.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

class Log : public HostTest {
 protected:
  void SetUp() override {
    NewHost().AttachToProgram();
    HostResolver = &SimHost::Resolve;
  }
  // These are globals of the runtime. A DebugEnabled left on by one test would add a loading line
  // to the next PluginInit and break the exact line lists.
  void TearDown() override {
    HostResolver = nullptr;
    DebugEnabled = false;
    HostTest::TearDown();
  }
  const std::vector<std::string>& Lines() { return Host().DebugLines(); }
};

// The expected line is a bare pointer, so a text built at run time, such as the one for the
// pointer case, must outlive the loop over the cases.
struct TypedCase {
  const char* shape;
  std::function<void()> write;
  const char* line;
};

// A typed line is the prefix, the message, one space, then the values joined by a comma and a
// space. A message that already ends in a space therefore shows two before its first value, as in
// "class:  C, m".
TEST_F(Log, TypedLineShapes) {
  int marker = 0;
  char pointerText[32];
  // The expected address is formatted with the same %p, so the comparison does not depend on how
  // the platform pads it or on its letter case.
  std::snprintf(pointerText, sizeof pointerText, "%p", static_cast<void*>(&marker));
  const std::string pointers = std::string("ZRQ Debug: At ") + pointerText + ", " + pointerText;
  const TypedCase cases[] = {
      {"message", [] { DebugLogMessage("Hello"); }, "ZRQ Debug: Hello"},
      {"one text", [] { DebugLogTexts("Warning: plugin name containts space character", "P"); },
       "ZRQ Debug: Warning: plugin name containts space character P"},
      {"texts after ': '", [] { DebugLogTexts("Console-safe method in console-unsafe class: ", "C", "m"); },
       "ZRQ Debug: Console-safe method in console-unsafe class:  C, m"},
      {"null text", [] { DebugLogTexts("Name", static_cast<const char*>(nullptr)); },
       "ZRQ Debug: Name (null)"},
      {"ints", [] { DebugLogInts("Size", 3, 4); }, "ZRQ Debug: Size 3, 4"},
      {"negative ints", [] { DebugLogInts("N", -1, INT32_MIN); }, "ZRQ Debug: N -1, -2147483648"},
      {"uints", [] { DebugLogUInts("U", 0xFFFFFFFFu); }, "ZRQ Debug: U 4294967295"},
      {"int64", [] { DebugLogInt64s("I64", -9000000000LL); }, "ZRQ Debug: I64 -9000000000"},
      {"ten values", [] { DebugLogInts("T", 1, 2, 3, 4, 5, 6, 7, 8, 9, 10); },
       "ZRQ Debug: T 1, 2, 3, 4, 5, 6, 7, 8, 9, 10"},
      {"pointers", [&] { DebugLogPointers("At", &marker, &marker); }, pointers.c_str()},
  };
  for (const auto& c : cases) {
    Host().ClearDebugLines();
    c.write();
    EXPECT_THAT(Lines(), ElementsAre(c.line)) << c.shape;
  }
  // Requires bare hexadecimal digits; a 0x prefix would fail because x is not in the set.
  EXPECT_EQ(std::string(pointerText).find_first_not_of("0123456789ABCDEFabcdef"), std::string::npos)
      << pointerText;
}

TEST_F(Log, LineOf4095CharactersIsWholeAnd4096LosesTheLast) {
  const std::string full(4095, 'x');
  DebugLog("%s", full.c_str());
  DebugLog("%s", (full + "y").c_str());
  // The prefix counts towards the limit: its 11 characters leave room for 4084 of the 5000 z.
  DebugLog("%s%s", DebugLogPrefix, std::string(5000, 'z').c_str());
  ASSERT_EQ(Lines().size(), 3u);
  EXPECT_EQ(Lines()[0], full);
  EXPECT_EQ(Lines()[1], full);
  EXPECT_EQ(Lines()[2].size(), 4095u);
  EXPECT_EQ(Lines()[2].substr(0, 11), "ZRQ Debug: ");
}

TEST_F(Log, SpaceWarningOncePerSpace) {
  const char* const before = gpartname;
  // Two spaces in the name give two identical lines, "Plain" gives none and " " gives one. That
  // last line ends in two spaces, the separator and the name itself.
  PluginInit("My Part Name");
  PluginInit("Plain");
  PluginInit(" ");
  EXPECT_THAT(Lines(),
              ElementsAre("ZRQ Debug: Warning: plugin name containts space character My Part Name",
                          "ZRQ Debug: Warning: plugin name containts space character My Part Name",
                          "ZRQ Debug: Warning: plugin name containts space character  "));
  EXPECT_STREQ(gpartname, " ");
  EXPECT_STREQ(gVersionMarker, "$$ Plugin version: 25.2 (2025) $$");
  // PluginInit stores the name in a global, so the earlier value is put back for whatever runs
  // next.
  gpartname = before;
}

TEST_F(Log, LoadingLineComesBeforeTheSpaceWarnings) {
  DebugEnabled = true;
  PluginInit("a b");
  ASSERT_EQ(Lines().size(), 2u);
  // Only the start is compared because the rest of the line depends on the host. This line has no
  // "ZRQ Debug: " prefix, unlike the warning after it.
  EXPECT_THAT(Lines()[0], ::testing::StartsWith("Loading a b in Xojo "));
  EXPECT_EQ(Lines()[1], "ZRQ Debug: Warning: plugin name containts space character a b");
}

TEST_F(Log, DebuggingPropertySwitchesAtOnce) {
  EXPECT_STREQ(DebuggingProperty.name, "Debugging");
  EXPECT_STREQ(DebuggingProperty.type, "Boolean");
  EXPECT_EQ(DebuggingProperty.group, nullptr);
  EXPECT_EQ(DebuggingProperty.flags, 0x26u);
  EXPECT_EQ(DebuggingProperty.flags & ConsoleSafe, ConsoleSafe);
  EXPECT_EQ(DebuggingProperty.param, 0);
  EXPECT_EQ(DebuggingProperty.editor, nullptr);
  EXPECT_EQ(DebuggingProperty.enumCount, 0u);
  ASSERT_EQ(DebuggingProperty.attributeCount, 1u);
  EXPECT_STREQ(DebuggingProperty.attributes[0].name, "Hidden");
  EXPECT_STREQ(DebuggingProperty.attributes[0].value, "");

  // The record holds its accessors untyped, so these casts must match the real signatures exactly,
  // including the unused object and the int32_t param.
  auto get = reinterpret_cast<HostBoolean (*)(HostObject, int32_t)>(DebuggingProperty.getter);
  auto set = reinterpret_cast<void (*)(HostObject, int32_t, HostBoolean)>(DebuggingProperty.setter);
  EXPECT_EQ(CallPlugin(get, nullptr, 0), 0);
  // Any non-zero value switches logging on, and the getter then answers 1, not the 2 that was
  // passed in.
  CallPlugin(set, nullptr, 0, 2);
  EXPECT_TRUE(DebugEnabled);
  EXPECT_EQ(CallPlugin(get, nullptr, 0), 1);
  CallPlugin(set, nullptr, 0, 0);
  EXPECT_FALSE(DebugEnabled);
  EXPECT_EQ(CallPlugin(get, nullptr, 0), 0);
}

}  // namespace
