// The plug-in's own text converters: pure code, run natively and under Wine.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "bridge/text_convert.h"

namespace {

using namespace std::string_literals;

// The units written, checked for the terminator behind them; out has count + 1 units.
std::u16string Convert(const std::string& bytes) {
  // The heap copy has no terminator behind it, unlike the string's own buffer, so the converter
  // has only the count to tell it where to stop.
  auto in = std::make_unique<char[]>(bytes.size());
  std::copy(bytes.begin(), bytes.end(), in.get());
  // One unit per byte is the most UTF-8 can need: one to three bytes give one unit, four bytes
  // give a pair. The extra unit holds the terminator.
  auto out = std::make_unique<char16_t[]>(bytes.size() + 1);
  const int32_t n = UTF8ToUTF16(in.get(), static_cast<int32_t>(bytes.size()), out.get());
  EXPECT_GE(n, 0);
  EXPECT_LE(static_cast<size_t>(n), bytes.size());
  EXPECT_EQ(out[static_cast<size_t>(n)], 0);
  return std::u16string(out.get(), static_cast<size_t>(n));
}

// Holds the bytes as a std::string so that a case can contain a zero byte. The units are what must
// come out before the first fault.
struct Utf8Case {
  const char* name;
  std::string bytes;
  std::u16string units;
};

TEST(TextConvert, UTF8ToUTF16) {
  // These lengths put the interesting bytes around multiples of sixteen: behind fifteen letters,
  // the two bytes of U+00E9 lie at offsets 15 and 16, on either side of the boundary.
  const std::string a15(15, 'a'), a16(16, 'a'), a32(32, 'a');
  const std::u16string w15(15, u'a'), w16(16, u'a'), w32(32, u'a');
  // A malformed sequence ends the conversion and leaves the text before it, with no replacement
  // character. Some literals are split because a hex escape would swallow a following letter such
  // as c, and the s suffix keeps text behind a zero byte.
  const Utf8Case cases[] = {
      {"empty", "", u""},
      {"ASCII with a zero byte", "a\0b"s, u"a\0b"s},
      {"sixteen ASCII bytes", a16, w16},
      {"seventeen ASCII bytes", a16 + "b", w16 + u"b"},
      {"thirty-three ASCII bytes", a32 + "z", w32 + u"z"},
      {"two bytes where a step of sixteen starts", a15 + "\xC3\xA9" + a16, w15 + u"\u00E9" + w16},
      {"every length of sequence", "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", u"A\u00E9\u20AC\U0001F600"},
      {"the edges of each length", "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBD\xF0\x90\x80\x80\xF4\x8F\xBF\xBF",
       u"\u007F\u0080\u07FF\u0800\uFFFD\U00010000\U0010FFFF"},
      {"U+FEFF and U+FFFE are dropped anywhere", "\xEF\xBB\xBF" "a\xEF\xBF\xBE" "b\xEF\xBB\xBF", u"ab"},
      {"only a byte-order mark", "\xEF\xBB\xBF", u""},
      {"U+FFFF and U+FEFE stay", "\xEF\xBF\xBF\xEF\xBB\xBE", u"\uFFFF\uFEFE"},
      {"a continuation byte alone", "ab\x80" "cd", u"ab"},
      {"an overlong two-byte form", "ab\xC0\x80", u"ab"},
      {"an overlong two-byte form with 0xC1", "ab\xC1\xBF", u"ab"},
      {"an overlong three-byte form", "ab\xE0\x9F\xBF", u"ab"},
      {"a surrogate", "ab\xED\xA0\x80", u"ab"},
      {"the last code point below the surrogates", "\xED\x9F\xBF", u"\uD7FF"},
      {"an overlong four-byte form", "ab\xF0\x8F\xBF\xBF", u"ab"},
      {"beyond U+10FFFF", "ab\xF4\x90\x80\x80", u"ab"},
      {"lead byte 0xF5", "ab\xF5\x80\x80\x80", u"ab"},
      {"a five-byte form", "ab\xF8\x88\x80\x80\x80", u"ab"},
      {"a six-byte form", "ab\xFC\x84\x80\x80\x80\x80", u"ab"},
      {"0xFF", "ab\xFF", u"ab"},
      {"a missing continuation byte", "ab\xC3(", u"ab"},
      {"a bad third byte", "ab\xE2\x82(", u"ab"},
      {"a bad fourth byte", "ab\xF0\x9F\x98(", u"ab"},
      {"cut off at the end", "ab\xE2\x82", u"ab"},
      {"cut off four-byte form", "ab\xF0\x9F\x98", u"ab"},
      {"a five-byte lead that does not fit", "ab\xF8", u"ab"},
      {"stops at the first fault, not after it", "x\xC3\xA9\x80\xC3\xA9", u"x\u00E9"},
  };
  for (const auto& c : cases) EXPECT_EQ(Convert(c.bytes), c.units) << c.name;
}

// Runs of one sequence length behind ASCII of every length up to two steps, cut at every
// byte: the bytes are an exact-size copy, so a read past the count is seen natively.
TEST(TextConvert, UTF8ToUTF16RunsCutAtEveryByte) {
  // A second unit of zero marks a sequence that gives a single unit; the four-byte sequence gives
  // the pair D83D DE00.
  const struct {
    std::string sequence;
    char16_t units[2];
  } kinds[] = {{"\xC3\xA9", {0xE9, 0}}, {"\xE2\x82\xAC", {0x20AC, 0}}, {"\xF0\x9F\x98\x80", {0xD83D, 0xDE00}}};
  for (const auto& kind : kinds) {
    for (size_t ascii = 0; ascii <= 33; ++ascii) {
      std::string text(ascii, 'a');
      for (int i = 0; i < 12; ++i) text += kind.sequence;
      for (size_t cut = 0; cut <= text.size(); ++cut) {
        // Counts the sequences that are complete at the cut: with 5 letters, three-byte sequences
        // and a cut at 12, (12 - 5) / 3 gives 2, and the odd byte must give nothing. The test for
        // cut <= ascii keeps the unsigned subtraction from wrapping.
        const size_t whole = cut <= ascii ? 0 : (cut - ascii) / kind.sequence.size();
        std::u16string expected(std::min(cut, ascii), u'a');
        for (size_t i = 0; i < whole; ++i) expected.append(kind.units, kind.units[1] ? 2 : 1);
        ASSERT_EQ(Convert(text.substr(0, cut)), expected) << kind.sequence.size() << " " << ascii << " " << cut;
      }
    }
  }
}

TEST(TextConvert, UTF8ToUTF16CountZeroOrBelowWritesOnlyTheTerminator) {
  for (int32_t count : {0, -1, INT32_MIN}) {
    // Both units start as a marker, so the first shows that the terminator was written and the
    // second that nothing followed it.
    char16_t out[2] = {u'x', u'x'};
    EXPECT_EQ(UTF8ToUTF16("abc", count, out), 0) << count;
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], u'x');
  }
}

