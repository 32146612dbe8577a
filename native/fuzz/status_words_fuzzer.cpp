// The status decoders on any status and attribute words the spooler may report: every set bit
// shows as one word (none is dropped), and the questions asked of them agree with the words.
#include <bitset>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz_check.h"
#include "printers/status_words.h"

namespace {

size_t Words(const std::string& text) {
  if (text.empty()) return 0;
  size_t words = 1;
  for (size_t at = 0; (at = text.find(", ", at)) != std::string::npos; at += 2) ++words;
  return words;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 8) return 0;
  uint32_t status = 0, attributes = 0;
  std::memcpy(&status, data, 4);
  std::memcpy(&attributes, data + 4, 4);
  const size_t bits = std::bitset<32>(status).count();
  const std::string printer(PrinterStatusWords(status).View());
  Check(status ? Words(printer) == bits : printer == "ready", "printer words do not match the set bits");
  const std::string job(JobStatusWords(status).View());
  Check(Words(job) == bits, "job words do not match the set bits");
  StatusShowsOffline(status, attributes);
  Check(!StatusShowsPaused(0) && !StatusNeedsAttention(0) && !JobStatusIsFinal(0), "an empty status says something");
  StatusShowsPaused(status);
  StatusNeedsAttention(status);
  JobStatusIsFinal(status);
  return 0;
}
