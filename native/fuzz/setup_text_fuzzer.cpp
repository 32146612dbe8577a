// The setup string reader and replacer on any text a program hands over: the record found lies
// within the text, both writing passes agree, and a written text reads back its own record.
#include <cstdint>
#include <optional>
#include <string>

#include "../../tests/support/setup_text_passes.h"
#include "devmode/setup_text.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const ExactCopy text(data, size);
  const std::string_view view = text.View();
  const auto found = FindSetupRecord(view);
  if (found) {
    Check(found->size > 0, "a record of no size");
    Check(Within(found->bytes, view), "the record lies outside the text");
  }
  // The found bytes as the record to embed, and the text's head as the device name.
  const std::string_view record = found ? found->bytes.substr(0, 600) : view.substr(0, 300);
  const std::string_view name = view.substr(0, std::min<size_t>(view.size(), 40));
  const auto replaced = ReplacedSetupText(view, record, name);
  Check(replaced != "(the passes differ)", "the replacing passes differ");
  if (replaced) {
    // The reader finds a new record of some bytes unless the kept lines before it hold a record
    // key or a zero byte of their own (the reader searches from the start, up to the first zero).
    const std::string_view kept = std::string_view(*replaced).substr(0, replaced->find("DevModeStructureSizePS="));
    const auto again = FindSetupRecord(*replaced);
    if (!record.empty() && kept.find("DevModeStructurePS=") == std::string_view::npos &&
        kept.find('\0') == std::string_view::npos)
      Check(again && again->bytes.substr(0, record.size()) == record, "a replaced text loses its record");
  }
  const std::string written = WrittenSetupText(DefaultSetupNumbers(static_cast<int32_t>(size), size % 2), record, name);
  Check(written != "(the passes differ)", "the writing passes differ");
  if (!record.empty()) {
    const auto back = FindSetupRecord(written);
    Check(back && static_cast<size_t>(back->size) == record.size() && back->bytes.substr(0, record.size()) == record,
          "a written text does not read back its record");
  }
  return 0;
}
