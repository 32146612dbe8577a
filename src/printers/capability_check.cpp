/*
 * Compares the settings that a DEVMODEW record marks with the printer's defaults and the driver's
 * lists, and writes a report line for each one the printer lacks. ReadMarkedSettings copies the
 * record into a zeroed full-size buffer and picks fields by name; UnofferedSettings filters by
 * field bit and default before it asks the lists. The text goes through a TextSink into fixed
 * storage, with the worst case checked at compile time. SlotName works apart from this, cutting
 * names out of fixed-width lists.
 */
#include "printers/capability_check.h"

#include <algorithm>
#include <cstring>

#include "devmode/devmode_layout.h"

namespace {

// Values every printer takes: simplex, monochrome.
constexpr int32_t kSimplex = 1, kDuplexVertical = 2, kDuplexHorizontal = 3, kMonochrome = 1, kColour = 2;

// A name that the table lacks reads as 0, just like an absent field, so callers must spell names
// exactly as kDevModeIntegerFields does.
int32_t Field(const uint8_t* record, const char* name) {
  for (const DevModeIntegerField& f : kDevModeIntegerFields)
    if (std::strcmp(f.name, name) == 0) return ReadDevModeField(record, f);
  return 0;
}

constexpr std::string_view kNotOffered = " is not offered", kLineEnd = "\r\n";

// "<setting> <value>", the start of a line.
void Begin(TextSink<char>& out, std::string_view setting, int64_t value) {
  out.Append(setting);
  out.Append(" ");
  AppendDecimal(out, value);
}
void Unoffered(TextSink<char>& out, std::string_view setting, int64_t value) {
  Begin(out, setting, value);
  out.Append(kNotOffered);
  out.Append(kLineEnd);
}

// The longest line: the longest setting name, a resolution of two 32-bit numbers, and the
// copies' note with a 64-bit number; there are seven settings.
constexpr size_t kLongestLine = std::string_view("resolution").size() + 1 + 11 + std::string_view(" x ").size() + 11 +
                                kNotOffered.size() + std::string_view(": at most ").size() + kDecimalDigits +
                                kLineEnd.size();
// The longest line is 63 characters plus kDecimalDigits, so seven fit in 640 while kDecimalDigits
// is at most 28. An eighth setting has to raise the factor.
static_assert(7 * kLongestLine <= kCheckReportCapacity);

// Judges print quality and Y resolution as one setting, because the driver lists them in pairs,
// and so writes at most one line.
void CheckResolution(const MarkedSettings& given, const MarkedSettings& defaults, const OfferedSettings& offered,
                     TextSink<char>& out) {
  // Negative qualities (draft to high) are generic levels each driver maps to one of its own.
  if (!(given.fields & kDmPrintQuality) || given.printQuality <= 0) return;
  // An unmarked or non-positive Y is ignored, and X alone then decides.
  const bool withY = (given.fields & kDmYResolution) && given.yResolution > 0;
  if (given.printQuality == defaults.printQuality && (!withY || given.yResolution == defaults.yResolution)) return;
  // Pair i sits at 2i and 2i + 1. With the list 300, 300, 600, 1200, a request for 600 x 600
  // matches neither pair and is reported, while 600 without Y matches the second.
  for (size_t i = 0; i < offered.resolutionCount; ++i) {
    const int32_t x = offered.resolutions[2 * i], y = offered.resolutions[2 * i + 1];
    if (x == given.printQuality && (!withY || y == given.yResolution)) return;
  }
  Begin(out, "resolution", given.printQuality);
  if (withY) {
    out.Append(" x ");
    AppendDecimal(out, given.yResolution);
  }
  out.Append(kNotOffered);
  out.Append(kLineEnd);
}

}  // namespace

// The division drops an incomplete last slot: 50 units in 24-unit slots make two slots, so index 2
// gives an empty name. The view points into list and lives no longer than it.
std::u16string_view SlotName(const char16_t* list, size_t units, size_t slotUnits, size_t index) {
  if (!list || slotUnits == 0 || index >= units / slotUnits) return {};
  const char16_t* slot = list + index * slotUnits;
  return {slot, static_cast<size_t>(std::find(slot, slot + slotUnits, u'\0') - slot)};
}

