// The simulated host's own string conversions, which the bridge's tests rely on.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "host_strings.h"
#include "bridge/encodings.h"
#include "sim_host.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

using namespace std::string_literals;

// The result is empty when the host must refuse the conversion, which is different from a
// conversion that gives an empty string.
struct ConvertCase {
  std::string bytes;
  uint32_t from, to;
  std::optional<std::string> result;
};

TEST(HostStrings, ConversionsThroughTheWindowsCodePages) {
  // The s suffix keeps zero bytes, at which a plain literal would be cut off. The surrogate pair
  // 3D D8 00 DE reads as D83D DE00 in little-endian order: 0x10000 + 0x3D * 0x400 + 0x200 =
  // 0x1F600, whose UTF-8 form is F0 9F 98 80. Text of unknown encoding passes unchanged to the
  // unknown encoding, and to or from a known one it is refused.
  const ConvertCase cases[] = {
      {"caf\xC3\xA9 \xE2\x82\xAC", HostEncodingUTF8, HostEncodingWindowsLatin1, "caf\xE9 \x80"},
      {"caf\xE9", HostEncodingWindowsLatin1, HostEncodingUTF8, "caf\xC3\xA9"},
      {"caf\xE9", HostEncodingISOLatin1, HostEncodingUTF8, "caf\xC3\xA9"},
      {"caf\x8E", HostEncodingMacRoman, HostEncodingUTF8, "caf\xC3\xA9"},
      {"caf\xC3\xA9", HostEncodingUTF8, HostEncodingMacRoman, "caf\x8E"},
      {"abc", HostEncodingASCII, HostEncodingUTF8, "abc"},
      {"\xC3\xA9", HostEncodingUTF8, HostEncodingUTF16, "\xE9\x00"s},
      {"\xC3\xA9", HostEncodingUTF8, HostEncodingUTF16BE, "\x00\xE9"s},
      {"\x3D\xD8\x00\xDE"s, HostEncodingUTF16LE, HostEncodingUTF8, "\xF0\x9F\x98\x80"},
      {"\xF0\x9F\x98\x80", HostEncodingUTF8, HostEncodingUTF32, "\x00\xF6\x01\x00"s},
      {"\x00\x01\xF6\x00"s, HostEncodingUTF32BE, HostEncodingUTF8, "\xF0\x9F\x98\x80"},
      {"\xE9", HostEncodingUnknown, HostEncodingUnknown, "\xE9"},
      {"\xE9", HostEncodingUnknown, HostEncodingUTF8, std::nullopt},
      {"\xE9", HostEncodingWindowsLatin1, HostEncodingUnknown, std::nullopt},
  };
  for (const auto& c : cases) {
    std::string out;
    const bool converted = ConvertHostText(c.bytes, c.from, c.to, out);
    // A refusal is compared as an empty optional, so whatever is in out then plays no part.
    EXPECT_EQ(converted ? std::optional(out) : std::nullopt, c.result) << std::hex << c.from << " to " << c.to;
  }
}

using GetStringData = HostBoolean (*)(HostString, uint32_t, StringDataRecord*);
using DisposeStringData = void (*)(StringDataRecord*);

// The test plays the plug-in and misbehaves on purpose.
TEST(HostStrings, StringDataIsLentUntilTheRecordComesBackOnce) {
  SimHost host;
  auto get = reinterpret_cast<GetStringData>(SimHost::Resolve("PluginGetStringData"));
  auto dispose = reinterpret_cast<DisposeStringData>(SimHost::Resolve("PluginDisposeStringData"));
  HostString s = host.Values().NewString("caf\xC3\xA9", HostEncodingUTF8);
  StringDataRecord record{};
  ASSERT_TRUE(get(s, HostEncodingWindowsLatin1, &record));
  // Five bytes are read although the length is 4: the host puts a zero after the text that the
  // length does not count. The UTF-8 source has 5 bytes itself, as its last letter takes two.
  EXPECT_EQ(std::string(static_cast<const char*>(record.data), 5), "caf\xE9"s + '\0');
  EXPECT_EQ(record.length, 4);
  // The refused call must leave the record as it was: the first loan is still open, and the same
  // record closes it below.
  EXPECT_FALSE(get(s, HostEncodingUnknown, &record)) << "no conversion to the unknown encoding";
  // Releasing the string does not end the loan, so the host still has something to report.
  host.Values().Release(s, "test");
  EXPECT_THAT(host.Problems(), ElementsAre(HasSubstr("leak"))) << "a record not handed back";
  dispose(&record);
  EXPECT_THAT(host.Problems(), IsEmpty());
  // The first return emptied the record, so the second one has nothing to give back and is
  // reported.
  dispose(&record);
  EXPECT_THAT(host.Problems(), ElementsAre(HasSubstr("PluginDisposeStringData: a record that is not filled")));
}

}  // namespace
