// The diagnostic log: lines on the Windows debugger output. Free of windows.h.
// The log never looks at DebugEnabled; callers of trace lines test it first.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/host_types.h"

extern const char* const DebugLogPrefix;

// MinGW formats with its own C99 printf; clang (the native sanitizer build) knows only printf.
#if defined(__clang__)
#define ZRQ_LOG_FORMAT printf
#else
#define ZRQ_LOG_FORMAT gnu_printf
#endif

// One line, printf-formatted into a 4096-byte buffer: at most 4095 characters.
void DebugLog(const char* format, ...) __attribute__((format(ZRQ_LOG_FORMAT, 1, 2)));

// "%s%s" followed by the conversion once per value: the first after a space, the others after ", ".
void BuildTypedLogFormat(char* format, size_t size, const char* conversion, size_t count);

template <typename T, typename... V>
void DebugLogTyped(const char* conversion, const char* message, V... values) {
  static_assert(sizeof...(V) >= 1 && sizeof...(V) <= 10, "a typed line takes 1 to 10 values");
  char format[64];
  BuildTypedLogFormat(format, sizeof format, conversion, sizeof...(V));
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  DebugLog(format, DebugLogPrefix, message, static_cast<T>(values)...);
#pragma GCC diagnostic pop
}

// The typed lines: prefix, message, and the values of one type.
inline void DebugLogMessage(const char* message) { DebugLog("%s%s", DebugLogPrefix, message); }
template <typename... V>
void DebugLogTexts(const char* message, V... v) { DebugLogTyped<const char*>("%s", message, v...); }
template <typename... V>
void DebugLogInts(const char* message, V... v) { DebugLogTyped<int32_t>("%d", message, v...); }
template <typename... V>
void DebugLogUInts(const char* message, V... v) { DebugLogTyped<uint32_t>("%u", message, v...); }
template <typename... V>
void DebugLogInt64s(const char* message, V... v) { DebugLogTyped<long long>("%lld", message, v...); }
template <typename... V>
void DebugLogPointers(const char* message, V... v) { DebugLogTyped<const void*>("%p", message, v...); }

// Hands one finished line to the debugger output (the platform's half of the log).
void WriteDebuggerLine(const char* line);

struct PropertyDefinition;
// The hidden shared Boolean "Debugging" that switches trace lines on and off.
extern PropertyDefinition DebuggingProperty;
HostBoolean DebuggingGetter(HostObject self, int32_t param);
void DebuggingSetter(HostObject self, int32_t param, HostBoolean value);
