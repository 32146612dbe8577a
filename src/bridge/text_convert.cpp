#include "bridge/text_convert.h"

#include <emmintrin.h>

#include "runtime/debug_log.h"
#include "runtime/plugin_state.h"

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

// The sequence of two to four bytes at p or, unchecked and three or four bytes long, the run
// of sequences of its length that starts there. False at a sequence that is not well-formed or, checked, does not fit
// before end; unchecked callers leave at least sixteen bytes before end. Continuation bytes
// are 10xxxxxx; the subtractions take off the marker bits of the lead and continuation bytes; the code point ranges are
// those of the well-formed table (no overlong forms, no surrogates, nothing past U+10FFFF).
template <bool Checked>
[[gnu::always_inline]] inline bool DecodeLong(const uint8_t*& p, const uint8_t* end, char16_t*& o) {
  uint32_t lead = *p;
  switch (lead >> 4) {
    case 0xC:
    case 0xD: {
      if (lead < 0xC2 || (Checked && end - p < 2)) return false;
      const uint32_t b1 = p[1];
      if ((b1 & 0xC0) != 0x80) return false;
      *o++ = static_cast<char16_t>((lead << 6) + b1 - 0x3080);
      p += 2;
      return true;
    }
    case 0xE:
      do {
        if (Checked && end - p < 3) return false;
        const uint32_t b1 = p[1], b2 = p[2];
        if (((b1 | b2 << 8) & 0xC0C0) != 0x8080) return false;
        const uint32_t cp = (lead << 12) + (b1 << 6) + b2 - 0xE2080;
        if (cp < 0x800 || cp - 0xD800 < 0x800) return false;
        p += 3;
        if (cp != 0xFEFF && cp != 0xFFFE) *o++ = static_cast<char16_t>(cp);
      } while (!Checked && end - p >= 16 && ((lead = *p) & 0xF0) == 0xE0);
      return true;
    case 0xF:
      do {
        if (lead > 0xF4 || (Checked && end - p < 4)) return false;
        const uint32_t b1 = p[1], b2 = p[2], b3 = p[3];
        if (((b1 | b2 << 8 | b3 << 16) & 0xC0C0C0) != 0x808080) return false;
        const uint32_t cp = (lead << 18) + (b1 << 12) + (b2 << 6) + b3 - 0x3C82080;
        if (cp - 0x10000 > 0xFFFFF) return false;
        o[0] = static_cast<char16_t>(0xD7C0 + (cp >> 10));
        o[1] = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        o += 2;
        p += 4;
      } while (!Checked && end - p >= 16 && ((lead = *p) & 0xF0) == 0xF0);
      return true;
    default:
      return false;
  }
}

// Widens the sixteen bytes at p into units at o, o no further on than p: the units past the
// ASCII bytes among them are scratch that later steps write over, inside out.
[[gnu::always_inline, gnu::target("sse2")]] inline void Widen(const uint8_t* p, char16_t* o) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm_unpacklo_epi8(v, zero));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 8), _mm_unpackhi_epi8(v, zero));
}

// Bit i set: the byte at p + i is 0x80 or above.
[[gnu::always_inline, gnu::target("sse2")]] inline uint32_t HighBits(const uint8_t* p) {
  return static_cast<uint32_t>(_mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))));
}

// The ASCII bytes at p, up to sixteen; sixteen bytes are left before the end. A lone one is
// taken as it is, the others widened sixteen at a time.
[[gnu::always_inline, gnu::target("sse2")]] inline void TakeASCII(const uint8_t*& p, char16_t*& o) {
  if (p[1] >= 0x80) {
    *o++ = *p++;
    return;
  }
  Widen(p, o);
  const uint32_t high = HighBits(p);
  const int ascii = high ? __builtin_ctz(high) : 16;
  p += ascii;
  o += ascii;
}

[[gnu::always_inline]] inline bool IsPairLead(uint32_t byte) { return byte - 0xC2 < 0x1E; }