MarkedSettings ReadMarkedSettings(const uint8_t* record, size_t available) {
  if (!record || available < kWideLengthEnd) return {};
  uint8_t fixed[kWideDevModeSize] = {};
  // The record's own size caps the copy as well: with 300 bytes available and a size of 200, only
  // 200 count, and the rest of the buffer stays zero.
  const size_t readable = std::min<size_t>(available, ReadRecordU16(record, available, kWideSizeAt));
  CopyAvailable(fixed, record, readable, 0, sizeof fixed);
  MarkedSettings s;
  s.fields = static_cast<uint32_t>(Field(fixed, "Fields"));
  s.paper = Field(fixed, "PaperSize");
  s.bin = Field(fixed, "DefaultSource");
  s.duplex = Field(fixed, "Duplex");
  s.color = Field(fixed, "Color");
  s.copies = Field(fixed, "Copies");
  s.printQuality = Field(fixed, "PrintQuality");
  s.yResolution = Field(fixed, "YResolution");
  s.mediaType = static_cast<uint32_t>(Field(fixed, "MediaType"));
  return s;
}

// Entries are widened without a sign, so a negative id matches none of them.
bool OfferedIds::Has(int64_t id) const {
  const auto* bytes = static_cast<const uint8_t*>(ids);
  for (size_t i = 0; i < count; ++i) {
    // Starts at zero because a WORD entry fills just the lower two bytes. Copying also spares the
    // list any alignment demand.
    uint32_t entry = 0;
    std::memcpy(&entry, bytes + i * idSize, idSize == 2 ? 2 : 4);  // little-endian, as Windows lists them
    if (entry == id) return true;
  }
  return false;
}

CheckReport UnofferedSettings(const MarkedSettings& given, const MarkedSettings& defaults,
                              const OfferedSettings& offered) {
  return WriteFixed<kCheckReportCapacity>([&](TextSink<char>& out) {
    // The field bit decides whether a value means anything at all; the default is compared next,
    // so a driver that omits its own default from a list causes no line.
    auto marked = [&](uint32_t bit, auto value, auto defaultValue) {
      return (given.fields & bit) && value != defaultValue;
    };
    // Paper 0 asks for the custom size in dmPaperLength and dmPaperWidth: no list names it.
    if (marked(kDmPaperSize, given.paper, defaults.paper) && given.paper != 0 && !offered.papers.Has(given.paper))
      Unoffered(out, "paper", given.paper);
    if (marked(kDmDefaultSource, given.bin, defaults.bin) && !offered.bins.Has(given.bin)) Unoffered(out, "bin", given.bin);
    // Simplex passes without duplex support, while a value other than 1, 2 or 3 is reported even
    // for a printer that has it.
    if (marked(kDmDuplex, given.duplex, defaults.duplex) && given.duplex != kSimplex &&
        !(offered.duplex && (given.duplex == kDuplexVertical || given.duplex == kDuplexHorizontal)))
      Unoffered(out, "duplex", given.duplex);
    if (marked(kDmColor, given.color, defaults.color) && given.color != kMonochrome &&
        !(offered.color && given.color == kColour))
      Unoffered(out, "colour", given.color);
    // With maxCopies 0 the limit becomes 1, so a request for 2 copies reads "copies 2 is not
    // offered: at most 1". Counts below 1 are reported as well.
    const int64_t maxCopies = std::max<int64_t>(offered.maxCopies, 1);
    if (marked(kDmCopies, given.copies, defaults.copies) && (given.copies < 1 || given.copies > maxCopies)) {
      Begin(out, "copies", given.copies);
      out.Append(kNotOffered);
      out.Append(": at most ");
      AppendDecimal(out, maxCopies);
      out.Append(kLineEnd);
    }
    CheckResolution(given, defaults, offered, out);
    if (marked(kDmMediaType, given.mediaType, defaults.mediaType) && !offered.mediaTypes.Has(given.mediaType))
      Unoffered(out, "media type", given.mediaType);
  });
}
