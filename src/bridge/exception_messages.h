// The texts of the exceptions the plug-in raises. Free of windows.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>

// The host class and message for a standard-library exception that escaped native code.
struct NativeExceptionReport {
  const char* hostClass;
  const char* baseText;
};
NativeExceptionReport ClassifyNativeException(const std::exception& exception);

// "<base text>." or "<base text>: <the exception's own text>", cut to fit size.
void FormatNativeExceptionMessage(char* out, size_t size, const char* baseText, const char* ownText);

// The message of a parameter outside [lower, upperExclusive), cut to fit size.
// A null parameter name reads as "?", a null method name as the empty text.
void FormatParameterOutOfRange(char* out, size_t size, int64_t value, int64_t lower,
                               int64_t upperExclusive, const char* parameter, const char* method);

// "Failed to allocate a memoryblock with <size> bytes in size.", cut to fit size.
void FormatMemoryBlockFailure(char* out, size_t size, int64_t bytes);