// Latin text: ASCII and two-byte letters in a window of 32 bytes, 48 being left before the
// end. The letters are found from the window's mask of high bytes, not byte by byte, so that
// no step waits on the load before it. Gives the bytes taken: all 32, or up to the first high
// byte that is not a letter of this kind with its second byte inside the window, or up to a
// letter that follows another directly and comes before a third (Cyrillic or Greek words,
// which DecodePairs takes faster).
[[gnu::always_inline, gnu::target("sse2")]] inline uint32_t DecodeLatinWindow(const uint8_t* p, char16_t*& o) {
  uint32_t high = HighBits(p) | HighBits(p + 16) << 16;
  uint32_t from = 0;
  while (high) {
    const uint32_t at = static_cast<uint32_t>(__builtin_ctz(high));
    if (at != from) {
      Widen(p + from, o);
      if (at - from > 16) Widen(p + from + 16, o + 16);
      o += at - from;
    } else if (at != 0 && IsPairLead(p[at + 2])) {
      return at;
    }
    const uint32_t lead = p[at], b1 = p[at + 1];
    if (!IsPairLead(lead) || (b1 & 0xC0) != 0x80 || at == 31) return at;
    *o++ = static_cast<char16_t>((lead << 6) + b1 - 0x3080);
    from = at + 2;
    high &= high - 1;
    high &= high - 1;
  }
  Widen(p + from, o);
  if (from < 16) Widen(p + from + 16, o + 16);
  o += 32 - from;
  return 32;
}

// Cyrillic and Greek text: two-byte letters, at most one plain byte between them, in steps of
// a fixed two bytes. Starts at a lead byte, at least sixteen bytes before the end, and ends
// before a longer run of plain bytes, another kind of sequence, or the last sixteen bytes.
// False at a fault.
[[gnu::always_inline]] inline bool DecodePairs(const uint8_t*& p, const uint8_t* last, char16_t*& o) {
  uint32_t lead = *p;
  for (;;) {
    const uint32_t b1 = p[1];
    if ((b1 & 0xC0) != 0x80) return false;
    *o++ = static_cast<char16_t>((lead << 6) + b1 - 0x3080);
    p += 2;
    if (p > last) return true;
    lead = *p;
    if (lead < 0x80) {
      if (p[1] < 0x80) return true;
      *o++ = static_cast<char16_t>(lead);
      if (++p > last) return true;
      lead = *p;
    }
    if (!IsPairLead(lead)) return true;
  }
}

}  // namespace

// SSE2 for the sixteen-byte steps: every processor that runs a current 32-bit Windows has it.
// Plain bytes in front of more plain bytes and two-byte letters go through the windows; runs
// of longer sequences, Cyrillic words and the last 48 bytes through the steps of their kind.
[[gnu::target("sse2")]] int32_t UTF8ToUTF16(const void* bytes, int32_t count, char16_t* out) {
  if (count <= 0) {
    *out = 0;
    return 0;
  }
  const uint8_t* const start = static_cast<const uint8_t*>(bytes);
  const uint8_t* const end = start + count;
  const uint8_t* p = start;
  char16_t* o = out;
  if (count >= 16) {
    const uint8_t* const last = end - 16;
    while (p <= last) {
      const uint32_t lead = *p;
      if (lead < 0x80 && (p[1] >= 0x80 || end - p < 48)) {
        // A plain byte alone (a space between words of another script), or plain bytes in the
        // last 48.
        TakeASCII(p, o);
        continue;
      }
      if (lead < 0xE0 && end - p >= 48) {
        const uint32_t taken = DecodeLatinWindow(p, o);
        p += taken;
        if (taken == 32) continue;
      }
      if (IsPairLead(*p) ? !DecodePairs(p, last, o) : !DecodeLong<false>(p, end, o)) goto stop;
    }
  }
  while (p < end) {
    if (*p < 0x80) {
      *o++ = *p++;
    } else if (!DecodeLong<true>(p, end, o)) {
      goto stop;
    }
  }
  *o = 0;
  return static_cast<int32_t>(o - out);

stop:
  if (DebugEnabled) DebugLogInts("Illegal UTF-8 sequence!", static_cast<int32_t>(p - start));
  *o = 0;
  return static_cast<int32_t>(o - out);
}
