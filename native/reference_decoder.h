// Decoders to hold the plug-in's converters against: glibc's iconv for UTF-8, and a reading
// of UTF-16 back into code points.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct ReferenceUTF8 {
  std::u16string units;  // U+FEFF and U+FFFE left out
  size_t consumed;       // bytes before the first ill-formed or cut-off sequence
};

// iconv stops at the first ill-formed or incomplete sequence.
ReferenceUTF8 DecodeUTF8(const std::string& bytes);

// The code points of UTF-16 units; a unit that pairs with no other is taken as it is.
std::vector<uint32_t> DecodeUTF16(const std::u16string& units);
