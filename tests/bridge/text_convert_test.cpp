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
  auto in = std::make_unique<char[]>(bytes.size());
  std::copy(bytes.begin(), bytes.end(), in.get());
  auto out = std::make_unique<char16_t[]>(bytes.size() + 1);
  const int32_t n = UTF8ToUTF16(in.get(), static_cast<int32_t>(bytes.size()), out.get());
  EXPECT_GE(n, 0);
  EXPECT_LE(static_cast<size_t>(n), bytes.size());
  EXPECT_EQ(out[static_cast<size_t>(n)], 0);
  return std::u16string(out.get(), static_cast<size_t>(n));
}

struct Utf8Case {
  const char* name;
  std::string bytes;
  std::u16string units;
};

TEST(TextConvert, UTF8ToUTF16) {
  const std::string a15(15, 'a'), a16(16, 'a'), a32(32, 'a');
  const std::u16string w15(15, u'a'), w16(16, u'a'), w32(32, u'a');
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
  const struct {
    std::string sequence;
    char16_t units[2];
  } kinds[] = {{"\xC3\xA9", {0xE9, 0}}, {"\xE2\x82\xAC", {0x20AC, 0}}, {"\xF0\x9F\x98\x80", {0xD83D, 0xDE00}}};
  for (const auto& kind : kinds) {
    for (size_t ascii = 0; ascii <= 33; ++ascii) {
      std::string text(ascii, 'a');
      for (int i = 0; i < 12; ++i) text += kind.sequence;
      for (size_t cut = 0; cut <= text.size(); ++cut) {
        const size_t whole = cut <= ascii ? 0 : (cut - ascii) / kind.sequence.size();
        std::u16string expected(std::min(cut, ascii), u'a');
        for (size_t i = 0; i < whole; ++i) expected.append(kind.units, kind.units[1] ? 2 : 1);
        ASSERT_EQ(Convert(text.substr(0, cut)), expected) << kind.sequence.size() << " " << ascii << " " << cut;
      }
    }
  }
}

// Latin and Cyrillic text as the decoder's windows of 32 bytes see it: plain runs of every
// length up to past a window, between letters that come alone, two, three and four in a row,
// with lone spaces between Cyrillic words, a longer sequence of each length among them.
struct Letter {
  std::string bytes;
  std::u16string units;
};

struct Letters {
  std::vector<Letter> letters;
  std::string bytes;
  std::vector<size_t> ends;  // where each letter ends in bytes
};

Letters LatinAndCyrillic(size_t indent) {
  const Letter a{"a", u"a"}, space{" ", u" "}, e{"\xC3\xA9", u"\u00E9"}, u{"\xC3\xBC", u"\u00FC"},
      sz{"\xC3\x9F", u"\u00DF"}, zhe{"\xD0\xB6", u"\u0436"}, ka{"\xD0\xBA", u"\u043A"},
      o{"\xD0\xBE", u"\u043E"}, euro{"\xE2\x82\xAC", u"\u20AC"}, printer{"\xF0\x9F\x96\xA8", u"\U0001F5A8"};
  const std::vector<Letter> groups[] = {{e}, {u, sz}, {zhe, o, ka}, {ka, space, o, space, zhe, o}};
  Letters l;
  l.letters.assign(indent, Letter{"i", u"i"});
  for (size_t run = 0; run <= 35; ++run) {
    l.letters.insert(l.letters.end(), run, a);
    const auto& group = groups[run % 4];
    l.letters.insert(l.letters.end(), group.begin(), group.end());
    if (run == 17) l.letters.push_back(euro);
    if (run == 29) l.letters.push_back(printer);
  }
  for (const Letter& letter : l.letters) {
    l.bytes += letter.bytes;
    l.ends.push_back(l.bytes.size());
  }
  return l;
}

// The units of the letters that end by `cut`.
std::u16string WholeLettersBefore(const Letters& l, size_t cut) {
  std::u16string units;
  for (size_t i = 0; i < l.letters.size() && l.ends[i] <= cut; ++i) units += l.letters[i].units;
  return units;
}

// Every letter at every offset of a window, the text cut at every byte: a letter cut off at the
// end, or across a window's end, is the end of the text.
TEST(TextConvert, UTF8ToUTF16LatinAndCyrillicCutAtEveryByteAndOffset) {
  for (size_t indent = 0; indent < 32; ++indent) {
    const Letters l = LatinAndCyrillic(indent);
    for (size_t cut = 0; cut <= l.bytes.size(); ++cut)
      ASSERT_EQ(Convert(l.bytes.substr(0, cut)), WholeLettersBefore(l, cut)) << indent << " " << cut;
  }
}

// A byte that cannot start a letter, in place of any plain byte: the text ends before it.
TEST(TextConvert, UTF8ToUTF16StopsAtABadByteAnywhereInARun) {
  const Letters l = LatinAndCyrillic(5);
  const struct {
    char byte;
    const char* what;
  } bad[] = {{'\x80', "a continuation byte"}, {'\xBF', "a continuation byte"}, {'\xC0', "0xC0"},
             {'\xC1', "0xC1"}, {'\xC3', "a lead before a plain byte"}, {'\xE2', "a long lead before a plain byte"},
             {'\xF5', "0xF5"}, {'\xFF', "0xFF"}};
  for (size_t i = 0; i < l.letters.size(); ++i) {
    if (l.letters[i].bytes.size() > 1) continue;
    const size_t at = l.ends[i] - 1;
    for (const auto& b : bad) {
      std::string bytes = l.bytes;
      bytes[at] = b.byte;
      ASSERT_EQ(Convert(bytes), WholeLettersBefore(l, at)) << b.what << " at " << at;
    }
  }
}

TEST(TextConvert, UTF8ToUTF16CountZeroOrBelowWritesOnlyTheTerminator) {
  for (int32_t count : {0, -1, INT32_MIN}) {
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
    std::vector<char16_t> out(2 * c.codePoints.size() + 1, u'x');
    const int32_t written = UTF32ToUTF16(c.codePoints.data(), n, out.data());
    EXPECT_EQ(std::u16string(out.data(), static_cast<size_t>(written)), c.units) << c.name;
    EXPECT_EQ(out[static_cast<size_t>(written)], 0) << c.name;
  }
}

TEST(TextConvert, IsPlainASCII) {
  EXPECT_TRUE(IsPlainASCII("", 0));
  EXPECT_TRUE(IsPlainASCII("\x80", 0));
  EXPECT_TRUE(IsPlainASCII("a\0\x7F"s.data(), 3));
  EXPECT_FALSE(IsPlainASCII("abc\x80", 4));
  EXPECT_TRUE(IsPlainASCII("abc\x80", 3)) << "bytes past the count are not looked at";
  EXPECT_FALSE(IsPlainASCII("\xFF", 1));
}

}  // namespace
