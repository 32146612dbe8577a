// Building host strings from native text, against the simulated host's own conversions.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <optional>

#include "bridge/string_builders.h"
#include "support/bridge_test.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// A string's content and encoding, copied out so that they can be compared after the string itself
// is gone.
struct Built {
  std::string bytes;
  uint32_t encoding;
  // Compares bytes and encoding together, so the right text with the wrong tag still fails.
  bool operator==(const Built&) const = default;
};

class StringBuilders : public BridgeTest {
 protected:
  // The result's bytes and encoding, or none for nil; the result is dropped.
  std::optional<Built> Take(HostString s) {
    if (!s) return std::nullopt;
    // Read before the drop, which may end the string's life.
    Built built{Bytes(s), Encoding(s)};
    Drop(s);
    return built;
  }
};

struct BuildCase {
  const char* name;
  std::string bytes;
  int64_t count;  // -2: the bytes' size
  uint32_t encoding;
  // None where the builder returns nil; the encoding that follows is then not looked at.
  std::optional<std::string> resultBytes;
  uint32_t resultEncoding;
  std::vector<std::string> lines;
};

TEST_F(StringBuilders, EncodingRulesOfREALBuildUnicodeString) {
  using namespace std::string_literals;
  // Plain ASCII is retagged as ASCII only where it came as Windows Latin 1, Mac Roman, ISO Latin 1
  // or without encoding; UTF-8 keeps its tag. UTF-16 and UTF-32 are converted to UTF-8. The logged
  // 4660 is 0x1234 in decimal. Counts have to be checked in 64 bits: cut to 32 bits, 2^32 + 3
  // would be 3 and would quietly build "abc".
  const BuildCase cases[] = {
      {"plain ASCII in Windows Latin 1 is retagged", "abc", -2, HostEncodingWindowsLatin1, "abc", HostEncodingASCII, {}},
      {"plain ASCII in Mac Roman is retagged", "abc", -2, HostEncodingMacRoman, "abc", HostEncodingASCII, {}},
      {"plain ASCII in ISO Latin 1 is retagged", "abc", -2, HostEncodingISOLatin1, "abc", HostEncodingASCII, {}},
      {"plain ASCII without encoding is retagged", "abc", -2, HostEncodingUnknown, "abc", HostEncodingASCII, {}},
      {"Windows Latin 1 keeps its tag", "caf\xE9", -2, HostEncodingWindowsLatin1, "caf\xE9",
       HostEncodingWindowsLatin1, {}},
      {"unknown bytes keep their tag", "\xE9", -2, HostEncodingUnknown, "\xE9", HostEncodingUnknown, {}},
      {"UTF-8 as it is", "\xC3\xA9", -2, HostEncodingUTF8, "\xC3\xA9", HostEncodingUTF8, {}},
      {"plain ASCII in UTF-8 stays UTF-8", "abc", -2, HostEncodingUTF8, "abc", HostEncodingUTF8, {}},
      {"ASCII as it is", "abc", -2, HostEncodingASCII, "abc", HostEncodingASCII, {}},
      {"an unknown number is logged and kept", "abc", -2, 0x1234, "abc", 0x1234,
       {"Unknown encoding in TextFromBytes 4660"}},
      {"UTF-16 becomes UTF-8", "A\0\xE9\0"s, -2, HostEncodingUTF16, "A\xC3\xA9", HostEncodingUTF8, {}},
      {"UTF-32 becomes UTF-8", "\x00\xF6\x01\x00"s, -2, HostEncodingUTF32, "\xF0\x9F\x98\x80", HostEncodingUTF8, {}},
      {"a count below the bytes takes that many", "abcdef", 2, HostEncodingUTF8, "ab", HostEncodingUTF8, {}},
      {"count 0", "abc", 0, HostEncodingUTF8, std::nullopt, 0, {}},
      {"negative count", "abc", -1, HostEncodingUTF8, std::nullopt, 0, {}},
      {"count 2^31", "abc", int64_t{1} << 31, HostEncodingUTF8, std::nullopt, 0,
       {"Count too big for TextFromBytes."}},
      {"count 2^32 + 3 is not taken for 3", "abc", (int64_t{1} << 32) + 3, HostEncodingUTF8, std::nullopt, 0,
       {"Count too big for TextFromBytes."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Host().ClearDebugLines();
    // -2 serves as the mark because -1 and 0 are inputs under test.
    const int64_t count = c.count == -2 ? static_cast<int64_t>(c.bytes.size()) : c.count;
    auto built = Take(TextFromBytes(c.bytes.data(), count, c.encoding));
    if (c.resultBytes)
      EXPECT_EQ(built, (Built{*c.resultBytes, c.resultEncoding}));
    else
      EXPECT_EQ(built, std::nullopt);
    EXPECT_EQ(Lines(), c.lines);
  }
  // A null pointer gives nil even with a positive count.
  EXPECT_EQ(TextFromBytes(nullptr, 3, HostEncodingUTF8), nullptr);
}

TEST_F(StringBuilders, TraceLinesOnlyWhileTheLogIsOn) {
  DebugEnabled = false;
  EXPECT_EQ(TextFromBytes("abc", int64_t{1} << 31, HostEncodingUTF8), nullptr);
  // This call does build a string, in spite of the unknown encoding, so its result has to be
  // dropped.
  Drop(TextFromBytes("abc", 3, 0x1234));
  EXPECT_THAT(Host().DebugLines(), IsEmpty());
}

// A host version and how often each host routine is called to build one string on it.
struct VersionCase {
  double version;
  uint32_t encoding;
  int buildString, buildWithEncoding, setEncoding;
};

// Both branches give the same UTF-8 text; what differs is how the host is asked.
TEST_F(StringBuilders, UnicodeBuildersFollowTheHostVersion) {
  const char16_t utf16[] = u"Gr\u00FC\u00DFe \U0001F600";
  const uint32_t utf32[] = {'G', 'r', 0xFC, 0xDF, 'e', ' ', 0x1F600};
  const std::string expected = "Gr\xC3\xBC\xC3\x9F" "e \xF0\x9F\x98\x80";
  // From 2012 on the encoding is passed along with the bytes; below that the string is built first
  // and tagged in a second call. The same limit holds for UTF-32, although hosts below 2013 get
  // text that the plug-in has already converted to UTF-16. The versions just under a limit,
  // 2011.99 and 2012.99, catch rounding.
  const VersionCase cases[] = {
      {2021.03, HostEncodingUTF16, 0, 1, 0}, {2012.0, HostEncodingUTF16, 0, 1, 0},
      {2011.99, HostEncodingUTF16, 1, 0, 1}, {2013.0, HostEncodingUTF32, 0, 1, 0},
      {2012.99, HostEncodingUTF32, 0, 1, 0}, {2011.0, HostEncodingUTF32, 1, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.version << " " << std::hex << c.encoding);
    // Each case needs a freshly attached host, since the exact call counts below are those of one
    // build.
    Attach({.version = c.version});
    const bool wide = c.encoding == HostEncodingUTF16;
    // Sizes are in bytes. The 2 taken off is the literal's terminator; the UTF-32 array has none.
    auto built = Take(wide ? REALBuildUnicodeStringUTF16(utf16, sizeof utf16 - 2)
                           : REALBuildUnicodeStringUTF32(utf32, sizeof utf32));
    EXPECT_EQ(built, (Built{expected, HostEncodingUTF8}));
    EXPECT_EQ(Host().CallCount("REALBuildString"), c.buildString);
    EXPECT_EQ(Host().CallCount("REALBuildStringWithEncoding"), c.buildWithEncoding);
    EXPECT_EQ(Host().CallCount("REALSetStringEncoding"), c.setEncoding);
    // On each version the host makes the final UTF-8 text in one conversion.
    EXPECT_EQ(Host().CallCount("REALConvertString"), 1);
  }
}

TEST_F(StringBuilders, OwnUTF32ConversionBelow2013) {
  Attach({.version = 2012.5});
  // Surrogate code points are dropped, those beyond U+10FFFF become U+FFFD.
  const uint32_t odd[] = {'a', 0xD800, 0xDFFF, 'b', 0x110000};
  // 0xD800 and 0xDFFF vanish, and 0x110000 comes out as EF BF BD, the UTF-8 form of U+FFFD.
  EXPECT_EQ(Take(REALBuildUnicodeStringUTF32(odd, sizeof odd)), (Built{"ab\xEF\xBF\xBD", HostEncodingUTF8}));
  // A trailing partial code point is not read.
  EXPECT_EQ(Take(REALBuildUnicodeStringUTF32(odd, 6)), (Built{"a", HostEncodingUTF8}));
  // From 200 code points on, the buffer is a native block; the fixture sees it given back.
  std::vector<uint32_t> many(1000, 0x1F600);
  std::string expected;
  for (size_t i = 0; i < many.size(); ++i) expected += "\xF0\x9F\x98\x80";
  // Each of the 1000 code points needs two UTF-16 units, 2000 in all, so a buffer sized for one
  // unit each would be overrun.
  EXPECT_EQ(Take(REALBuildUnicodeStringUTF32(many.data(), many.size() * 4)), (Built{expected, HostEncodingUTF8}));
  // The bytes need not be aligned.
  alignas(4) unsigned char unaligned[1 + 4 * 3] = {0, 'x', 0, 0, 0, 0x00, 0xF6, 0x01, 0x00, 'y', 0, 0, 0};
  // Starts one byte past a 4-byte boundary; the 12 bytes are three code points.
  EXPECT_EQ(Take(REALBuildUnicodeStringUTF32(unaligned + 1, 12)),
            (Built{"x\xF0\x9F\x98\x80y", HostEncodingUTF8}));
}

struct CStringCase {
  const char* name;
  const char* text;
  uint32_t encoding;
  // None where nil is expected, as for the null and the empty text.
  std::optional<Built> result;
  std::vector<std::string> lines;
};

TEST_F(StringBuilders, CString2RB) {
  // The encoding is looked at before the pointer, so UTF-32 is logged even for null. A wrong
  // encoding does not stop the build: the two bytes of "ab", 61 62, are read as the single UTF-16
  // unit 0x6261, whose UTF-8 form is E6 89 A1.
  const CStringCase cases[] = {
      {"plain ASCII in Windows Latin 1", "abc", HostEncodingWindowsLatin1, Built{"abc", HostEncodingASCII}, {}},
      {"a byte 0xE9 in Windows Latin 1", "caf\xE9", HostEncodingWindowsLatin1,
       Built{"caf\xE9", HostEncodingWindowsLatin1}, {}},
      {"UTF-8", "\xC3\xA9t\xC3\xA9", HostEncodingUTF8, Built{"\xC3\xA9t\xC3\xA9", HostEncodingUTF8}, {}},
      {"not ASCII in ASCII is logged and kept", "x\xE9", HostEncodingASCII, Built{"x\xE9", HostEncodingASCII},
       {"Error: text is not ascii x\xE9"}},
      {"the empty text", "", HostEncodingUTF8, std::nullopt, {}},
      {"null", nullptr, HostEncodingUTF8, std::nullopt, {}},
      {"UTF-16 is logged and goes on", "ab", HostEncodingUTF16, Built{"\xE6\x89\xA1", HostEncodingUTF8},
       {"Error: kREALTextEncodingUTF16 not useful for CString2RB!"}},
      {"UTF-32 is logged, also for null", nullptr, HostEncodingUTF32, std::nullopt,
       {"Error: kREALTextEncodingUTF32 not useful for CString2RB!"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Host().ClearDebugLines();
    EXPECT_EQ(Take(CString2RB(c.text, c.encoding)), c.result);
    EXPECT_EQ(Lines(), c.lines);
  }
}

TEST_F(StringBuilders, WString2RB) {
  // Null and the empty text both give nil, not an empty string.
  EXPECT_EQ(WString2RB(nullptr), nullptr);
  EXPECT_EQ(WString2RB(L""), nullptr);
  EXPECT_EQ(Take(WString2RB(L"Gr\u00FC\u00DFe")), (Built{"Gr\xC3\xBC\xC3\x9F" "e", HostEncodingUTF8}));
  // The surrogate pair becomes one four-byte UTF-8 character, not two of three bytes.
  EXPECT_EQ(Take(WString2RB(L"\xD83D\xDE00!")), (Built{"\xF0\x9F\x98\x80!", HostEncodingUTF8}));
  const wchar_t stopsAtZero[] = {L'a', 0, L'b', 0};
  // The length is found by looking for the first zero, so the "b" behind it is not read.
  EXPECT_EQ(Take(WString2RB(stopsAtZero)), (Built{"a", HostEncodingUTF8}));
  EXPECT_THAT(Host().DebugLines(), IsEmpty());
}

}  // namespace
