#include "devmode/setup_text.h"

#include <algorithm>
#include <climits>
#include <utility>

namespace {

constexpr std::string_view kLineEnd = "\r\n";
// Neither this key nor the record key contains the other, so a search for one cannot stop at the
// other.
constexpr std::string_view kSizeKey = "DevModeStructureSizePS=";
constexpr std::string_view kRecordKey = "DevModeStructurePS=";
constexpr std::string_view kDriverLine = "DriverName=winspool";
constexpr std::string_view kDeviceKey = "DeviceName=";
constexpr std::string_view kOutputKey = "OutputName=";

// The part of text that is searched: up to its first zero byte.
std::string_view Searchable(std::string_view text) { return text.substr(0, text.find('\0')); }

// The text from at on, at most its end: substr would check that by throwing, and the layers are
// built without exceptions. Every caller's position is a find's result or inside the text.
std::string_view From(std::string_view text, size_t at) {
  text.remove_prefix(at < text.size() ? at : text.size());
  return text;
}

void AppendLine(SetupTextSink& out, std::string_view key, int32_t value) {
  out.Append(key);
  AppendDecimal(out, value);
  out.Append(kLineEnd);
}

// The default empty value lets a complete line such as kDriverLine be passed as the key alone.
void AppendLine(SetupTextSink& out, std::string_view key, std::string_view value = {}) {
  out.Append(key);
  out.Append(value);
  out.Append(kLineEnd);
}

// Lines 15 to 18.
void AppendRecordLines(SetupTextSink& out, std::string_view record, std::string_view deviceName) {
  // The cast picks the overload that writes a decimal number. The number must equal the bytes
  // written on the next line, because ReplaceSetupRecord uses it to step over them.
  AppendLine(out, kSizeKey, static_cast<int32_t>(record.size()));
  AppendLine(out, kRecordKey, record);
  AppendLine(out, kDriverLine);
  AppendLine(out, kDeviceKey, deviceName);
}

// Lines 2 to 14.
constexpr std::pair<std::string_view, int32_t SetupNumbers::*> kNumberLines[] = {
    {"ActualHorizontalResolution=", &SetupNumbers::actualHorizontalResolution},
    {"ActualVerticalResolution=", &SetupNumbers::actualVerticalResolution},
    {"MaxHorizontalResolution=", &SetupNumbers::maxHorizontalResolution},
    {"MaxVerticalResolution=", &SetupNumbers::maxVerticalResolution},
    {"MarginLeft=", &SetupNumbers::marginLeft},
    {"MarginRight=", &SetupNumbers::marginRight},
    {"MarginTop=", &SetupNumbers::marginTop},
    {"MarginBottom=", &SetupNumbers::marginBottom},
    {"MinMarginLeft=", &SetupNumbers::minMarginLeft},
    {"MinMarginRight=", &SetupNumbers::minMarginRight},
    {"MinMarginTop=", &SetupNumbers::minMarginTop},
    {"MinMarginBottom=", &SetupNumbers::minMarginBottom},
    {"PageSetupFlags=", &SetupNumbers::pageSetupFlags},
};

bool IsScanSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// As "%d" scans: white space skipped, an optional sign, decimal digits; 0 when there are none.
// Values beyond 32 bits are held at the nearest end of the range.
int32_t ScanDecimal(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && IsScanSpace(text[i])) ++i;
  bool negative = i < text.size() && text[i] == '-';
  // Only one sign is skipped, so "--5" has no digits at this point and gives 0.
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  int64_t value = 0;
  // The cap of 2147483648 keeps long digit strings from overflowing, yet is one above INT32_MAX so
  // that "-2147483648" keeps its value. "9999999999" stops at the cap, and the clamp below makes
  // it 2147483647.
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    value = std::min<int64_t>(value * 10 + (text[i] - '0'), int64_t{INT32_MAX} + 1);
  if (negative) value = -value;
  return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

struct Located {
  // Both offsets also hold in the full text, since the searched part is a prefix of it.
  size_t sizeKeyAt;
  int32_t size;
  size_t recordAt;  // behind the record key
};

// The record key is searched from the start, or from behind the size key.
std::optional<Located> Locate(std::string_view text, bool recordKeyBehindSizeKey) {
  std::string_view searchable = Searchable(text);
  size_t sizeKeyAt = searchable.find(kSizeKey);
  if (sizeKeyAt == std::string_view::npos) return std::nullopt;
  int32_t size = ScanDecimal(From(searchable, sizeKeyAt + kSizeKey.size()));
  if (size <= 0) return std::nullopt;
  size_t recordKeyAt =
      searchable.find(kRecordKey, recordKeyBehindSizeKey ? sizeKeyAt + kSizeKey.size() : 0);
  if (recordKeyAt == std::string_view::npos) return std::nullopt;
  return Located{sizeKeyAt, size, recordKeyAt + kRecordKey.size()};
}

}  // namespace

bool EmbedsWideDevMode(double hostVersion) { return hostVersion >= 2017.0; }

SetupNumbers DefaultSetupNumbers(int32_t margin, bool wideHost) {
  int32_t actual = wideHost ? 96 : 72;
  // The members not listed keep their defaults. A margin of 2500 on a wide host gives 96, 96, 72,
  // 72, four times 2500, four times 0, and flags 8.
  return {actual, actual, 72, 72, margin, margin, margin, margin};
}

void WriteSetupText(SetupTextSink& out, const SetupNumbers& numbers, std::string_view record,
                    std::string_view deviceName) {
  AppendLine(out, "DoNotAlterThis=SetupString.2");
  for (const auto& [key, number] : kNumberLines) AppendLine(out, key, numbers.*number);
  AppendRecordLines(out, record, deviceName);
}

std::optional<SetupRecord> FindSetupRecord(std::string_view text) {
  auto located = Locate(text, false);
  if (!located) return std::nullopt;
  return SetupRecord{located->size, From(text, located->recordAt)};
}

bool ReplaceSetupRecord(SetupTextSink& out, std::string_view text, std::string_view record,
                        std::string_view deviceName) {
  auto located = Locate(text, true);
  if (!located) return false;
  // A size line that promises more than follows leaves no room for an output line.
  std::string_view output;
  size_t oldRecordEnd = located->recordAt + static_cast<size_t>(located->size);
  if (oldRecordEnd <= text.size()) {
    std::string_view behind = Searchable(From(text, oldRecordEnd));
    if (size_t at = behind.find(kOutputKey); at != std::string_view::npos)
      output = From(behind, at);
  }
  std::string_view before = text.substr(0, located->sizeKeyAt);
  out.Append(before);
  AppendRecordLines(out, record, deviceName);
  out.Append(output);
  return true;
}