struct Utf32Case {
  const char* name;
  std::vector<uint32_t> codePoints;
  std::u16string units;
};

TEST(TextConvert, UTF32ToUTF16) {
  // Unlike in the UTF-8 converter, a bad value does not end the conversion: surrogates vanish,
  // values beyond U+10FFFF become U+FFFD, and the rest goes on.
  const Utf32Case cases[] = {
      {"none", {}, u""},
      {"below U+10000", {0x41, 0xE9, 0xFFFF}, u"A\u00E9\uFFFF"},
      {"marks pass through", {0xFEFF, 0x61, 0xFFFE}, u"\uFEFFa\uFFFE"},
      {"a pair", {0x1F600}, u"\U0001F600"},
      {"the extremes", {0x10000, 0x10FFFF}, u"\U00010000\U0010FFFF"},
      {"surrogates are dropped", {0x61, 0xD800, 0xDBFF, 0xDC00, 0xDFFF, 0x62}, u"ab"},
      {"beyond U+10FFFF", {0x110000, 0xFFFFFFFF}, u"\uFFFD\uFFFD"},
  };
  for (const auto& c : cases) {
    const int32_t n = static_cast<int32_t>(c.codePoints.size());
    // Each code point may need a pair, hence two units apiece plus the terminator. The fill of x
    // means that a zero at the end was put there by the converter.
    std::vector<char16_t> out(2 * c.codePoints.size() + 1, u'x');
    const int32_t written = UTF32ToUTF16(c.codePoints.data(), n, out.data());
    EXPECT_EQ(std::u16string(out.data(), static_cast<size_t>(written)), c.units) << c.name;
    EXPECT_EQ(out[static_cast<size_t>(written)], 0) << c.name;
  }
}

TEST(TextConvert, IsPlainASCII) {
  EXPECT_TRUE(IsPlainASCII("", 0));
  EXPECT_TRUE(IsPlainASCII("\x80", 0));
  // A zero byte is plain ASCII and does not end the scan; 0x7F is the highest value that passes.
  EXPECT_TRUE(IsPlainASCII("a\0\x7F"s.data(), 3));
  EXPECT_FALSE(IsPlainASCII("abc\x80", 4));
  EXPECT_TRUE(IsPlainASCII("abc\x80", 3)) << "bytes past the count are not looked at";
  EXPECT_FALSE(IsPlainASCII("\xFF", 1));
}

}  // namespace
