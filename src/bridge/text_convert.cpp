#include "bridge/text_convert.h"

#include <cstring>

#include "runtime/debug_log.h"
#include "runtime/plugin_state.h"

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the converters widen bytes in place");

bool IsPlainASCII(const void* bytes, int64_t count) {
  auto* p = static_cast<const uint8_t*>(bytes);
  for (int64_t i = 0; i < count; ++i)
    if (p[i] >= 0x80) return false;
  return true;
}

int32_t UTF32ToUTF16(const uint32_t* codePoints, int32_t n, char16_t* out) {
  char16_t* o = out;
  for (int32_t i = 0; i < n; ++i) {
    uint32_t cp = codePoints[i];
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    if (cp < 0x10000) {
      *o++ = static_cast<char16_t>(cp);
    } else if (cp > 0x10FFFF) {
      *o++ = 0xFFFD;
    } else {
      *o++ = static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
      *o++ = static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
    }
  }
  *o = 0;
  return static_cast<int32_t>(o - out);
}

namespace {

constexpr uint32_t kHighBits = 0x80808080u;

bool IsContinuation(uint8_t b) { return (b & 0xC0) == 0x80; }

// Four ASCII bytes of one little-endian word become four units.
void Widen4(uint32_t w, char16_t* o) {
  uint32_t units[2] = {(w & 0xFFu) | ((w & 0xFF00u) << 8), ((w >> 16) & 0xFFu) | ((w >> 8) & 0xFF0000u)};
  std::memcpy(o, units, sizeof units);
}

}  // namespace

int32_t UTF8ToUTF16(const void* bytes, int32_t count, char16_t* out) {
  if (count <= 0) {
    *out = 0;
    return 0;
  }
  const uint8_t* const start = static_cast<const uint8_t*>(bytes);
  const uint8_t* const end = start + count;
  const uint8_t* p = start;
  char16_t* o = out;
  while (p < end) {
    // Sixteen ASCII bytes per step; when a step finds a high bit, the next sixteen
    // bytes go through the decoder below before the next try.
    if (end - p >= 16) {
      uint32_t w[4];
      std::memcpy(w, p, sizeof w);
      if (((w[0] | w[1] | w[2] | w[3]) & kHighBits) == 0) {
        Widen4(w[0], o);
        Widen4(w[1], o + 4);
        Widen4(w[2], o + 8);
        Widen4(w[3], o + 12);
        p += 16;
        o += 16;
        continue;
      }
    }
    const uint8_t* const stretchEnd = end - p > 16 ? p + 16 : end;
    while (p < stretchEnd) {
      const uint8_t lead = *p;
      if (lead < 0x80) {
        *o++ = lead;
        ++p;
        continue;
      }
      const ptrdiff_t left = end - p;
      uint32_t cp;
      if (lead >= 0xC2 && lead <= 0xDF) {
        if (left < 2 || !IsContinuation(p[1])) goto stop;
        cp = (uint32_t(lead & 0x1F) << 6) | (p[1] & 0x3F);
        p += 2;
      } else if (lead >= 0xE0 && lead <= 0xEF) {
        if (left < 3) goto stop;
        const uint8_t low = lead == 0xE0 ? 0xA0 : 0x80, high = lead == 0xED ? 0x9F : 0xBF;
        if (p[1] < low || p[1] > high || !IsContinuation(p[2])) goto stop;
        cp = (uint32_t(lead & 0x0F) << 12) | (uint32_t(p[1] & 0x3F) << 6) | (p[2] & 0x3F);
        p += 3;
        if (cp == 0xFEFF || cp == 0xFFFE) continue;
      } else if (lead >= 0xF0 && lead <= 0xF4) {
        if (left < 4) goto stop;
        const uint8_t low = lead == 0xF0 ? 0x90 : 0x80, high = lead == 0xF4 ? 0x8F : 0xBF;
        if (p[1] < low || p[1] > high || !IsContinuation(p[2]) || !IsContinuation(p[3])) goto stop;
        cp = (uint32_t(lead & 0x07) << 18) | (uint32_t(p[1] & 0x3F) << 12) |
             (uint32_t(p[2] & 0x3F) << 6) | (p[3] & 0x3F);
        p += 4;
        *o++ = static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
        *o++ = static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
        continue;
      } else {
        // A continuation byte, an overlong lead (0xC0, 0xC1) or a lead beyond U+10FFFF.
        goto stop;
      }
      *o++ = static_cast<char16_t>(cp);
    }
  }
  *o = 0;
  return static_cast<int32_t>(o - out);

stop:
  if (DebugEnabled) DebugLogInts("Illegal UTF-8 sequence!", static_cast<int32_t>(p - start));
  *o = 0;
  return static_cast<int32_t>(o - out);
}
