// Reading host strings as native text through rbText and rbData.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "bridge/rb_text.h"
#include "bridge/values.h"
#include "support/bridge_test.h"

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

using namespace std::string_literals;

// Adds two probes to the fixture: where the host keeps a string's bytes, and how often the host
// was asked to convert.
class RbText : public BridgeTest {
 protected:
  // The host's own bytes of a string, where plain ASCII forms must point.
  const char* HostBytes(HostString s) { return Bytes(s).empty() ? nullptr : Host().Values().LiveString(s, "test")->bytes.data(); }
  // Counts both host routines that convert text. A conversion done by the plug-in itself does not
  // show here, which is how the tests tell the two apart.
  int Conversions() { return Host().CallCount("PluginGetStringData") + Host().CallCount("REALConvertString"); }
};

// Works for narrow and wide strings alike; zero times gives the empty text.
template <typename Text>
Text Repeat(const Text& text, int times) {
  Text all;
  for (int i = 0; i < times; ++i) all += text;
  return all;
}
// Literals need these two overloads: the template would take one as an array, which has no +=. On
// an equal match the compiler prefers the plain function.
std::string Repeat(const char* text, int times) { return Repeat(std::string(text), times); }
std::u16string Repeat(const char16_t* text, int times) { return Repeat(std::u16string(text), times); }

// wchar_t has 16 bits on Windows, so the units can be read as char16_t. The length is taken from
// the caller, not from a terminator, so a wrong length shows up in the comparison.
std::u16string Wide(const wchar_t* text, int32_t length) {
  return std::u16string(reinterpret_cast<const char16_t*>(text), static_cast<size_t>(length));
}

TEST_F(RbText, NilGivesTheEmptyTextFromEveryForm) {
  rbText text(nullptr);
  // Nil must give a readable empty text, not a null pointer, so that callers can pass it on
  // unchecked; the next line reads through it.
  ASSERT_NE(text.UTF16(), nullptr);
  EXPECT_EQ(text.UTF16()[0], 0);
  EXPECT_EQ(text.UTF16Length(), 0);
  ASSERT_NE(text.UTF8(), nullptr);
  EXPECT_STREQ(text.UTF8(), "");
  EXPECT_EQ(text.UTF8Length(), 0);
  ASSERT_NE(text.WindowsLatin1(), nullptr);
  EXPECT_STREQ(text.WindowsLatin1(), "");
  EXPECT_EQ(text.WindowsLatin1Length(), 0);
}

TEST_F(RbText, PlainASCIIIsServedFromTheHostsBytes) {
  for (uint32_t encoding : {HostEncodingUTF8, HostEncodingASCII, HostEncodingWindowsLatin1, HostEncodingMacRoman,
                            HostEncodingISOLatin1, HostEncodingUnknown}) {
    SCOPED_TRACE(encoding);
    HostString s = Text("abc", encoding);
    {
      rbText text(s);
      // The pointers are compared, not the characters: the 8-bit forms must be the host's own
      // memory and not a copy.
      EXPECT_EQ(text.UTF8(), HostBytes(s));
      EXPECT_EQ(text.WindowsLatin1(), HostBytes(s));
      EXPECT_EQ(text.UTF8Length(), 3);
      EXPECT_EQ(text.WindowsLatin1Length(), 3);
      EXPECT_EQ(Wide(text.UTF16(), text.UTF16Length()), u"abc");
      EXPECT_EQ(text.UTF16()[3], 0);
      EXPECT_EQ(Host().Values().RefCount(s), 2) << "the holder keeps its own reference";
    }
    EXPECT_EQ(Host().Values().RefCount(s), 1);
    Drop(s);
  }
  // Counted over all the encodings above. Even the wide form is made without the host, and text of
  // unknown encoding needs no rebuild as long as it is plain ASCII.
  EXPECT_EQ(Conversions(), 0);
  EXPECT_EQ(Host().CallCount("REALBuildStringWithEncoding"), 0);
  EXPECT_THAT(Host().DebugLines(), IsEmpty());
}

struct ReadCase {
  const char* name;
  std::string bytes;
  uint32_t encoding;
  std::u16string utf16;
  // What UTF8() gives. Strings tagged UTF-8 or ASCII come back byte for byte, ill-formed bytes
  // included.
  std::string utf8;
  std::vector<std::string> lines;  // written while the UTF-16 form is made
};

