/*
 * Turns native 8-bit, UTF-16 and UTF-32 text into new host strings. CString2RB and WString2RB
 * measure terminated text and hand it to TextFromBytes, which chooses the route: wide encodings go
 * to the two REALBuildUnicodeString functions and come out as UTF-8, while 8-bit bytes are kept
 * and only tagged. Hosts before 2013 get UTF-32 by way of UTF-16. Nil stands for both empty and
 * failed, and RecordTexts tells the two apart by looking at the source text.
 */
#include "bridge/string_builders.h"

#include <cstring>
#include <cwchar>

#include "bridge/encodings.h"
#include "bridge/holders.h"
#include "bridge/text_convert.h"
#include "runtime/debug_log.h"
#include "runtime/plugin_state.h"

// WString2RB counts two bytes a unit and passes wchar_t memory on as UTF-16.
static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows text is UTF-16");

namespace {

// A new string with the bytes tagged in the encoding, by the host's means of its version.
HostString BuildTagged(const void* bytes, int32_t count, uint32_t encoding) {
  if (HostVersion >= 2012.0) return REALBuildStringWithEncoding(bytes, count, encoding);
  HostString s = REALBuildString(bytes, count);
  if (s) REALSetStringEncoding(s, encoding);
  return s;
}

// Takes over the caller's reference to tagged; only the converted string goes back.
HostString ToUTF8(HostString tagged) {
  OwnedString source(tagged);
  return REALConvertString(source.Get(), HostEncodingUTF8);
}

}  // namespace

HostString TextFromBytes(const void* bytes, int64_t count, uint32_t encoding) {
  if (!bytes || count <= 0) return nullptr;
  // The count is narrowed to 32 bits below; 0x80000000 would turn negative.
  if (count > 0x7FFFFFFF) {
    if (DebugEnabled) DebugLogMessage("Count too big for TextFromBytes.");
    return nullptr;
  }
  switch (encoding) {
    case HostEncodingUTF16: return REALBuildUnicodeStringUTF16(bytes, count);
    case HostEncodingUTF32: return REALBuildUnicodeStringUTF32(bytes, count);
    case HostEncodingASCII:
    case HostEncodingUTF8: break;
    case HostEncodingMacRoman:
    case HostEncodingISOLatin1:
    case HostEncodingWindowsLatin1:
    case HostEncodingUnknown:
      // Plain ASCII bytes read the same in these encodings, so "abc" is tagged ASCII; a single
      // byte such as 0xE9 keeps the given tag.
      if (IsPlainASCII(bytes, count)) encoding = HostEncodingASCII;
      break;
    default:
      if (DebugEnabled) DebugLogUInts("Unknown encoding in TextFromBytes", encoding);
  }
  return BuildTagged(bytes, static_cast<int32_t>(count), encoding);
}

HostString REALBuildUnicodeStringUTF16(const void* bytes, int64_t count) {
  const int32_t bytes32 = static_cast<int32_t>(count);
  if (HostVersion >= 2012.0) return ToUTF8(REALBuildStringWithEncoding(bytes, bytes32, HostEncodingUTF16));
  HostString t = REALBuildString(bytes, bytes32);
  if (!t) {
    if (DebugEnabled) DebugLogMessage("Out of memory in REALBuildUnicodeStringUTF16.");
    return nullptr;
  }
  REALSetStringEncoding(t, HostEncodingUTF16);
  return ToUTF8(t);
}

HostString REALBuildUnicodeStringUTF32(const void* bytes, int64_t count) {
  if (HostVersion >= 2013.0)
    return ToUTF8(REALBuildStringWithEncoding(bytes, static_cast<int32_t>(count), HostEncodingUTF32));
  // A trailing part of a code point is dropped: 10 bytes give 2 code points.
  const int64_t n = count / 4;
  constexpr int64_t kLocalCodePoints = 200;
  char16_t local[2 * kLocalCodePoints + 1];
  OwnedBlock block;
  char16_t* units = local;
  // Each code point may need two units, plus one for the terminator: 300 code points take 601
  // units, so they go to a block.
  if (n >= kLocalCodePoints) {
    block.Reset(AllocBlock((2 * n + 1) * static_cast<int64_t>(sizeof(char16_t))));
    if (!block) {
      if (DebugEnabled) DebugLogMessage("Out of memory in REALBuildUnicodeStringUTF32.");
      return nullptr;
    }
    units = static_cast<char16_t*>(block.Get());
  }
  // The bytes need not be aligned for 32-bit reads: convert through an aligned copy.
  uint32_t chunk[256];
  int32_t written = 0;
  for (int64_t done = 0; done < n;) {
    const int32_t take = static_cast<int32_t>(n - done < 256 ? n - done : 256);
    std::memcpy(chunk, static_cast<const char*>(bytes) + done * 4, static_cast<size_t>(take) * 4);
    // Each call ends its output with a zero unit, which the next chunk writes over.
    written += UTF32ToUTF16(chunk, take, units + written);
    done += take;
  }
  // With fewer than four bytes the loop never runs, and this is the only terminator written.
  units[written] = 0;
  return REALBuildUnicodeStringUTF16(units, int64_t{written} * 2);
}

HostString CString2RB(const char* text, uint32_t encoding) {
  if (DebugEnabled) {
    if (encoding == HostEncodingUTF16) DebugLogMessage("Error: kREALTextEncodingUTF16 not useful for CString2RB!");
    if (encoding == HostEncodingUTF32) DebugLogMessage("Error: kREALTextEncodingUTF32 not useful for CString2RB!");
  }
  if (!text) return nullptr;
  // Stops at the first zero byte, so a UTF-16 "A" (41 00) would count as one byte.
  const size_t length = std::strlen(text);
  if (DebugEnabled && encoding == HostEncodingASCII && !IsPlainASCII(text, static_cast<int64_t>(length)))
    DebugLogTexts("Error: text is not ascii", text);
  return TextFromBytes(text, static_cast<int64_t>(length), encoding);
}

HostString RecordTexts::Wide(const wchar_t* text) {
  HostString s = WString2RB(text);
  // Nil counts as a failure only when there was text to copy.
  Note(s || !text || !*text);
  return s;
}

HostString RecordTexts::Ansi(const char* text, uint32_t encoding) {
  HostString s = CString2RB(text, encoding);
  Note(s || !text || !*text);
  return s;
}

HostString WString2RB(const wchar_t* text) {
  if (!text) return nullptr;
  return TextFromBytes(text, static_cast<int64_t>(std::wcslen(text)) * 2, HostEncodingUTF16);
}
