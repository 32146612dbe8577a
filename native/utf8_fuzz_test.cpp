// UTF8ToUTF16 on random input, against glibc's iconv as the reference decoder. Input and
// output live in heap blocks of exactly the documented sizes, so the address sanitizer
// catches any read or write outside them.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bridge/text_convert.h"
#include "debug_lines.h"
#include "reference_decoder.h"
#include "runtime/plugin_state.h"

namespace {

std::u16string Convert(const std::string& bytes) {
  const int32_t count = static_cast<int32_t>(bytes.size());
  auto in = std::make_unique<char[]>(bytes.size());
  std::memcpy(in.get(), bytes.data(), bytes.size());
  auto out = std::make_unique<char16_t[]>(bytes.size() + 1);
  const int32_t n = UTF8ToUTF16(in.get(), count, out.get());
  EXPECT_LE(n, count);
  EXPECT_EQ(out[static_cast<size_t>(n)], 0);
  return std::u16string(out.get(), static_cast<size_t>(n));
}

void AppendUTF8(std::string& s, uint32_t cp) {
  if (cp < 0x80) {
    s += static_cast<char>(cp);
  } else if (cp < 0x800) {
    s += static_cast<char>(0xC0 | cp >> 6);
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    s += static_cast<char>(0xE0 | cp >> 12);
    s += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | cp >> 18);
    s += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
    s += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Mostly well-formed text of every sequence length, marks included, with a few faults.
std::string RandomText(std::mt19937& rng) {
  std::uniform_int_distribution<int> kind(0, 9), length(0, 80);
  const uint32_t ranges[][2] = {{0, 0x7F}, {0x80, 0x7FF}, {0x800, 0xD7FF}, {0xE000, 0xFFFF}, {0x10000, 0x10FFFF}};
  std::string s;
  for (int i = length(rng); i > 0; --i) {
    int k = kind(rng);
    if (k < 4) {
      s += static_cast<char>('a' + k);
    } else if (k == 9) {
      AppendUTF8(s, std::uniform_int_distribution<int>(0, 1)(rng) ? 0xFEFF : 0xFFFE);
    } else {
      const auto& r = ranges[k - 4];
      AppendUTF8(s, std::uniform_int_distribution<uint32_t>(r[0], r[1])(rng));
    }
  }
  std::uniform_int_distribution<int> faults(0, 3);
  for (int i = faults(rng); i > 0 && !s.empty(); --i) {
    size_t at = std::uniform_int_distribution<size_t>(0, s.size() - 1)(rng);
    s[at] = static_cast<char>(std::uniform_int_distribution<int>(0, 255)(rng));
  }
  if (!s.empty() && faults(rng) == 0) s.resize(std::uniform_int_distribution<size_t>(0, s.size() - 1)(rng));
  return s;
}

// Latin and Cyrillic text: plain runs of random length up to past the decoder's 32-byte
// windows between two-byte letters alone or in words, now and then a longer sequence, a fault
// (a byte changed), and often cut short, within a letter as well.
std::string RandomLatinText(std::mt19937& rng) {
  std::uniform_int_distribution<int> run(0, 40), letters(1, 8), kind(0, 19), length(40, 400);
  std::string s;
  const size_t size = static_cast<size_t>(length(rng));
  while (s.size() < size) {
    s.append(static_cast<size_t>(run(rng) * (kind(rng) < 10)), 'e');
    for (int i = letters(rng); i > 0; --i) {
      const int k = kind(rng);
      if (k == 0) AppendUTF8(s, std::uniform_int_distribution<uint32_t>(0x800, 0xD7FF)(rng));
      else if (k == 1) AppendUTF8(s, std::uniform_int_distribution<uint32_t>(0x10000, 0x10FFFF)(rng));
      else if (k == 2) s += ' ';
      else AppendUTF8(s, std::uniform_int_distribution<uint32_t>(0x80, 0x7FF)(rng));
    }
  }
  std::uniform_int_distribution<int> faults(0, 4);
  for (int i = faults(rng) - 2; i > 0; --i)
    s[std::uniform_int_distribution<size_t>(0, s.size() - 1)(rng)] =
        static_cast<char>(std::uniform_int_distribution<int>(0, 255)(rng));
  if (faults(rng) < 2) s.resize(std::uniform_int_distribution<size_t>(0, s.size())(rng));
  return s;
}

class Utf8Fuzz : public ::testing::Test {
 protected:
  void TearDown() override {
    DebugEnabled = false;
    NativeDebugLines().clear();
  }
};

// Rounds of made-up text held against the reference decoder, the logged offset of a fault too.
void AgreesWithTheReference(std::string (*make)(std::mt19937&), unsigned seed) {
  DebugEnabled = true;
  std::mt19937 rng(seed);
  for (int round = 0; round < 20000; ++round) {
    const std::string text = make(rng);
    NativeDebugLines().clear();
    const ReferenceUTF8 expected = DecodeUTF8(text);
    ASSERT_EQ(Convert(text), expected.units) << "round " << round;
    if (expected.consumed < text.size()) {
      ASSERT_EQ(NativeDebugLines().size(), 1u) << "round " << round;
      EXPECT_EQ(NativeDebugLines()[0], "ZRQ Debug: Illegal UTF-8 sequence! " + std::to_string(expected.consumed));
    } else {
      EXPECT_TRUE(NativeDebugLines().empty()) << "round " << round;
    }
  }
}

TEST_F(Utf8Fuzz, AgreesWithTheReferenceDecoderAndNamesTheOffset) { AgreesWithTheReference(RandomText, 4); }

TEST_F(Utf8Fuzz, LatinAndCyrillicTextAgreesWithTheReferenceDecoder) { AgreesWithTheReference(RandomLatinText, 11); }

TEST_F(Utf8Fuzz, RandomBytesStayInBounds) {
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> length(0, 300), byte(0, 255), highBytes(0, 1);
  for (int round = 0; round < 20000; ++round) {
    std::string bytes(static_cast<size_t>(length(rng)), '\0');
    // Half the rounds are ASCII with rare high bytes, to exercise the sixteen-byte steps.
    const bool mostlyASCII = highBytes(rng);
    for (char& b : bytes) b = static_cast<char>(mostlyASCII && byte(rng) < 250 ? byte(rng) & 0x7F : byte(rng));
    const ReferenceUTF8 expected = DecodeUTF8(bytes);
    ASSERT_EQ(Convert(bytes), expected.units) << "round " << round;
  }
}

}  // namespace
