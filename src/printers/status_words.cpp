/*
 * Turns status masks into text and into yes/no answers. Words walks the 32 bits from lowest to
 * highest, looks each set bit up in the printer or the job table and writes into a fixed buffer,
 * whose size is proved sufficient at compile time. The tests at the end only compare masks.
 * Printers and jobs number their bits differently, 0x0080 being offline for a printer but printed
 * for a job, so a status must go to the functions of its own kind.
 */
#include "printers/status_words.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <string_view>

namespace {

struct StatusWord {
  uint32_t bit;
  const char* word;
};

// PRINTER_STATUS_ bits, in bit order. The last two are newer than MinGW's headers.
constexpr StatusWord kPrinterWords[] = {
    {0x00000001, "paused"},           {0x00000002, "error"},
    {0x00000004, "pending deletion"}, {0x00000008, "paper jam"},
    {0x00000010, "paper out"},        {0x00000020, "manual feed"},
    {0x00000040, "paper problem"},    {0x00000080, "offline"},
    {0x00000100, "I/O active"},       {0x00000200, "busy"},
    {0x00000400, "printing"},         {0x00000800, "output bin full"},
    {0x00001000, "not available"},    {0x00002000, "waiting"},
    {0x00004000, "processing"},       {0x00008000, "initializing"},
    {0x00010000, "warming up"},       {0x00020000, "toner low"},
    {0x00040000, "no toner"},         {0x00080000, "page punt"},
    {0x00100000, "user intervention"}, {0x00200000, "out of memory"},
    {0x00400000, "door open"},        {0x00800000, "server unknown"},
    {0x01000000, "power save"},       {0x02000000, "server offline"},
    {0x04000000, "driver update needed"},
};

// JOB_STATUS_ bits, in bit order.
constexpr StatusWord kJobWords[] = {
    {0x0001, "paused"},   {0x0002, "error"},           {0x0004, "deleting"},
    {0x0008, "spooling"}, {0x0010, "printing"},        {0x0020, "offline"},
    {0x0040, "paper out"}, {0x0080, "printed"},        {0x0100, "deleted"},
    {0x0200, "blocked by the device queue"},           {0x0400, "user intervention"},
    {0x0800, "restarting"}, {0x1000, "complete"},      {0x2000, "retained"},
    {0x4000, "rendering locally"},
};

constexpr uint32_t kPrinterPaused = 0x00000001;
constexpr uint32_t kPrinterOffline = 0x00000080;
// Belongs to the attributes, not the status: in a printer's status the same bit means printing.
constexpr uint32_t kWorkOfflineAttribute = 0x00000400;
// Error, paper jam, paper out, paper problem, output bin full, no toner, user intervention,
// door open.
constexpr uint32_t kAttentionBits = 0x00000002 | 0x00000008 | 0x00000010 | 0x00000040 | 0x00000800 |
                                    0x00040000 | 0x00100000 | 0x00400000;
// Printed, error, deleted.
constexpr uint32_t kJobFinishedBits = 0x0080 | 0x0002 | 0x0100;

// Every bit set, each as its word or as the longest hexadecimal ("0x80000000").
template <size_t N>
constexpr size_t LongestWords(const StatusWord (&table)[N]) {
  // 32 entries have 31 separators between them, which makes 62 characters.
  size_t total = 31 * std::string_view(", ").size();
  for (int shift = 0; shift < 32; ++shift) {
    size_t longest = std::string_view("0x80000000").size();
    for (const StatusWord& w : table)
      if (w.bit == uint32_t{1} << shift) longest = std::string_view(w.word).size();
    total += longest;
  }
  return total;
}
// The printer table comes to 400: 62 for separators, 288 for its 27 words and 50 for the five bits
// without one. A longer word or a new entry is checked here again.
static_assert(LongestWords(kPrinterWords) <= kStatusWordsCapacity && LongestWords(kJobWords) <= kStatusWordsCapacity);

// "0x" and upper-case digits, as "%X" writes them (without its C runtime call).
void AppendHex(TextSink<char>& out, uint32_t value) {
  // Two characters of prefix and at most eight digits for 32 bits fill the array exactly; to_chars
  // writes no terminator, so the length comes from end.
  char hex[10] = {'0', 'x'};
  char* end = std::to_chars(hex + 2, hex + sizeof hex, value, 16).ptr;
  for (char* c = hex + 2; c != end; ++c)
    if (*c >= 'a') *c = static_cast<char>(*c - 'a' + 'A');
  out.Append({hex, static_cast<size_t>(end - hex)});
}

// For a printer, 0x08000081 gives "paused, offline, 0x8000000": bits 0 and 7 have words, bit 27
// has none. The text for none appears only when no bit at all is set.
template <size_t N>
StatusWords Words(uint32_t status, const StatusWord (&table)[N], std::string_view none) {
  return WriteFixed<kStatusWordsCapacity>([&](TextSink<char>& text) {
    if (status == 0) return text.Append(none);
    bool first = true;
    for (int shift = 0; shift < 32; ++shift) {
      const uint32_t bit = uint32_t{1} << shift;
      if (!(status & bit)) continue;
      if (!first) text.Append(", ");
      first = false;
      const StatusWord* known = std::find_if(std::begin(table), std::end(table),
                                             [bit](const StatusWord& w) { return w.bit == bit; });
      if (known != std::end(table)) {
        text.Append(known->word);
      } else {
        AppendHex(text, bit);
      }
    }
  });
}

}  // namespace

StatusWords PrinterStatusWords(uint32_t status) { return Words(status, kPrinterWords, "ready"); }
StatusWords JobStatusWords(uint32_t status) { return Words(status, kJobWords, ""); }

bool StatusShowsOffline(uint32_t status, uint32_t attributes) {
  // Either source is enough, since the two marks are set independently of each other.
  return (status & kPrinterOffline) || (attributes & kWorkOfflineAttribute);
}
bool StatusShowsPaused(uint32_t status) { return status & kPrinterPaused; }
bool StatusNeedsAttention(uint32_t status) { return status & kAttentionBits; }
// One of the three bits is enough: 0x0012, error while printing, is final. Deleting (0x0004) and
// complete (0x1000) do not count by themselves.
bool JobStatusIsFinal(uint32_t status) { return status & kJobFinishedBits; }
