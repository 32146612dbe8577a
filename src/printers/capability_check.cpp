#include "printers/capability_check.h"

#include <algorithm>
#include <cstring>

#include "devmode/devmode_layout.h"

namespace {

// The dmFields bits the check reads, as the layout names them.
constexpr uint32_t kPaperSize = kDmPaperSize, kCopies = kDmCopies, kDefaultSource = kDmDefaultSource,
                   kPrintQuality = kDmPrintQuality, kColor = kDmColor, kDuplex = kDmDuplex,
                   kYResolution = kDmYResolution, kMediaType = kDmMediaType;
// Values every printer takes: simplex, monochrome.
constexpr int32_t kSimplex = 1, kDuplexVertical = 2, kDuplexHorizontal = 3, kMonochrome = 1, kColour = 2;

int32_t Field(const uint8_t* record, const char* name) {
  for (const DevModeIntegerField& f : kDevModeIntegerFields)
    if (std::strcmp(f.name, name) == 0) return ReadDevModeField(record, f);
  return 0;
}

template <typename T, typename V>
bool Listed(const std::vector<T>& list, V value) {
  return std::find(list.begin(), list.end(), static_cast<T>(value)) != list.end();
}

class Report {
 public:
  void Add(const std::string& setting, const std::string& value, const std::string& note = "") {
    text_ += setting + " " + value + " is not offered" + note + "\r\n";
  }
  std::string Text() { return std::move(text_); }

 private:
  std::string text_;
};

void CheckResolution(const MarkedSettings& given, const MarkedSettings& defaults, const OfferedSettings& offered,
                     Report& report) {
  // Negative qualities (draft to high) are generic levels each driver maps to one of its own.
  if (!(given.fields & kPrintQuality) || given.printQuality <= 0) return;
  const bool withY = (given.fields & kYResolution) && given.yResolution > 0;
  if (given.printQuality == defaults.printQuality && (!withY || given.yResolution == defaults.yResolution)) return;
  for (const Resolution& r : offered.resolutions)
    if (r.x == given.printQuality && (!withY || r.y == given.yResolution)) return;
  report.Add("resolution", std::to_string(given.printQuality) + (withY ? " x " + std::to_string(given.yResolution) : ""));
}

}  // namespace

std::u16string_view SlotName(const char16_t* list, size_t units, size_t slotUnits, size_t index) {
  if (!list || slotUnits == 0 || index >= units / slotUnits) return {};
  const char16_t* slot = list + index * slotUnits;
  return {slot, static_cast<size_t>(std::find(slot, slot + slotUnits, u'\0') - slot)};
}

MarkedSettings ReadMarkedSettings(const uint8_t* record, size_t available) {
  if (!record || available < kWideLengthEnd) return {};
  uint8_t fixed[kWideDevModeSize] = {};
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

std::string UnofferedSettings(const MarkedSettings& given, const MarkedSettings& defaults,
                              const OfferedSettings& offered) {
  Report report;
  auto marked = [&](uint32_t bit, auto value, auto defaultValue) {
    return (given.fields & bit) && value != defaultValue;
  };
  // Paper 0 asks for the custom size in dmPaperLength and dmPaperWidth: no list names it.
  if (marked(kPaperSize, given.paper, defaults.paper) && given.paper != 0 && !Listed(offered.papers, given.paper))
    report.Add("paper", std::to_string(given.paper));
  if (marked(kDefaultSource, given.bin, defaults.bin) && !Listed(offered.bins, given.bin))
    report.Add("bin", std::to_string(given.bin));
  if (marked(kDuplex, given.duplex, defaults.duplex) && given.duplex != kSimplex &&
      !(offered.duplex && (given.duplex == kDuplexVertical || given.duplex == kDuplexHorizontal)))
    report.Add("duplex", std::to_string(given.duplex));
  if (marked(kColor, given.color, defaults.color) && given.color != kMonochrome &&
      !(offered.color && given.color == kColour))
    report.Add("colour", std::to_string(given.color));
  const int64_t maxCopies = std::max<int64_t>(offered.maxCopies, 1);
  if (marked(kCopies, given.copies, defaults.copies) && (given.copies < 1 || given.copies > maxCopies))
    report.Add("copies", std::to_string(given.copies), ": at most " + std::to_string(maxCopies));
  CheckResolution(given, defaults, offered, report);
  if (marked(kMediaType, given.mediaType, defaults.mediaType) && !Listed(offered.mediaTypes, given.mediaType))
    report.Add("media type", std::to_string(given.mediaType));
  return report.Text();
}
