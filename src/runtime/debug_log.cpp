/*
 * Formats log lines in a stack buffer for WriteDebuggerLine, and builds the formats of the typed
 * lines.
 */
#include "runtime/debug_log.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

const char* const DebugLogPrefix = "ZRQ Debug: ";

void DebugLog(const char* format, ...) {
  char line[4096];
  std::memset(line, 0, sizeof line);
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  WriteDebuggerLine(line);
}

void BuildTypedLogFormat(char* format, size_t size, const char* conversion, size_t count) {
  size_t used = static_cast<size_t>(std::snprintf(format, size, "%%s%%s"));
  // snprintf returns the untruncated length, so used can pass size; the loop test then stops
  // before size - used wraps.
  for (size_t i = 0; i < count && used < size; ++i)
    used += static_cast<size_t>(
        std::snprintf(format + used, size - used, "%s%s", i == 0 ? " " : ", ", conversion));
}
