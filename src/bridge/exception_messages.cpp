#include "bridge/exception_messages.h"

#include <cstdio>

void FormatParameterOutOfRange(char* out, size_t size, int64_t value, int64_t lower,
                               int64_t upperExclusive, const char* parameter, const char* method) {
  // Passing a null pointer to %s is undefined, so both names are replaced before formatting.
  if (!parameter) parameter = "?";
  if (!method) method = "";
  // The last allowed value, without overflow at the bottom of the range.
  const long long last = static_cast<long long>(static_cast<uint64_t>(upperExclusive) - 1);
  // With lower 0, upperExclusive 10 and value 12 the text says "too big", "Range is 0 to 9" and
  // "value is 12".
  std::snprintf(out, size, "The parameter %s %s%s is too %s. Range is %lld to %lld, but value is %lld.",
                parameter, *method ? "to method " : "", method, value < lower ? "small" : "big",
                static_cast<long long>(lower), last, static_cast<long long>(value));
}

void FormatMemoryBlockFailure(char* out, size_t size, int64_t bytes) {
  std::snprintf(out, size, "Failed to allocate a memoryblock with %lld bytes in size.",
                static_cast<long long>(bytes));
}
