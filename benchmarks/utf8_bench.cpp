// Throughput of the plug-in's UTF8ToUTF16 side by side with MultiByteToWideChar(CP_UTF8) on
// ASCII, Latin-accented (European prose, and text where every fifth letter is accented), CJK
// and emoji-heavy texts of 1 KB, 64 KB and 4 MB. Run under Wine: the system converter is
// Wine's. Each figure is the best of several short rounds, the two converters taking turns,
// so that a busy machine spoils as few rounds as possible.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "bench_clock.h"
#include "bridge/text_convert.h"

namespace {

constexpr int64_t kBytesPerRound = 8 << 20;
constexpr int kRounds = 20;

struct Sample {
  const char* name;
  const char* text;  // UTF-8, repeated to the size
};

const Sample kSamples[] = {
    {"ASCII", "The quick brown fox jumps over the lazy dog; printers queue 42 jobs. "},
    {"Latin prose",
     "Der Drucker im B\xC3\xBCro druckt die \xC3\x9C" "bersicht f\xC3\xBCr M\xC3\xA4rz; la r\xC3\xA9union a "
     "\xC3\xA9t\xC3\xA9 d\xC3\xA9plac\xC3\xA9" "e \xC3\xA0 jeudi, y el a\xC3\xB1o que viene tambi\xC3\xA9n. "},
    {"Latin dense",
     "Caf\xC3\xA9 cr\xC3\xA8me br\xC3\xBBl\xC3\xA9\x65, Gr\xC3\xBC\xC3\x9F\x65 aus M\xC3\xBCnchen, "
     "ni\xC3\xB1o, \xC3\xA5r, \xC5\x82\xC3\xB3\xC5\xBC\x6B\x6F. "},
    {"CJK", "\xE5\x8D\xB0\xE5\x88\xB7\xE6\xA9\x9F\xE3\x81\xAE\xE8\xA8\xAD\xE5\xAE\x9A\xE3\x82\x92\xE5\xA4\x89"
            "\xE6\x9B\xB4\xE3\x81\x99\xE3\x82\x8B\xE3\x80\x82\xEB\xAC\xB8\xEC\x84\x9C\xEB\xA5\xBC "},
    {"emoji-heavy", "\xF0\x9F\x96\xA8\xEF\xB8\x8F \xF0\x9F\x98\x80\xF0\x9F\x93\x84\xF0\x9F\x93\x9D ok "
                    "\xF0\x9F\x9A\x80\xF0\x9F\x8E\x89\xF0\x9F\x91\x8D "},
};

// The sample repeated to about `size` bytes, cut where a character starts.
std::string Text(const char* sample, size_t size) {
  std::string text;
  while (text.size() < size) text += sample;
  size_t cut = size;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  text.resize(cut);
  return text;
}

// Bytes of input per second of each converter, the best of the rounds.
template <typename Own, typename System>
std::pair<double, double> Rates(const std::string& text, Own&& own, System&& system) {
  const int64_t reps = std::max<int64_t>(1, kBytesPerRound / static_cast<int64_t>(text.size()));
  const double bytes = static_cast<double>(reps) * static_cast<double>(text.size());
  double best[2] = {0, 0};
  for (int round = 0; round < kRounds; ++round) {
    for (int which = 0; which < 2; ++which) {
      const double start = Now();
      for (int64_t i = 0; i < reps; ++i) which == 0 ? own() : system();
      const double seconds = Now() - start;
      if (seconds > 0) best[which] = std::max(best[which], bytes / seconds);
    }
  }
  return {best[0], best[1]};
}

}  // namespace

int main() {
  std::printf("%-15s %6s %18s %21s %6s\n", "text", "size", "UTF8ToUTF16 MB/s", "MultiByteToWide MB/s", "ratio");
  bool same = true;
  const struct {
    const char* label;
    size_t bytes;
  } sizes[] = {{"1 KB", size_t{1} << 10}, {"64 KB", size_t{64} << 10}, {"4 MB", size_t{4} << 20}};
  for (const Sample& sample : kSamples) {
    for (const auto& size : sizes) {
      const std::string text = Text(sample.text, size.bytes);
      const int count = static_cast<int>(text.size());
      std::vector<wchar_t> own(text.size() + 1), system(text.size() + 1);
      int ownUnits = 0, systemUnits = 0;
      const auto [ownRate, systemRate] = Rates(
          text, [&] { ownUnits = UTF8ToUTF16(text.data(), count, reinterpret_cast<char16_t*>(own.data())); },
          [&] { systemUnits = MultiByteToWideChar(CP_UTF8, 0, text.data(), count, system.data(), count); });
      // The samples hold no byte-order marks, so both give the same units.
      if (ownUnits != systemUnits || !std::equal(own.begin(), own.begin() + ownUnits, system.begin())) same = false;
      std::printf("%-15s %6s %18.0f %21.0f %6.2f\n", sample.name, size.label, ownRate / 1e6, systemRate / 1e6,
                  systemRate > 0 ? ownRate / systemRate : 0.0);
    }
  }
  if (!same) std::printf("the two converters gave different units\n");
  return same ? 0 : 1;
}
