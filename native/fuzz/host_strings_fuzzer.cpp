// The host string readers (rbText's UTF-16, UTF-8 and Windows Latin 1 forms, rbData) on any
// bytes in every host encoding, against a small native stand-in for the host's string
// functions: strings with the zero byte the host keeps behind their bytes, LenB (which the
// plug-in binds once for good), string data records converted by iconv (with or without a
// terminator behind them, or refused), the builders, and native blocks that may be refused.
// Built with -fshort-wchar, so that wchar_t is the 16-bit unit it is on Windows. Checks: every
// form is zero-terminated with its count right, the forms are the text (held against iconv
// where the text is defined), and when the holders die every reference, record and block has
// been given back.
#include <iconv.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "bridge/encodings.h"
#include "bridge/rb_text.h"
#include "debug_lines.h"
#include "fuzz_check.h"
#include "reference_decoder.h"
#include "runtime/blocks.h"
#include "runtime/plugin_state.h"

static_assert(sizeof(wchar_t) == 2, "built with -fshort-wchar");

struct HostStringImpl {
  std::unique_ptr<char[]> bytes;  // size + 1, the last a zero
  size_t size;
  uint32_t encoding;
  int references;
};

namespace {

// What one input asks of the stand-in.
struct Plan {
  bool recordsRefused = false;  // PluginGetStringData answers false
  bool recordsOpen = false;     // a record's text has a non-zero unit behind it
  bool blocksRefused = false;   // AllocBlock gives null
  bool buildRefused = false;    // the builders give nil
};
Plan plan;
std::set<HostString> strings;
int openRecords = 0;
int liveBlocks = 0;

const char* IconvName(uint32_t encoding) {
  switch (encoding) {
    case HostEncodingUTF8:
    case HostEncodingASCII: return "UTF-8";
    case HostEncodingWindowsLatin1: return "CP1252";
    case HostEncodingMacRoman: return "MACINTOSH";
    case HostEncodingISOLatin1: return "ISO-8859-1";
    case HostEncodingUTF16: return "UTF-16LE";
    case HostEncodingUTF16BE: return "UTF-16BE";
    case HostEncodingUTF32: return "UTF-32LE";
    default: return nullptr;
  }
}

// The bytes in another encoding, as the host converts them; none when they are not text of
// their encoding or cannot be said in the other.
std::optional<std::string> Convert(std::string_view bytes, uint32_t from, uint32_t to) {
  const char* source = IconvName(from);
  const char* target = IconvName(to);
  if (!source || !target) return std::nullopt;
  // One descriptor per pair for the whole run, reset before each use.
  static struct Descriptors {
    std::map<std::pair<uint32_t, uint32_t>, iconv_t> open;
    ~Descriptors() {
      for (auto& [pair, cd] : open)
        if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
    }
  } descriptors;
  auto [slot, added] = descriptors.open.try_emplace({from, to}, nullptr);
  if (added) slot->second = iconv_open(target, source);
  iconv_t cd = slot->second;
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  std::string out(bytes.size() * 4 + 8, '\0');
  char* in = const_cast<char*>(bytes.data());
  size_t inLeft = bytes.size(), outLeft = out.size();
  char* at = out.data();
  const size_t done = iconv(cd, &in, &inLeft, &at, &outLeft);
  if (done == static_cast<size_t>(-1) || inLeft != 0) return std::nullopt;
  out.resize(out.size() - outLeft);
  return out;
}

HostString NewString(std::string_view bytes, uint32_t encoding) {
  auto* s = new HostStringImpl{std::make_unique<char[]>(bytes.size() + 1), bytes.size(), encoding, 1};
  if (!bytes.empty()) std::memcpy(s->bytes.get(), bytes.data(), bytes.size());
  s->bytes[bytes.size()] = 0;
  strings.insert(s);
  return s;
}

HostString Live(HostString s) {
  Check(strings.count(s) == 1, "a string that is not alive");
  return s;
}

void LockString(HostString s) { ++Live(s)->references; }
void UnlockString(HostString s) {
  Check(Live(s)->references > 0, "a string released once too often");
  if (--s->references == 0) {
    strings.erase(s);
    delete s;
  }
}
uint32_t GetStringEncoding(HostString s) { return Live(s)->encoding; }
const char* GetCString(HostString s) { return Live(s)->bytes.get(); }
HostInteger LenB(HostString s) { return static_cast<HostInteger>(Live(s)->size); }
void* LoadGlobalMethod(const char* module, const char* declaration) {
  Check(!module && std::string_view(declaration) == "LenB( s as string ) as integer", "an unknown global method");
  return reinterpret_cast<void*>(&LenB);
}

HostString BuildStringWithEncoding(const void* bytes, int32_t count, uint32_t encoding) {
  if (plan.buildRefused || count < 0) return nullptr;
  return NewString({static_cast<const char*>(bytes), static_cast<size_t>(count)}, encoding);
}
HostString BuildString(const void* bytes, int32_t count) {
  return BuildStringWithEncoding(bytes, count, HostEncodingUnknown);
}
void SetStringEncoding(HostString s, uint32_t encoding) { Live(s)->encoding = encoding; }

HostBoolean GetStringData(HostString s, uint32_t encoding, StringDataRecord* record) {
  Live(s);
  if (plan.recordsRefused) return 0;
  std::optional<std::string> text = Convert({s->bytes.get(), s->size}, s->encoding, encoding);
  if (!text) return 0;
  const size_t unit = encoding == HostEncodingUTF16 ? 2 : 1;
  auto* data = static_cast<char*>(std::malloc(text->size() + unit));
  if (!text->empty()) std::memcpy(data, text->data(), text->size());
  std::memset(data + text->size(), plan.recordsOpen ? 'Z' : 0, unit);
  *record = StringDataRecord{data, static_cast<HostInteger>(text->size()), encoding, {}};
  ++openRecords;
  return 1;
}
void DisposeStringData(StringDataRecord* record) {
  Check(openRecords > 0, "a record disposed that was not filled");
  std::free(const_cast<void*>(record->data));
  record->data = nullptr;
  --openRecords;
}

void* Resolve(const char* name) {
  const std::string_view n(name);
  if (n == "REALLockString") return reinterpret_cast<void*>(&LockString);
  if (n == "REALUnlockString") return reinterpret_cast<void*>(&UnlockString);
  if (n == "REALGetStringEncoding") return reinterpret_cast<void*>(&GetStringEncoding);
  if (n == "StringGetCString") return reinterpret_cast<void*>(&GetCString);
  if (n == "REALLoadGlobalMethod") return reinterpret_cast<void*>(&LoadGlobalMethod);
  if (n == "REALBuildStringWithEncoding") return reinterpret_cast<void*>(&BuildStringWithEncoding);
  if (n == "REALBuildString") return reinterpret_cast<void*>(&BuildString);
  if (n == "REALSetStringEncoding") return reinterpret_cast<void*>(&SetStringEncoding);
  if (n == "PluginGetStringData") return reinterpret_cast<void*>(&GetStringData);
  if (n == "PluginDisposeStringData") return reinterpret_cast<void*>(&DisposeStringData);
  return nullptr;
}

constexpr uint32_t kEncodings[] = {HostEncodingUTF8,    HostEncodingASCII,   HostEncodingWindowsLatin1,
                                   HostEncodingMacRoman, HostEncodingISOLatin1, HostEncodingUnknown,
                                   HostEncodingUTF16,   HostEncodingUTF16BE, HostEncodingUTF32,
                                   0x0C000100 + 1};

bool PlainASCII(std::string_view bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

template <typename Unit>
std::basic_string_view<Unit> Form(const Unit* data, int32_t length, const char* what) {
  Check(data != nullptr, what);
  Check(length >= 0, what);
  Check(data[length] == 0, what);
  return {data, static_cast<size_t>(length)};
}

std::u16string Units(const std::string& littleEndian) {
  std::u16string units(littleEndian.size() / 2, u'\0');
  if (!units.empty()) std::memcpy(units.data(), littleEndian.data(), units.size() * 2);
  return units;
}

// The UTF-16 form as the host's converted units become it: a reversed first unit means the
// units came byte-swapped, and a leading byte-order mark is not text.
std::u16string AsRead(std::u16string units) {
  if (!units.empty() && units[0] == 0xFFFE)
    for (char16_t& u : units) u = static_cast<char16_t>((u << 8) | (u >> 8));
  for (char16_t mark : {char16_t{0xFEFF}, char16_t{0xFFFE}}) {
    if (units.empty() || units[0] != mark) break;
    units.erase(0, 1);
  }
  return units;
}

bool IsText(uint32_t encoding) { return encoding == HostEncodingUTF8 || encoding == HostEncodingASCII; }
bool Is8Bit(uint32_t encoding) {
  return encoding == HostEncodingWindowsLatin1 || encoding == HostEncodingMacRoman ||
         encoding == HostEncodingISOLatin1 || encoding == HostEncodingUnknown;
}
// The encoding the host converts from: a text of no declared encoding is taken as Windows
// Latin 1 once it is not plain ASCII.
uint32_t Source(uint32_t encoding) { return encoding == HostEncodingUnknown ? HostEncodingWindowsLatin1 : encoding; }

// An 8-bit form: a UTF-8 string's own bytes, plain ASCII's bytes, or the host's conversion.
std::optional<std::string> Expected8Bit(std::string_view bytes, uint32_t encoding, uint32_t form) {
  if ((IsText(encoding) && form == HostEncodingUTF8) || ((IsText(encoding) || Is8Bit(encoding)) && PlainASCII(bytes)))
    return std::string(bytes);
  return Convert(bytes, Source(encoding), form);
}

std::optional<std::u16string> ExpectedUTF16(std::string_view bytes, uint32_t encoding) {
  if (IsText(encoding)) return DecodeUTF8(std::string(bytes)).units;
  if (Is8Bit(encoding) && PlainASCII(bytes)) return std::u16string(bytes.begin(), bytes.end());
  std::optional<std::string> converted = Convert(bytes, Source(encoding), HostEncodingUTF16);
  if (!converted) return std::nullopt;
  return AsRead(Units(*converted));
}

// What one holder gives, checked form by form in the order the input chose. A form is held
// against the expected text only while nothing was refused (a refusal leaves the empty text).
void ReadForms(HostString s, std::string_view bytes, uint32_t encoding, unsigned order) {
  rbText text(s);
  const bool exact = !plan.recordsRefused && !plan.blocksRefused && !plan.buildRefused;
  for (unsigned step = 0; step < 3; ++step) {
    switch ((order + step) % 3) {
      case 0: {
        const auto units = Form(reinterpret_cast<const char16_t*>(text.UTF16()), text.UTF16Length(), "UTF-16");
        const std::optional<std::u16string> expected = ExpectedUTF16(bytes, encoding);
        if (exact && expected) Check(units == *expected, "UTF-16 other than the text");
        break;
      }
      case 1: {
        const std::string_view utf8 = Form(text.UTF8(), text.UTF8Length(), "UTF-8");
        const std::optional<std::string> expected = Expected8Bit(bytes, encoding, HostEncodingUTF8);
        if (exact && expected) Check(utf8 == *expected, "UTF-8 other than the text");
        break;
      }
      case 2: {
        const std::string_view latin1 = Form(text.WindowsLatin1(), text.WindowsLatin1Length(), "Windows Latin 1");
        const std::optional<std::string> expected = Expected8Bit(bytes, encoding, HostEncodingWindowsLatin1);
        if (exact && expected) Check(latin1 == *expected, "Windows Latin 1 other than the text");
        break;
      }
    }
  }
  Check(!text.Failed() || !exact || !ExpectedUTF16(bytes, encoding) ||
            !Expected8Bit(bytes, encoding, HostEncodingUTF8) || !Expected8Bit(bytes, encoding, HostEncodingWindowsLatin1),
        "a failure where every form could be made");
}

}  // namespace

void* AllocBlock(int64_t size) {
  if (size <= 0 || size > 0x7FFFFFFF || plan.blocksRefused) return nullptr;
  ++liveBlocks;
  return std::calloc(static_cast<size_t>(size), 1);
}

void FreeBlock(void* block) {
  if (!block) return;
  --liveBlocks;
  std::free(block);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  HostResolver = &Resolve;
  HostVersion = (data[1] & 0x80) ? 2021.03 : 2010.0;  // the builders' two ways
  const uint32_t encoding = kEncodings[data[0] % std::size(kEncodings)];
  const uint8_t flags = data[1];
  plan = Plan{.recordsRefused = (flags & 0x02) != 0,
              .recordsOpen = (flags & 0x04) != 0,
              .blocksRefused = (flags & 0x08) != 0,
              .buildRefused = (flags & 0x10) != 0};
  DebugEnabled = (data[0] & 0x80) != 0;
  NativeDebugLines().clear();
  const ExactCopy bytes(data + 2, size - 2);
  HostString s = NewString(bytes.View(), encoding);
  ReadForms(s, bytes.View(), encoding, (flags >> 5) & 3);
  {
    rbData raw(s);
    Check(raw.Size() == static_cast<int32_t>(bytes.Size()), "rbData: not the string's byte count");
    Check(raw.Size() == 0 || std::memcmp(raw.Data(), bytes.Data(), bytes.Size()) == 0, "rbData: not the string's bytes");
  }
  Check(strings.size() == 1 && s->references == 1, "a reference kept or a string left behind");
  UnlockString(s);
  Check(strings.empty(), "a string left behind");
  Check(openRecords == 0, "a string data record not disposed");
  Check(liveBlocks == 0, "a native block not given back");
  return 0;
}