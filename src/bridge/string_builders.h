// New host strings from native text. Each gives a new reference that the caller owns, or nil
// (which is also the host's empty text). Free of windows.h.
#pragma once

#include <cstdint>

#include "runtime/host_types.h"

// bytes in a host encoding; count in bytes, at most 0x7FFFFFFF.
HostString REALBuildUnicodeString(const void* bytes, int64_t count, uint32_t encoding);
// UTF-16 or UTF-32 bytes; the result is UTF-8.
HostString REALBuildUnicodeStringUTF16(const void* bytes, int64_t count);
HostString REALBuildUnicodeStringUTF32(const void* bytes, int64_t count);
// Zero-terminated 8-bit text in a host encoding.
HostString CString2RB(const char* text, uint32_t encoding);
// Zero-terminated UTF-16 text; the result is UTF-8, nil for an empty text.
HostString WString2RB(const wchar_t* text);

// The texts of one Windows record copied into host strings, noting whether a text that was
// there could not be made: an object missing one must not pass for a whole one.
class RecordTexts {
 public:
  HostString Wide(const wchar_t* text);
  HostString Ansi(const char* text, uint32_t encoding);
  // Notes a part of the record that should have been made and was not.
  void Note(bool made) { complete_ = complete_ && made; }
  bool Complete() const { return complete_; }

 private:
  bool complete_ = true;
};
