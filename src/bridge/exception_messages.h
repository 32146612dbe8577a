// The texts of the exceptions the plug-in raises. Free of windows.h.
#pragma once

#include <cstddef>
#include <cstdint>

// The message of a parameter outside [lower, upperExclusive), cut to fit size.
// A null parameter name reads as "?", a null method name as the empty text.
void FormatParameterOutOfRange(char* out, size_t size, int64_t value, int64_t lower,
                               int64_t upperExclusive, const char* parameter, const char* method);

// "Failed to allocate a memoryblock with <size> bytes in size.", cut to fit size.
void FormatMemoryBlockFailure(char* out, size_t size, int64_t bytes);
