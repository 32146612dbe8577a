// New host strings from native text. Each gives a new reference that the caller owns, or nil
// (which is also the host's empty text). Free of windows.h.
#pragma once

#include <cstdint>

#include "bridge/text_sink.h"
#include "runtime/blocks.h"
#include "runtime/host_types.h"

// bytes in a host encoding; count in bytes, at most 0x7FFFFFFF.
HostString TextFromBytes(const void* bytes, int64_t count, uint32_t encoding);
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

// The text that write(TextSink<Char>&) gives (it returns false when there is none), counted
// first and then written into a native block, as a new host string of bytes in encoding: no
// C heap and no throw on the way. Nil for no text or an empty one; nil with failed set when
// the block or the string could not be had.
template <typename Char, typename Write>
HostString BuildTwoPassText(uint32_t encoding, bool& failed, Write&& write) {
  failed = false;
  TextSink<Char> count;
  if (!write(count) || count.Length() == 0) return nullptr;
  const int64_t bytes = static_cast<int64_t>(count.Length() * sizeof(Char));
  OwnedBlock block(AllocBlock(bytes));
  if (!block) {
    failed = true;
    return nullptr;
  }
  TextSink<Char> fill(block.Get<Char>(), count.Length());
  write(fill);
  HostString text = TextFromBytes(block.Get(), bytes, encoding);
  failed = !text;
  return text;
}
