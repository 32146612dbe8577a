// The bridge on hosts that lack a function from the start. A program of its own: a function
// the plug-in once found stays bound for the process, so each test here takes away only
// functions that no test before it has used.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "bridge/rb_text.h"
#include "bridge/string_builders.h"
#include "support/bridge_test.h"

using ::testing::ElementsAre;

namespace {

class FirstUse : public BridgeTest {};

TEST_F(FirstUse, WithoutLenBTextIsEmptyAndLenBIsAskedForAgain) {
  Attach({.missing = {"LenB"}});
  HostString s = Text("abc");
  for (int i = 0; i < 2; ++i) {
    rbText text(s);
    EXPECT_EQ(text.UTF16Length(), 0);
    EXPECT_EQ(text.UTF16()[0], 0);
    EXPECT_STREQ(text.UTF8(), "");
    rbData data(s);
    EXPECT_EQ(data.Size(), 0);
  }
  const int whileMissing = Host().CallCount("REALLoadGlobalMethod");
  EXPECT_GE(whileMissing, 4) << "asked for at every need";

  Host().SetMissing("LenB", false);
  {
    rbText text(s);
    EXPECT_STREQ(text.UTF16(), L"abc");
    rbData data(s);
    EXPECT_EQ(data.Size(), 3);
  }
  EXPECT_EQ(Host().CallCount("REALLoadGlobalMethod"), whileMissing + 1) << "once found, kept";
  Drop(s);
}

TEST_F(FirstUse, BuildersOnAnOldHostWithoutREALBuildString) {
  Attach({.version = 2011.0, .missing = {"REALBuildString"}});
  EXPECT_EQ(REALBuildUnicodeStringUTF16(u"ab", 4), nullptr);
  EXPECT_EQ(WString2RB(L"ab"), nullptr);
  EXPECT_EQ(TextFromBytes("ab", 2, HostEncodingUTF8), nullptr);
  EXPECT_EQ(CString2RB("ab", HostEncodingWindowsLatin1), nullptr);
  EXPECT_THAT(Lines(), ElementsAre("Out of memory in REALBuildUnicodeStringUTF16.",
                                   "Out of memory in REALBuildUnicodeStringUTF16."));
  EXPECT_EQ(Host().CallCount("REALSetStringEncoding"), 0) << "nothing to tag";
}

}  // namespace
