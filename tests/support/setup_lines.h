// The lines of a setup text as the host's printing expects them, for comparing byte for byte.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "devmode/setup_text.h"

// Lines 1 to 14 of the short form: two resolutions of the host and four equal margins.
inline std::string SetupLines(std::string_view resolution, int margin) {
  std::string m = std::to_string(margin);
  return "DoNotAlterThis=SetupString.2\r\n"
         "ActualHorizontalResolution=" + std::string(resolution) + "\r\n"
         "ActualVerticalResolution=" + std::string(resolution) + "\r\n"
         "MaxHorizontalResolution=72\r\n"
         "MaxVerticalResolution=72\r\n"
         "MarginLeft=" + m + "\r\nMarginRight=" + m + "\r\nMarginTop=" + m +
         "\r\nMarginBottom=" + m + "\r\n"
         "MinMarginLeft=0\r\nMinMarginRight=0\r\nMinMarginTop=0\r\nMinMarginBottom=0\r\n"
         "PageSetupFlags=8\r\n";
}

// Lines 15 to 18: the embedded record and the device name.
inline std::string SetupRecordLines(std::string_view record, std::string_view name) {
  return "DevModeStructureSizePS=" + std::to_string(record.size()) + "\r\n" +
         "DevModeStructurePS=" + std::string(record) + "\r\n" + "DriverName=winspool\r\n" +
         "DeviceName=" + std::string(name) + "\r\n";
}

// What a setup text writer gives through its two passes (count, then fill); nullopt when it
// writes nothing. The second pass must fill exactly the bytes the first one counted.
template <typename Write>
std::optional<std::string> TwoPassText(Write write) {
  SetupTextSink count;
  if (!write(count)) return std::nullopt;
  std::string text(count.Length(), '\0');
  SetupTextSink fill(text.data(), text.size());
  write(fill);
  if (fill.Length() != count.Length()) return "(the passes differ)";
  return text;
}

inline std::string WrittenSetupText(const SetupNumbers& numbers, std::string_view record,
                                    std::string_view name) {
  return *TwoPassText([&](SetupTextSink& out) {
    WriteSetupText(out, numbers, record, name);
    return true;
  });
}

inline std::optional<std::string> ReplacedSetupText(std::string_view text, std::string_view record,
                                                    std::string_view name) {
  return TwoPassText([&](SetupTextSink& out) { return ReplaceSetupRecord(out, text, record, name); });
}