TEST_F(RbText, UTF16Form) {
  // The plug-in's own UTF-8 conversion stops at the first fault and keeps what came before it. The
  // logged number is the byte offset of the faulty sequence, not a count of characters: ten
  // accented letters of two bytes put it at 20, eight euro signs of three bytes at 24, five emoji
  // of four bytes at 20. Byte-order marks are left out of the UTF-16 form wherever they stand.
  const ReadCase cases[] = {
      {"UTF-8 with a byte-order mark and one in the middle", "\xEF\xBB\xBF" "ab\xEF\xBB\xBF" "c", HostEncodingUTF8,
       u"abc", "\xEF\xBB\xBF" "ab\xEF\xBB\xBF" "c", {"Try UTF8 to UTF16 conversion..."}},
      {"UTF-8 cut by an ill-formed byte after ten good ones", "0123456789\xFF" "abc", HostEncodingUTF8,
       u"0123456789", "0123456789\xFF" "abc",
       {"Try UTF8 to UTF16 conversion...", "Illegal UTF-8 sequence! 10"}},
      // Faults with more than sixteen bytes behind them, inside runs of each length.
      {"an ill-formed byte after twenty ASCII ones", std::string(20, 'a') + "\xFF" + std::string(20, 'b'),
       HostEncodingUTF8, std::u16string(20, u'a'), std::string(20, 'a') + "\xFF" + std::string(20, 'b'),
       {"Try UTF8 to UTF16 conversion...", "Illegal UTF-8 sequence! 20"}},
      {"a missing continuation byte after ten accented letters", Repeat("\xC3\xA9", 10) + "\xC3(" + std::string(20, 'x'),
       HostEncodingUTF8, std::u16string(10, u'\u00E9'), Repeat("\xC3\xA9", 10) + "\xC3(" + std::string(20, 'x'),
       {"Try UTF8 to UTF16 conversion...", "Illegal UTF-8 sequence! 20"}},
      {"a surrogate after eight euro signs", Repeat("\xE2\x82\xAC", 8) + "\xED\xA0\x80" + std::string(20, 'x'),
       HostEncodingUTF8, std::u16string(8, u'\u20AC'), Repeat("\xE2\x82\xAC", 8) + "\xED\xA0\x80" + std::string(20, 'x'),
       {"Try UTF8 to UTF16 conversion...", "Illegal UTF-8 sequence! 24"}},
      {"beyond U+10FFFF after five emoji", Repeat("\xF0\x9F\x98\x80", 5) + "\xF4\x90\x80\x80" + std::string(20, 'x'),
       HostEncodingUTF8, Repeat(u"\U0001F600", 5), Repeat("\xF0\x9F\x98\x80", 5) + "\xF4\x90\x80\x80" + std::string(20, 'x'),
       {"Try UTF8 to UTF16 conversion...", "Illegal UTF-8 sequence! 20"}},
      {"a character above U+FFFF", "x\xF0\x9F\x98\x80", HostEncodingUTF8, u"x\U0001F600",
       "x\xF0\x9F\x98\x80", {"Try UTF8 to UTF16 conversion..."}},
      {"UTF-8 tagged ASCII", "caf\xC3\xA9", HostEncodingASCII, u"caf\u00E9", "caf\xC3\xA9",
       {"Try UTF8 to UTF16 conversion..."}},
      // The byte order is fixed in the UTF-16 form only: the host converts the units as they are.
      {"UTF-16 in the other byte order", "\xFE\xFF\x00" "A\x00\xE9"s, HostEncodingUTF16, u"A\u00E9",
       "\xEF\xBF\xBE\xE4\x84\x80\xEE\xA4\x80", {"String is Little Endian. Swap."}},
      {"UTF-16 with its byte-order mark", "\xFF\xFE" "A\x00\x00\x20"s, HostEncodingUTF16, u"A\u2000",
       "\xEF\xBB\xBF" "A\xE2\x80\x80", {}},
      {"UTF-16 big-endian", "\x00" "A\x20\xAC"s, HostEncodingUTF16BE, u"A\u20AC", "A\xE2\x82\xAC", {}},
      {"UTF-32", "A\0\0\0\x00\xF6\x01\x00"s, HostEncodingUTF32, u"A\U0001F600", "A\xF0\x9F\x98\x80", {}},
      {"Windows Latin 1", "caf\xE9 \x80", HostEncodingWindowsLatin1, u"caf\u00E9 \u20AC", "caf\xC3\xA9 \xE2\x82\xAC", {}},
      {"ISO Latin 1", "caf\xE9", HostEncodingISOLatin1, u"caf\u00E9", "caf\xC3\xA9", {}},
      {"Mac Roman", "caf\x8E", HostEncodingMacRoman, u"caf\u00E9", "caf\xC3\xA9", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HostString s = Text(c.bytes, c.encoding);
    Host().ClearDebugLines();
    {
      rbText text(s);
      // Asking for the length first also makes the form; the pointer taken afterwards belongs to
      // the same text.
      const int32_t length = text.UTF16Length();
      EXPECT_EQ(Wide(text.UTF16(), length), c.utf16);
      // The terminator stands just behind the counted units and is not part of the length.
      EXPECT_EQ(text.UTF16()[length], 0);
      // Must come before UTF8() is called, because making that form can write lines of its own.
      EXPECT_EQ(Lines(), c.lines);
      // In the other byte order the host reads FE FF 00 41 as the units U+FFFE and U+4100, which
      // gives EF BF BE E4 84 80 here although the UTF-16 form says "A".
      EXPECT_EQ(std::string(text.UTF8(), static_cast<size_t>(text.UTF8Length())), c.utf8);
      EXPECT_EQ(text.UTF8()[text.UTF8Length()], 0);
    }
    Drop(s);
  }
}

TEST_F(RbText, UnknownEncodingIsReadAsWindowsLatin1) {
  HostString s = Text("caf\xE9", HostEncodingUnknown);
  // The second holder starts from the same string, so it also shows that the first left the string
  // usable and that the line counted below is not written again.
  for (int holder = 0; holder < 2; ++holder) {
    rbText text(s);
    EXPECT_EQ(Wide(text.UTF16(), text.UTF16Length()), u"caf\u00E9");
    EXPECT_STREQ(text.WindowsLatin1(), "caf\xE9");
    EXPECT_STREQ(text.UTF8(), "caf\xC3\xA9");
  }
  // The only rebuild of this test program: its first is logged, and only that one.
  const auto lines = Lines();
  // Counted rather than compared as a whole list, so other lines may stand beside it.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "TextFromBytes failed"), 1);
  EXPECT_EQ(Bytes(s), "caf\xE9") << "the program's string is left as it is";
  // The reading as Windows Latin 1 is the holder's affair; the string keeps its missing encoding.
  EXPECT_EQ(Encoding(s), HostEncodingUnknown);
  Drop(s);
}

TEST_F(RbText, EachFormIsConvertedAtMostOncePerHolder) {
  HostString s = Text("caf\xE9", HostEncodingWindowsLatin1);
  {
    rbText text(s);
    for (int i = 0; i < 3; ++i) {
      text.UTF16();
      text.UTF16Length();
      text.UTF8();
      text.WindowsLatin1();
    }
    // Twelve calls, three conversions: the UTF-16 text and its length share one form, and each
    // form is kept after its first use.
    EXPECT_EQ(Host().CallCount("PluginGetStringData"), 3) << "one per form";
  }
  {
    rbText text(s);
    text.UTF16();
    // The count runs on from 3. One more conversion shows that forms are kept by the holder, not
    // with the string, and that they are made only when asked for.
    EXPECT_EQ(Host().CallCount("PluginGetStringData"), 4) << "a method that needs only UTF-16 builds no other form";
  }
  Drop(s);
}

TEST_F(RbText, UTF8IsConvertedByThePlugInNotTheHost) {
  HostString s = Text("\xC3\xA9t\xC3\xA9", HostEncodingUTF8);
  {
    rbText text(s);
    EXPECT_EQ(Wide(text.UTF16(), text.UTF16Length()), u"\u00E9t\u00E9");
    EXPECT_EQ(text.UTF8(), HostBytes(s)) << "a UTF-8 string's own bytes are its UTF-8 form";
    // Must stand before the next request: Windows Latin 1 is the first form here that needs the
    // host.
    EXPECT_EQ(Conversions(), 0);
    EXPECT_STREQ(text.WindowsLatin1(), "\xE9t\xE9");
    EXPECT_EQ(Conversions(), 1);
  }
  Drop(s);
}

TEST_F(RbText, TextTheHostLendsWithoutATerminatorIsCopied) {
  Attach({.stringDataTerminated = false});
  HostString s = Text("caf\xE9", HostEncodingWindowsLatin1);
  {
    rbText text(s);
    EXPECT_EQ(Wide(text.UTF16(), text.UTF16Length()), u"caf\u00E9");
    EXPECT_EQ(text.UTF16()[4], 0);
    EXPECT_STREQ(text.UTF8(), "caf\xC3\xA9");
    // One line per form: the UTF-16 and the UTF-8 text are lent separately, and each needs its own
    // copy with a terminator.
    EXPECT_THAT(Lines(), ElementsAre("String is not zero terminated. Fixed.", "String is not zero terminated. Fixed."));
  }
  Drop(s);
}

TEST_F(RbText, ConversionTheHostRefusesGivesTheEmptyText) {
  HostString s = Text("\xE9", 0x7777);
  {
    rbText text(s);
    EXPECT_EQ(text.UTF16Length(), 0);
    EXPECT_EQ(text.UTF16()[0], 0);
    EXPECT_STREQ(text.UTF8(), "");
    // One line per form, although the UTF-16 form was asked for twice: a failed conversion is
    // remembered and not tried again by the same holder.
    EXPECT_THAT(Lines(), ElementsAre("REALGetStringData failed.", "REALGetStringData failed."));
  }
  Drop(s);
}

TEST_F(RbText, LogOffWritesNothing) {
  DebugEnabled = false;
  // Both strings take paths that write when the log is on: this one has its bytes swapped, the
  // next is cut at an ill-formed sequence.
  HostString s = Text("\xFE\xFF\x00" "A"s, HostEncodingUTF16);
  HostString bad = Text("ab\xC0\x80", HostEncodingUTF8);
  {
    rbText text(s), cut(bad);
    // The results are the same as with the log on; only the lines are missing.
    EXPECT_EQ(Wide(text.UTF16(), text.UTF16Length()), u"A");
    EXPECT_EQ(Wide(cut.UTF16(), cut.UTF16Length()), u"ab");
  }
  EXPECT_THAT(Host().DebugLines(), IsEmpty());
  Drop(s);
  Drop(bad);
}

TEST_F(RbText, RawBytesOfAString) {
  HostString s = Text("a\0b\xFF"s, HostEncodingUTF8);
  {
    rbData data(s);
    EXPECT_EQ(data.Data(), HostBytes(s));
    // The zero byte and the ill-formed 0xFF both count: raw data has no terminator and is not
    // checked against the encoding.
    EXPECT_EQ(data.Size(), 4);
    EXPECT_EQ(Host().Values().RefCount(s), 2);
  }
  rbData nil(static_cast<HostString>(nullptr));
  EXPECT_EQ(nil.Data(), nullptr);
  EXPECT_EQ(nil.Size(), 0);
  Drop(s);
}

TEST_F(RbText, RawBytesOfAMemoryBlock) {
  HostObject block = NewMemoryBlock(16);
  auto* bytes = static_cast<unsigned char*>(Host().Values().LiveObject(block, "test")->Data());
  {
    // Offset 0 and size 0 stand for the whole block.
    rbData whole(block, 0, 0);
    EXPECT_EQ(whole.Data(), bytes);
    EXPECT_EQ(whole.Size(), 16);
    // Checked while this is the only holder, so the two references are the test's and its own.
    EXPECT_EQ(Host().Values().RefCount(block), 2);
    rbData part(block, 4, 8);
    EXPECT_EQ(part.Data(), bytes + 4);
    EXPECT_EQ(part.Size(), 8);
    // Size 0 from an offset: the rest of the block, not past its end.
    rbData rest(block, 4, 0);
    EXPECT_EQ(rest.Data(), bytes + 4);
    // 16 bytes less the offset of 4.
    EXPECT_EQ(rest.Size(), 12);
    rbData beyond(block, 20, 0);
    // Offset 20 lies behind the 16 bytes. The size is held at 0 instead of becoming 16 - 20 = -4.
    EXPECT_EQ(beyond.Size(), 0);
  }
  rbData nil(static_cast<HostObject>(nullptr), 0, 0);
  EXPECT_EQ(nil.Data(), nullptr);
  EXPECT_EQ(nil.Size(), 0);
  Drop(block);
}

TEST_F(RbText, RawBytesOfAMemoryBlockWithoutAPointer) {
  Attach({.memoryBlockPointers = false});
  HostObject block = NewMemoryBlock(16);
  {
    rbData data(block, 0, 0);
    EXPECT_EQ(data.Data(), nullptr);
    EXPECT_EQ(data.Size(), 0);
    // The holder takes its reference even when the block lends no bytes, and must give it back all
    // the same, as the count after the scope shows.
    EXPECT_EQ(Host().Values().RefCount(block), 2);
  }
  EXPECT_EQ(Host().Values().RefCount(block), 1);
  Drop(block);
}

}  // namespace
