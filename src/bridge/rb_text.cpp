#include "bridge/rb_text.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "bridge/exceptions.h"
#include "bridge/string_builders.h"
#include "bridge/text_convert.h"
#include "runtime/blocks.h"
#include "runtime/debug_log.h"
#include "runtime/host_functions.h"
#include "runtime/plugin_state.h"

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows text is UTF-16");

namespace {

const char kEmpty8[1] = "";
const char16_t kEmpty16[1] = {0};

bool firstRebuildDone = false;

// The zero bytes behind the text of every block a form owns: a terminator of either width.
constexpr int64_t kTerminatorRoom = 4;
// The UTF-8 decoder writes its terminator and may write past it.
constexpr int64_t kDecoderRoom = 16;

void Trace(const char* message) {
  if (DebugEnabled) DebugLogMessage(message);
}

void SetEmpty(auto& form, const void* empty) {
  form.length = 0;
  form.data = empty;
}

// Makes a block the form's data and own buffer, giving back the buffer it replaces.
void TakeBuffer(auto& form, void* buffer, int32_t length) {
  // The old buffer is freed here, so anything copied out of it must be copied before this call.
  FreeBlock(form.ownBuffer);
  form.ownBuffer = buffer;
  form.data = buffer;
  form.length = length;
}

// The host's bytes of a string and their count, lent only when the count fits the 32-bit
// lengths that Windows text calls take: a text of 2 GB or more is refused, never cut.
const char* LendBytes(HostString s, int32_t& count) {
  HostInteger hostCount = 0;
  const char* raw = StringGetCString(s, &hostCount);
  // A refused text comes back as null with a count of 0, the same as a string without bytes, so
  // callers need no separate test for it.
  if (!FitsInt32(hostCount)) {
    Trace("String too long for 32-bit lengths.");
    count = 0;
    return nullptr;
  }
  count = static_cast<int32_t>(hostCount);
  return raw;
}

}  // namespace

// The two guard words enclose the other fields; the destructor compares them when debugging is on
// and only logs a mismatch.
rbText::rbText(HostString s) : guard1_(TextGuard), string_(nullptr), guard2_(TextGuard) {
  for (Form* form : {&latin1_, &utf8_, &utf16_}) {
    form->ownBuffer = nullptr;
    form->recordFilled = false;
  }
  // Sets valid empty forms first, so a nil string can return at once and its getters have nothing
  // to compute.
  Reset();
  if (!s) return;
  REALLockString(s);
  string_ = s;
  encoding_ = REALGetStringEncoding(s);
  // From here on -1 marks each form as pending; 0 would count as a finished empty text.
  latin1_.length = utf8_.length = utf16_.length = -1;
  switch (encoding_) {
    case HostEncodingUTF8:
    case HostEncodingASCII: {
      state_ = State::Unscanned8Bit;
      int32_t count = 0;
      // Without a count (no LenB) the bytes cannot be lent: they would not end at the length.
      const char* raw = LendBytes(s, count);
      // These bytes already serve as UTF-8, so they are lent without a scan or conversion. With no
      // bytes the length stays -1 and the first getter settles on the empty text.
      if (raw && count > 0) {
        utf8_.data = raw;
        utf8_.length = count;
      }
      break;
    }
    case HostEncodingWindowsLatin1:
    case HostEncodingMacRoman:
    case HostEncodingISOLatin1:
      state_ = State::Unscanned8Bit;
      break;
    case HostEncodingUnknown:
      state_ = State::Unscanned8Bit;
      // Scanned at once because the encoding decides what later conversions see: pure ASCII can
      // stay as it is, while other bytes are relabelled as Windows Latin 1.
      Scan();
      if (state_ == State::Converted) RebuildAsWindowsLatin1();
      break;
    default:
      // For the remaining encodings, such as UTF-16, the bytes cannot be lent as 8-bit text, so
      // the scan is skipped and the host converts each form.
      state_ = State::Converted;
  }
}

rbText::~rbText() {
  if (DebugEnabled) {
    if (guard1_ != TextGuard) DebugLogUInts("Check1 in rbText invalid", guard1_);
    if (guard2_ != TextGuard) DebugLogUInts("Check2 in rbText invalid", guard2_);
  }
  // Pointers lent from the host's bytes end with this reference, which is why the getters' results
  // must not outlive the holder.
  if (string_) REALUnlockString(string_);
  for (Form* form : {&latin1_, &utf8_, &utf16_}) {
    if (form->recordFilled) PluginDisposeStringData(&form->record);
    form->recordFilled = false;
  }
  for (Form* form : {&latin1_, &utf8_, &utf16_}) {
    FreeBlock(form->ownBuffer);
    form->ownBuffer = nullptr;
  }
  Reset();
}

// Back to the empty text, as for nil. Buffers and records must have been given back.
void rbText::Reset() {
  string_ = nullptr;
  SetEmpty(latin1_, kEmpty8);
  SetEmpty(utf8_, kEmpty8);
  SetEmpty(utf16_, kEmpty16);
  encoding_ = HostEncodingASCII;
  state_ = State::PlainASCII;
}

