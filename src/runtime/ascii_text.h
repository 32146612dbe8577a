// Text comparisons on plain ASCII. Free of windows.h.
#pragma once

// Equal when the texts differ at most in the case of ASCII letters.
bool EqualsIgnoringAsciiCase(const char* a, const char* b);
