// Holders that lend out a host string for the span of one call: rbText as zero-terminated
// UTF-16, UTF-8 or Windows Latin 1 text (each form made on first use and kept), rbData as
// raw bytes of a string or a MemoryBlock. Free of windows.h.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "bridge/encodings.h"
#include "runtime/host_types.h"

class rbText {
 public:
  static constexpr uint32_t TextGuard = 0x5A525154;  // "ZRQT"

  // Takes its own reference; nil gives the empty text from every form.
  explicit rbText(HostString s);
  ~rbText();
  rbText(const rbText&) = delete;
  rbText& operator=(const rbText&) = delete;

  // Never null; valid until the holder dies. Lengths leave out the terminator.
  const wchar_t* UTF16();
  int32_t UTF16Length();
  const char* UTF8();
  int32_t UTF8Length();
  const char* WindowsLatin1();
  int32_t WindowsLatin1Length();
  // True once a form of a non-empty text could not be made (no memory, or the host could not
  // hand out the text); that form then reads as the empty text, which must not be used as
  // the argument: raise RaiseOutOfMemory's exception instead.
  bool Failed() const { return failed_; }

 private:
  enum class State : uint32_t { PlainASCII, Unscanned8Bit, Converted };
  struct Form {
    int32_t length;  // -1: not yet computed
    const void* data;
    void* ownBuffer;
    StringDataRecord record;
    bool recordFilled;
  };

  void Reset();
  void Scan();
  void RebuildAsWindowsLatin1();
  bool FetchFromHost(Form& form, uint32_t encoding);
  void Compute8Bit(Form& form, uint32_t encoding);
  void ComputeUTF16();
  const char* Form8Bit(Form& form, uint32_t encoding);
  // A zero-filled block of bytes for a form; null, the text then failed, without memory.
  void* FormBlock(int64_t bytes, bool traced);

  uint32_t guard1_;
  HostString string_;
  Form latin1_;
  Form utf8_;
  Form utf16_;
  uint32_t encoding_;
  State state_;
  bool failed_ = false;
  uint32_t guard2_;
};

// Raises RaiseOutOfMemory's exception when one of texts has Failed; true then, and the member
// stops before it changes anything.
bool RaiseIfFailed(std::initializer_list<const rbText*> texts);

class rbData {
 public:
  // The raw bytes as the host stores them; nil gives null and 0.
  explicit rbData(HostString s);
  // The block's bytes from offset on; a size of 0 takes the rest of the block.
  rbData(HostObject memoryBlock, int32_t offset, int32_t size);
  ~rbData();
  rbData(const rbData&) = delete;
  rbData& operator=(const rbData&) = delete;

  const void* Data() const { return data_; }
  int32_t Size() const { return size_; }

 private:
  HostString string_ = nullptr;
  HostObject block_ = nullptr;
  const void* data_ = nullptr;
  int32_t size_ = 0;
};