void rbText::Scan() {
  // The scan runs once, as both outcomes leave the unscanned state.
  if (state_ != State::Unscanned8Bit) return;
  int32_t count = 0;
  const char* raw = LendBytes(string_, count);
  if (raw && !IsPlainASCII(raw, count)) {
    state_ = State::Converted;
    return;
  }
  state_ = State::PlainASCII;
  // ASCII bytes mean the same in Latin 1 and UTF-8, so one scan completes both forms without a
  // copy.
  for (Form* form : {&latin1_, &utf8_}) {
    form->data = raw && count > 0 ? raw : kEmpty8;
    form->length = raw && count > 0 ? count : 0;
  }
}

void rbText::RebuildAsWindowsLatin1() {
  rbData raw(string_);
  void* probe = AllocBlock(int64_t{raw.Size()} + kTerminatorRoom);
  if (!probe) {
    Trace("Out of Memory.");
    failed_ = true;
    return;
  }
  FreeBlock(probe);
  if (raw.Size() == 0) {
    REALUnlockString(string_);
    Reset();
    return;
  }
  HostString rebuilt = TextFromBytes(raw.Data(), raw.Size(), HostEncodingWindowsLatin1);
  if (!firstRebuildDone) {
    firstRebuildDone = true;
    Trace("TextFromBytes failed");
  }
  REALUnlockString(string_);
  string_ = rebuilt;
  if (!rebuilt) failed_ = true;
  if (rebuilt) {
    REALLockString(rebuilt);
    encoding_ = REALGetStringEncoding(rebuilt);
    REALUnlockString(rebuilt);
  }
  state_ = State::Converted;
}

// The form as the host converts it; false leaves the form empty. An empty record is the empty
// text: nothing of its data is read (no byte need lie behind it, not even a terminator).
bool rbText::FetchFromHost(Form& form, uint32_t encoding) {
  if (!PluginGetStringData(string_, encoding, &form.record)) {
    Trace("REALGetStringData failed.");
    failed_ = true;
    return false;
  }
  // Set before the checks below, so that a record whose content is turned down is still disposed
  // of by the destructor.
  form.recordFilled = true;
  if (!form.record.data || form.record.length <= 0 || !FitsInt32(form.record.length)) return false;
  form.data = form.record.data;
  form.length = static_cast<int32_t>(form.record.length);
  return true;
}

void* rbText::FormBlock(int64_t bytes, bool traced) {
  void* block = AllocBlock(bytes);
  if (!block) {
    if (traced) Trace("Out of memory");
    failed_ = true;
  }
  return block;
}

void rbText::Compute8Bit(Form& form, uint32_t encoding) {
  // Must come before Scan: for plain ASCII Scan points this form at the host's bytes, and clearing
  // it afterwards would lose them.
  SetEmpty(form, kEmpty8);
  if (!string_) return;
  Scan();
  if (state_ == State::PlainASCII) return;
  if (!FetchFromHost(form, encoding)) return SetEmpty(form, kEmpty8);
  auto* text = static_cast<const char*>(form.data);
  if (form.length > 0 && text[form.length] != 0) {
    Trace("String is not zero terminated. Fixed.");
    // The block is zero-filled, so copying only the text leaves the terminator behind it: 5 bytes
    // of text get a block of 9.
    void* copy = FormBlock(int64_t{form.length} + kTerminatorRoom, true);
    if (!copy) return SetEmpty(form, kEmpty8);
    std::memcpy(copy, text, static_cast<size_t>(form.length));
    TakeBuffer(form, copy, form.length);
  }
}

