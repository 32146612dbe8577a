// The setup text reader and replacer and the device mode record moves on random input. Every
// input lives in a heap block of exactly its length, so the address sanitizer catches any
// read behind it, whatever sizes and keys the input announces.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <string_view>

#include "devmode/devmode_layout.h"
#include "devmode/setup_text.h"
#include "../tests/support/setup_text_passes.h"

namespace {

// A copy of bytes in a block of exactly their size.
class ExactBlock {
 public:
  explicit ExactBlock(std::string_view bytes) : bytes_(std::make_unique<char[]>(bytes.size())), size_(bytes.size()) {
    std::memcpy(bytes_.get(), bytes.data(), bytes.size());
  }
  std::string_view View() const { return {bytes_.get(), size_}; }
  const uint8_t* Data() const { return reinterpret_cast<const uint8_t*>(bytes_.get()); }

 private:
  std::unique_ptr<char[]> bytes_;
  size_t size_;
};

// Texts made of the pieces a setup text has, in any order and number, cut anywhere.
std::string RandomSetupText(std::mt19937& rng) {
  static const std::string pieces[] = {
      "DevModeStructureSizePS=", "DevModeStructurePS=", "OutputName=", "DeviceName=",
      "DriverName=winspool",     "\r\n",                std::string(1, '\0'),
      "0",                       "-3",                  "5",
      "220",                     "99999999999",         " +12",
      "MarginLeft=2500",         "x",                   std::string(40, 'r'),
  };
  std::uniform_int_distribution<size_t> piece(0, std::size(pieces) - 1), count(0, 12);
  std::uniform_int_distribution<int> byte(0, 255);
  std::string text;
  for (size_t i = count(rng); i > 0; --i) {
    if (piece(rng) == 0) text += static_cast<char>(byte(rng));
    text += pieces[piece(rng)];
  }
  if (!text.empty() && count(rng) == 0) text.resize(std::uniform_int_distribution<size_t>(0, text.size())(rng));
  return text;
}

bool Within(std::string_view part, std::string_view whole) {
  return part.data() >= whole.data() && part.data() + part.size() <= whole.data() + whole.size();
}

TEST(DevModeFuzz, SetupTextsAreReadWithinTheirBytes) {
  std::mt19937 rng(11);
  const std::string record = std::string("rec\0\r\n", 6);
  for (int round = 0; round < 30000; ++round) {
    const ExactBlock text(RandomSetupText(rng));
    const std::string_view view = text.View();
    SCOPED_TRACE(round);
    if (auto found = FindSetupRecord(view)) {
      ASSERT_GT(found->size, 0);
      ASSERT_TRUE(Within(found->bytes, view));
      ASSERT_EQ(found->bytes.data() + found->bytes.size(), view.data() + view.size());
    }
    if (auto replaced = ReplacedSetupText(view, record, "N")) {
      size_t sizeKey = view.substr(0, view.find('\0')).find("DevModeStructureSizePS=");
      ASSERT_NE(sizeKey, std::string_view::npos);
      ASSERT_EQ(replaced->substr(0, sizeKey), view.substr(0, sizeKey));
      ASSERT_EQ(replaced->compare(sizeKey, 48, "DevModeStructureSizePS=6\r\nDevModeStructurePS=rec"), 0);
    }
  }
}

TEST(DevModeFuzz, RecordMovesStayWithinTheirBlocks) {
  std::mt19937 rng(12);
  std::uniform_int_distribution<size_t> length(0, 300);
  std::uniform_int_distribution<int> byte(0, 255), small(0, 3);
  for (int round = 0; round < 30000; ++round) {
    std::string bytes(length(rng), '\0');
    for (char& b : bytes) b = static_cast<char>(byte(rng));
    // Mostly lengths near the bytes there are, sometimes far beyond them.
    auto setLength = [&](size_t at, size_t value) {
      if (bytes.size() >= at + 2 && small(rng)) {
        bytes[at] = static_cast<char>(value);
        bytes[at + 1] = static_cast<char>(value >> 8);
      }
    };
    setLength(kWideSizeAt, std::uniform_int_distribution<size_t>(0, 260)(rng));
    setLength(kWideDriverExtraAt, std::uniform_int_distribution<size_t>(0, 80)(rng));
    const ExactBlock source(bytes);
    SCOPED_TRACE(round);

    const size_t wideExtra = ReadRecordU16(source.Data(), bytes.size(), kWideDriverExtraAt);
    auto ansi = std::make_unique<uint8_t[]>(kAnsiDevModeSize + wideExtra);
    std::memset(ansi.get(), 0, kAnsiDevModeSize + wideExtra);
    MoveWideToAnsi(source.Data(), bytes.size(), ansi.get());
    ASSERT_EQ(AnsiDevModeLength(ansi.get(), kAnsiDevModeSize), kAnsiDevModeSize + wideExtra);

    const size_t ansiExtra = ReadRecordU16(source.Data(), bytes.size(), kAnsiDriverExtraAt);
    auto wide = std::make_unique<uint8_t[]>(kWideDevModeSize + ansiExtra);
    std::memset(wide.get(), 0, kWideDevModeSize + ansiExtra);
    MoveAnsiToWide(source.Data(), bytes.size(), wide.get());
    ASSERT_EQ(WideDevModeLength(wide.get(), kWideDevModeSize), kWideDevModeSize + ansiExtra);
    if (bytes.size() >= kAnsiDevModeSize) {
      // The versions, and the fields from dmFields to dmCollate; the lengths are the wide ones.
      ASSERT_EQ(std::memcmp(wide.get() + 64, source.Data() + 32, 4), 0);
      ASSERT_EQ(std::memcmp(wide.get() + 72, source.Data() + 40, 30), 0);
    }
  }
}

}  // namespace
