// The bridge when native blocks cannot be had: the simulated host patches the test program's
// GlobalAlloc import to refuse them, since Wine gives small blocks whenever asked.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "bridge/exceptions.h"
#include "bridge/path.h"
#include "bridge/rb_text.h"
#include "bridge/string_builders.h"
#include "runtime/blocks.h"
#include "support/bridge_test.h"

using ::testing::ElementsAre;

namespace {

using namespace std::string_literals;

class OutOfMemory : public BridgeTest {};

std::u16string Wide(rbText& text) {
  return std::u16string(reinterpret_cast<const char16_t*>(text.UTF16()), static_cast<size_t>(text.UTF16Length()));
}

struct FormCase {
  const char* name;
  std::string bytes;
  uint32_t encoding;
  bool terminated;  // whether the host ends the text it lends with zero bytes
  std::vector<std::string> lines;
};

TEST_F(OutOfMemory, FormsThatNeedABlockAreEmpty_PatchedGlobalAlloc) {
  const FormCase cases[] = {
      {"plain ASCII widened", "abc", HostEncodingUTF8, true, {}},
      {"UTF-8 converted", "caf\xC3\xA9", HostEncodingUTF8, true, {"Try UTF8 to UTF16 conversion..."}},
      {"a copy to add the terminator", "caf\xE9", HostEncodingWindowsLatin1, false,
       {"String is not zero terminated. Fixed.", "Out of memory"}},
      {"a copy to swap the bytes", "\xFE\xFF\x00" "A"s, HostEncodingUTF16, true,
       {"String is Little Endian. Swap.", "Out of memory"}},
      // The probe before the rebuild as Windows Latin 1 fails: the text stays without an
      // encoding, which the host cannot convert.
      {"no rebuild as Windows Latin 1", "caf\xE9", HostEncodingUnknown, true,
       {"Out of Memory.", "REALGetStringData failed."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Attach({.stringDataTerminated = c.terminated});
    HostString s = Text(c.bytes, c.encoding);
    Host().LimitAllocations(0);
    {
      rbText text(s);
      EXPECT_EQ(Wide(text), u"");
      EXPECT_EQ(text.UTF16()[0], 0);
      EXPECT_EQ(Lines(), c.lines);
    }
    Host().LimitAllocations(std::nullopt);
    Drop(s);
  }
}

TEST_F(OutOfMemory, EightBitFormWithoutTerminatorAndNoBlock_PatchedGlobalAlloc) {
  Attach({.stringDataTerminated = false});
  HostString s = Text("caf\xE9", HostEncodingWindowsLatin1);
  Host().LimitAllocations(0);
  {
    rbText text(s);
    EXPECT_STREQ(text.UTF8(), "");
    EXPECT_EQ(text.UTF8Length(), 0);
    EXPECT_THAT(Lines(), ElementsAre("String is not zero terminated. Fixed.", "Out of memory"));
  }
  Host().LimitAllocations(std::nullopt);
  Drop(s);
}

TEST_F(OutOfMemory, WideCopyWithoutABlockIsNull_PatchedGlobalAlloc) {
  HostString s = Text("abc");
  // The first block holds the holder's UTF-16 form, the second would be the copy.
  Host().LimitAllocations(1);
  EXPECT_EQ(WideCopyOfString(s), nullptr);
  Host().LimitAllocations(std::nullopt);
  Drop(s);
}

TEST_F(OutOfMemory, OwnUTF32ConversionWithoutABlock_PatchedGlobalAlloc) {
  Attach({.version = 2012.5});
  const std::vector<uint32_t> many(200, 'x');  // from 200 code points on the buffer is a block
  Host().LimitAllocations(0);
  EXPECT_EQ(REALBuildUnicodeStringUTF32(many.data(), static_cast<int64_t>(many.size()) * 4), nullptr);
  EXPECT_THAT(Lines(), ElementsAre("Out of memory in REALBuildUnicodeStringUTF32."));
  Host().LimitAllocations(std::nullopt);
}

TEST_F(OutOfMemory, ParameterOutOfRangeWithoutABlockForItsMessage_PatchedGlobalAlloc) {
  Host().LimitAllocations(0);
  CallPluginCode([] { ParameterOutOfRange(25, 0, 20, "index", "setPageRange"); });
  Host().LimitAllocations(std::nullopt);
  auto raised = Host().Exceptions().Take();
  ASSERT_EQ(raised.size(), 1u);
  EXPECT_EQ(raised[0].className, "OutOfBoundsException");
  EXPECT_EQ(raised[0].message, "Out of Bounds");
}

}  // namespace
