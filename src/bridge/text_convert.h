// The plug-in's own text converters. Free of windows.h.
#pragma once

#include <cstdint>

// True when no byte is 0x80 or above (also for a count of 0).
bool IsPlainASCII(const void* bytes, int64_t count);

// Writes the UTF-16 of n code points and a zero unit; out holds 2 * n + 1 units.
// Surrogate code points are dropped, those above U+10FFFF become U+FFFD.
// Gives the number of units written, the terminator not counted.
int32_t UTF32ToUTF16(const uint32_t* codePoints, int32_t n, char16_t* out);

// Writes the UTF-16 of well-formed UTF-8 and a zero unit; out holds count + 1 units, and
// those behind the terminator may be overwritten. Stops at the first sequence that is
// ill-formed or cut off; U+FEFF and U+FFFE are dropped. Gives the number of units written,
// the terminator not counted.
int32_t UTF8ToUTF16(const void* bytes, int32_t count, char16_t* out);
