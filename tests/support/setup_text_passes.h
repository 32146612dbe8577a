// A setup text writer's output through its two passes, with the plug-in's own sink.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "devmode/setup_text.h"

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
