#include "runtime/debug_log.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "runtime/definitions.h"
#include "runtime/plugin_state.h"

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
  for (size_t i = 0; i < count && used < size; ++i)
    used += static_cast<size_t>(
        std::snprintf(format + used, size - used, "%s%s", i == 0 ? " " : ", ", conversion));
}

HostBoolean DebuggingGetter(HostObject, int32_t) { return DebugEnabled ? 1 : 0; }

void DebuggingSetter(HostObject, int32_t, HostBoolean value) { DebugEnabled = value != 0; }

namespace {
AttributeDefinition debuggingAttributes[] = {{"Hidden", ""}};
}

PropertyDefinition DebuggingProperty = {
    .group = nullptr,
    .name = "Debugging",
    .type = "Boolean",
    .flags = 0x26,
    .getter = reinterpret_cast<void*>(&DebuggingGetter),
    .setter = reinterpret_cast<void*>(&DebuggingSetter),
    .param = 0,
    .editor = nullptr,
    .enumCount = 0,
    .enums = nullptr,
    .attributeCount = 1,
    .attributes = debuggingAttributes,
};
