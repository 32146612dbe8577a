/*
 * Turns UTF-8 into UTF-16 units through iconv, and UTF-16 units into code points by hand;
 * ill-formed input raises no error in either.
 */
#include "reference_decoder.h"

#include <iconv.h>

#include <cstring>
#include <stdexcept>

ReferenceUTF8 DecodeUTF8(const std::string& bytes) {
  iconv_t cd = iconv_open("UTF-16LE", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv has no UTF-8 to UTF-16");
  std::vector<char> in(bytes.begin(), bytes.end());
  // A UTF-8 byte yields at most one two-byte unit, so iconv never stops for lack of room.
  std::vector<char> out(bytes.size() * 2 + 16);
  char* inp = in.data();
  char* outp = out.data();
  size_t inLeft = in.size(), outLeft = out.size();
  iconv(cd, &inp, &inLeft, &outp, &outLeft);
  iconv_close(cd);
  ReferenceUTF8 decoded{{}, bytes.size() - inLeft};
  for (char* p = out.data(); p < outp; p += 2) {
    char16_t unit;
    std::memcpy(&unit, p, 2);
    // Marks are dropped anywhere in the text, not just at its start.
    if (unit != 0xFEFF && unit != 0xFFFE) decoded.units.push_back(unit);
  }
  return decoded;
}

std::vector<uint32_t> DecodeUTF16(const std::u16string& units) {
  std::vector<uint32_t> codePoints;
  for (size_t i = 0; i < units.size(); ++i) {
    const uint32_t u = units[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
      // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
      codePoints.push_back(0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00u));
      ++i;
    } else {
      codePoints.push_back(u);
    }
  }
  return codePoints;
}