// Works in two stages: one of three sources fills the form with UTF-16 units, then the shared
// steps below ensure a terminator, correct the byte order and remove a leading mark. On failure
// the form reads as empty.
void rbText::ComputeUTF16() {
  Form& form = utf16_;
  SetEmpty(form, kEmpty16);
  if (!string_) return;
  Scan();
  if (state_ == State::PlainASCII) {
    // Scan has completed the Latin 1 form by now, so its length is the character count.
    const int32_t n = latin1_.length;
    if (n <= 0) return;
    auto* wide = static_cast<char16_t*>(FormBlock(int64_t{n} * 2 + kTerminatorRoom, false));
    if (!wide) return;
    auto* bytes = static_cast<const uint8_t*>(latin1_.data);
    // An ASCII byte equals its UTF-16 unit, so widening is the whole conversion: 0x41 becomes
    // 0x0041.
    for (int32_t i = 0; i < n; ++i) wide[i] = bytes[i];
    TakeBuffer(form, wide, n);
  } else if (encoding_ == HostEncodingASCII || encoding_ == HostEncodingUTF8) {
    Trace("Try UTF8 to UTF16 conversion...");
    const char* utf8 = UTF8();
    const int32_t n = utf8_.length;
    if (n <= 0) return;
    // One unit per input byte is enough, since UTF-8 never yields more units than it has bytes: a
    // 2-byte or 3-byte sequence gives one unit and a 4-byte one gives two.
    auto* wide = static_cast<char16_t*>(FormBlock(int64_t{n} * 2 + kDecoderRoom, false));
    if (!wide) return;
    TakeBuffer(form, wide, UTF8ToUTF16(utf8, n, wide));
  } else {
    if (!FetchFromHost(form, HostEncodingUTF16)) return SetEmpty(form, kEmpty16);
    // The record counts bytes while this form counts units, so 10 bytes become 5 units.
    form.length /= 2;
  }

  // Reads form.data afresh on each use, because the steps below replace it.
  auto units = [&form] { return static_cast<const char16_t*>(form.data); };
  if (units()[form.length] != 0) {
    Trace("String is not zero terminated. Fixed.");
    auto* copy = static_cast<char16_t*>(FormBlock(int64_t{form.length} * 2 + kTerminatorRoom, true));
    if (!copy) return SetEmpty(form, kEmpty16);
    std::memcpy(copy, units(), static_cast<size_t>(form.length) * 2);
    TakeBuffer(form, copy, form.length);
  }
  // A first unit of 0xFFFE is the mark 0xFEFF with its bytes reversed, so every unit is swapped:
  // 0xFFFE 0x4100 becomes 0xFEFF 0x0041, and the loop below then drops the mark.
  if (form.length >= 1 && units()[0] == 0xFFFE) {
    Trace("String is Little Endian. Swap.");
    auto* swapped = static_cast<char16_t*>(FormBlock(int64_t{form.length} * 2 + kTerminatorRoom, true));
    if (!swapped) return SetEmpty(form, kEmpty16);
    for (int32_t i = 0; i < form.length; ++i)
      swapped[i] = static_cast<char16_t>((units()[i] << 8) | (units()[i] >> 8));
    // Only after the loop, since the units being read may lie in the buffer that this call frees.
    TakeBuffer(form, swapped, form.length);
  }
  for (char16_t mark : {char16_t{0xFEFF}, char16_t{0xFFFE}}) {
    if (form.length > 0 && units()[0] == mark) {
      // Only the data pointer moves; ownBuffer keeps the start of the block, which is the address
      // FreeBlock needs.
      form.data = units() + 1;
      --form.length;
    } else {
      break;
    }
  }
}

const wchar_t* rbText::UTF16() {
  if (utf16_.length < 0) ComputeUTF16();
  return static_cast<const wchar_t*>(utf16_.data);
}

int32_t rbText::UTF16Length() {
  if (utf16_.length < 0) ComputeUTF16();
  return utf16_.length;
}

const char* rbText::Form8Bit(Form& form, uint32_t encoding) {
  // A length of 0 counts as computed, so an empty or failed form is not attempted again.
  if (form.length < 0) Compute8Bit(form, encoding);
  return static_cast<const char*>(form.data);
}

const char* rbText::UTF8() { return Form8Bit(utf8_, HostEncodingUTF8); }

int32_t rbText::UTF8Length() {
  // Called for its effect: it makes sure the form is computed before the length is read.
  UTF8();
  return utf8_.length;
}

const char* rbText::WindowsLatin1() { return Form8Bit(latin1_, HostEncodingWindowsLatin1); }

int32_t rbText::WindowsLatin1Length() {
  WindowsLatin1();
  return latin1_.length;
}

bool RaiseIfFailed(std::initializer_list<const rbText*> texts) {
  for (const rbText* text : texts) {
    // Failed only reads a flag and converts nothing, so the forms a member needs must be requested
    // before this check. The first failed text ends the loop, so one exception is raised however
    // many failed.
    if (text->Failed()) {
      RaiseOutOfMemory();
      return true;
    }
  }
  return false;
}

rbData::rbData(HostString s) {
  if (!s) return;
  REALLockString(s);
  string_ = s;
  int32_t count = 0;
  // The bytes are lent, not copied, and stay tied to the reference taken above.
  data_ = LendBytes(s, count);
  size_ = count;
  if (!data_ && count != 0) {
    size_ = 0;
    Trace("data is NULL, so size fixed to zero.");
  }
}

rbData::rbData(HostObject memoryBlock, int32_t offset, int32_t size) {
  if (!memoryBlock) return;
  REALLockObject(memoryBlock);
  block_ = memoryBlock;
  if (size == 0) {
    // The rest of the block from the offset on: its whole size would reach past its end.
    const HostInteger whole = memoryBlockGetSize(memoryBlock);
    const int32_t from = offset > 0 ? offset : 0;
    // A block of 2 GB or more lends no more than a 32-bit size can say.
    size = whole > from ? static_cast<int32_t>(std::min<HostInteger>(whole - from, INT32_MAX)) : 0;
  }
  auto* bytes = static_cast<const char*>(memoryBlockGetPtr(memoryBlock));
  data_ = bytes ? bytes + offset : nullptr;
  size_ = bytes ? size : 0;
}

rbData::~rbData() {
  // The constructors set one of these at most, so a single reference is given back, and Data's
  // pointer ends with it.
  if (string_) REALUnlockString(string_);
  if (block_) REALUnlockObject(block_);
}
