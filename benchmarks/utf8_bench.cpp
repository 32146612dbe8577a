// Throughput of the plug-in's UTF8ToUTF16 side by side with MultiByteToWideChar(CP_UTF8) on
// ASCII, German, French, Cyrillic, CJK and emoji-heavy texts of 1 KB, 64 KB and 4 MB (the
// German and French ones dense in accented letters, the hardest case of Latin text). Run
// under Wine: the system converter is Wine's. The two converters take turns over short
// rounds; each is given by its median and its best round, and the ratio (how many times
// faster the plug-in's is) is the median of the rounds' own ratios.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_rounds.h"
#include "bridge/text_convert.h"

namespace {

constexpr int64_t kBytesPerRound = 8 << 20;
constexpr int kRounds = 21;

struct Sample {
  const char* name;
  const char* text;  // UTF-8, repeated to the size
};

const Sample kSamples[] = {
    {"ASCII", "The quick brown fox jumps over the lazy dog; printers queue 42 jobs. "},
    {"German", "Grüße für Jürgen Müller: Öl, Äpfel, Übergröße; Straße über Brücke, schön süß. "},
    {"French", "Été à côté : élève, fenêtre, crème brûlée, déjà vu, où est-ce ? Noël, maïs, façade. "},
    {"Cyrillic", "Принтер в офисе печатает отчёт за март; проверьте размер бумаги и лоток для "
                 "конвертов перед тем, как отправить задание на печать. "},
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

}  // namespace

int main() {
  std::printf("megabytes of input per second, %d rounds of %lld MB\n", kRounds,
              static_cast<long long>(kBytesPerRound >> 20));
  std::printf("%-12s %6s %19s %17s %23s %21s %6s\n", "text", "size", "UTF8ToUTF16 median", "UTF8ToUTF16 best",
              "MultiByteToWide median", "MultiByteToWide best", "ratio");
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
      const int64_t reps = std::max<int64_t>(1, kBytesPerRound / count);
      const Rounds rounds = Alternate(
          kRounds,
          [&] {
            for (int64_t i = 0; i < reps; ++i)
              ownUnits = UTF8ToUTF16(text.data(), count, reinterpret_cast<char16_t*>(own.data()));
          },
          [&] {
            for (int64_t i = 0; i < reps; ++i)
              systemUnits = MultiByteToWideChar(CP_UTF8, 0, text.data(), count, system.data(), count);
          });
      // The samples hold no byte-order marks, so both give the same units.
      if (ownUnits != systemUnits || !std::equal(own.begin(), own.begin() + ownUnits, system.begin())) same = false;
      const double megabytes = static_cast<double>(reps) * count / 1e6;
      const Timing mine = rounds.Plugin(), theirs = rounds.Anchor();
      std::printf("%-12s %6s %19.0f %17.0f %23.0f %21.0f %6.2f\n", sample.name, size.label, megabytes / mine.median,
                  megabytes / mine.best, megabytes / theirs.median, megabytes / theirs.best, rounds.RateRatio());
    }
  }
  if (!same) std::printf("the two converters gave different units\n");
  return same ? 0 : 1;
}
