/*
 * Picks the host class and wording for a native exception and formats the message texts.
 * Classification returns string literals, so its result needs no release, and the formatters write
 * into the caller's buffer. That buffer needs a size of at least 1 for the text to end in a zero.
 */
#include "bridge/exception_messages.h"

#include <cstdio>
#include <new>
#include <stdexcept>
#include <typeinfo>

NativeExceptionReport ClassifyNativeException(const std::exception& e) {
  // Tested in this order: a type derived from several takes the first row it matches.
  if (dynamic_cast<const std::bad_alloc*>(&e)) return {"OutOfMemoryException", "Failed to allocate memory"};
  // These two share no base below std::exception, so each needs its own cast.
  if (dynamic_cast<const std::range_error*>(&e) || dynamic_cast<const std::out_of_range*>(&e))
    return {"OutOfBoundsException", "C++ reports range error"};
  if (dynamic_cast<const std::overflow_error*>(&e)) return {"OutOfBoundsException", "C++ reports overflow error"};
  if (dynamic_cast<const std::underflow_error*>(&e))
    return {"OutOfBoundsException", "C++ reports underflow error"};
  if (dynamic_cast<const std::bad_cast*>(&e)) return {"IllegalCastException", "C++ Illegal Cast Exception"};
  // Whatever matched no row ends here, for example std::runtime_error or std::invalid_argument.
  return {"RuntimeException", "C++ Exception"};
}

void FormatNativeExceptionMessage(char* out, size_t size, const char* baseText, const char* ownText) {
  if (!ownText || !*ownText)
    std::snprintf(out, size, "%s.", baseText);
  else
    std::snprintf(out, size, "%s: %s", baseText, ownText);
}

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
