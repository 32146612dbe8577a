// The host's string functions, called by the plug-in.
#include "host_strings.h"

#include <cstring>

#include "host_encodings.h"
#include "sim_host.h"

namespace {

// DisposeStringData accepts a record only when host[1] holds this mark, and GetStringData writes
// it last, once the other fields are set.
constexpr uint32_t kFilledRecord = 0x5A525144;  // "ZRQD": a record this host filled

// The Windows code page of an 8-bit host encoding, 0 for the others.
UINT CodePageOf(uint32_t encoding) {
  switch (encoding) {
    case host_encoding::kMacRoman: return 10000;
    case host_encoding::kISOLatin1: return 28591;
    case host_encoding::kWindowsLatin1: return 1252;
    case host_encoding::kASCII: return 20127;
    case host_encoding::kUTF8: return CP_UTF8;
    // Zero tells Decode and Encode that no code page applies; they then try UTF-16 and UTF-32 and
    // return false for whatever is left.
    default: return 0;
  }
}

bool IsUTF16(uint32_t e) { return e == host_encoding::kUTF16 || e == host_encoding::kUTF16LE || e == host_encoding::kUTF16BE; }
bool IsUTF32(uint32_t e) { return e == host_encoding::kUTF32 || e == host_encoding::kUTF32LE || e == host_encoding::kUTF32BE; }
// kUTF16 and kUTF32 are not listed here, so text in them is read and written as little-endian.
bool IsBigEndian(uint32_t e) { return e == host_encoding::kUTF16BE || e == host_encoding::kUTF32BE; }

// Conversions meet in the middle as UTF-16, the form wchar_t has on Windows. False means the
// encoding is not handled or the Windows call failed.
bool Decode(std::string_view bytes, uint32_t encoding, std::wstring& text) {
  text.clear();
  // The step through unsigned char prevents sign extension: a byte 0xAC held in a signed char
  // would otherwise widen to 0xFFFFFFAC and spoil the shifts below.
  auto byte = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])); };
  if (UINT codePage = CodePageOf(encoding)) {
    // MultiByteToWideChar treats a length of zero as an error, so empty text has to succeed before
    // the call.
    if (bytes.empty()) return true;
    // The first call only measures and the second fills the buffer. Passing the byte count, not
    // -1, keeps a terminating zero out of the result and lets zero bytes inside the text through.
    int n = MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    if (n <= 0) return false;
    text.resize(static_cast<size_t>(n));
    return MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), text.data(), n) == n;
  }
  const bool big = IsBigEndian(encoding);
  if (IsUTF16(encoding)) {
    // A trailing odd byte is dropped: five bytes give two units. Surrogates are copied as they
    // stand, without a check that they pair up.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
      text.push_back(static_cast<wchar_t>(big ? byte(i) << 8 | byte(i + 1) : byte(i + 1) << 8 | byte(i)));
    return true;
  }
  if (IsUTF32(encoding)) {
    for (size_t i = 0; i + 3 < bytes.size(); i += 4) {
      uint32_t cp = big ? byte(i) << 24 | byte(i + 1) << 16 | byte(i + 2) << 8 | byte(i + 3)
                        : byte(i + 3) << 24 | byte(i + 2) << 16 | byte(i + 1) << 8 | byte(i);
      // Values beyond the Unicode range become the replacement character; the surrogate arithmetic
      // below would not fit them.
      if (cp > 0x10FFFF) cp = 0xFFFD;
      // Code points above the 16-bit range take two units: 0x1F600 less 0x10000 is 0xF600, whose
      // upper bits 0x3D give 0xD83D and whose lower ten bits 0x200 give 0xDE00.
      if (cp >= 0x10000) {
        text.push_back(static_cast<wchar_t>(0xD800 + ((cp - 0x10000) >> 10)));
        text.push_back(static_cast<wchar_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
      } else {
        text.push_back(static_cast<wchar_t>(cp));
      }
    }
    return true;
  }
  return false;
}

bool Encode(const std::wstring& text, uint32_t encoding, std::string& bytes) {
  bytes.clear();
  if (UINT codePage = CodePageOf(encoding)) {
    // As in Decode, a zero length would make the Windows call fail, so empty text is answered
    // here.
    if (text.empty()) return true;
    int n = WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr,
                                nullptr);
    if (n <= 0) return false;
    bytes.resize(static_cast<size_t>(n));
    return WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), bytes.data(), n,
                               nullptr, nullptr) == n;
  }
  const bool big = IsBigEndian(encoding);
  // Writes the low bytes of a value in the chosen order: 0x20AC with width 2 becomes AC 20 in
  // little-endian and 20 AC in big-endian.
  auto put = [&](uint32_t value, int width) {
    for (int i = 0; i < width; ++i) {
      int shift = 8 * (big ? width - 1 - i : i);
      bytes.push_back(static_cast<char>((value >> shift) & 0xFF));
    }
  };
  if (IsUTF16(encoding)) {
    for (wchar_t unit : text) put(unit, 2);
    return true;
  }
  if (IsUTF32(encoding)) {
    for (size_t i = 0; i < text.size(); ++i) {
      uint32_t cp = text[i];
      // A high surrogate directly followed by a low one is joined, and the extra ++i skips the
      // second unit: 0xD83D, 0xDE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. An unpaired
      // surrogate is written as its own value.
      if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
        cp = 0x10000 + ((cp - 0xD800) << 10) + (text[++i] - 0xDC00);
      put(cp, 4);
    }
    return true;
  }
  return false;
}

// The way in for the host functions below: the plug-in calls them with no context.
HostValues& Values() { return SimHost::Current().Values(); }

HostString NewFromBytes(SimHost& host, const void* bytes, int32_t count) {
  if (count < 0 || (count > 0 && !bytes)) {
    host.AddProblem("REALBuildString: bad byte count " + std::to_string(count));
    return nullptr;
  }
  return host.Values().NewString({static_cast<const char*>(bytes), static_cast<size_t>(count)},
                                 host_encoding::kUnknown);
}

HostString BuildString(const void* bytes, int32_t count) {
  SimHost& host = SimHost::Current();
  host.CountCall("REALBuildString");
  if (host.Failures().Fails(FailureKind::Host, "REALBuildString")) return nullptr;
  return NewFromBytes(host, bytes, count);
}

HostString BuildStringWithEncoding(const void* bytes, int32_t count, uint32_t encoding) {
  SimHost& host = SimHost::Current();
  host.CountCall("REALBuildStringWithEncoding");
  if (host.Failures().Fails(FailureKind::Host, "REALBuildStringWithEncoding")) return nullptr;
  HostString s = NewFromBytes(host, bytes, count);
  if (auto* live = s ? Values().LiveString(s, "REALBuildStringWithEncoding") : nullptr)
    live->encoding = encoding;
  return s;
}

// Nil is a fault here too: the plug-in has no reason to hand it over.
void LockString(HostString s) { Values().Retain(s, "REALLockString"); }

void UnlockString(HostString s) { Values().Release(s, "REALUnlockString"); }

uint32_t GetStringEncoding(HostString s) {
  auto* live = Values().LiveString(s, "REALGetStringEncoding");
  return live ? live->encoding : host_encoding::kUnknown;
}

void SetStringEncoding(HostString s, uint32_t encoding) {
  SimHost::Current().CountCall("REALSetStringEncoding");
  if (auto* live = Values().LiveString(s, "REALSetStringEncoding"))
    live->encoding = encoding;
}

const char* GetCString(HostString s) {
  auto* live = Values().LiveString(s, "StringGetCString");
  return live ? live->bytes.c_str() : nullptr;
}

HostInteger LenB(HostString s) {
  auto* live = Values().LiveString(s, "LenB");
  return live ? static_cast<HostInteger>(live->bytes.size()) : 0;
}

// Only a null module with exactly this declaration, spaces included, finds a function. Listing
// LenB in the configuration's missing set hides it, and the plug-in then gets null.
void* LoadGlobalMethod(const char* module, const char* declaration) {
  SimHost::Current().CountCall("REALLoadGlobalMethod");
  if (!module && declaration && std::string_view(declaration) == "LenB( s as string ) as integer" &&
      !SimHost::Current().Config().missing.count("LenB"))
    return reinterpret_cast<void*>(&LenB);
  return nullptr;
}

HostString ConvertString(HostString s, uint32_t encoding) {
  SimHost::Current().CountCall("REALConvertString");
  if (SimHost::Current().Failures().Fails(FailureKind::Host, "REALConvertString")) return nullptr;
  auto* live = Values().LiveString(s, "REALConvertString");
  std::string converted;
  if (!live || !ConvertHostText(live->bytes, live->encoding, encoding, converted)) return nullptr;
  return Values().NewString(converted, encoding);
}

// The converted text lives in a host string of its own that the record holds until it is
// disposed of: a record never handed back shows as a leak, one handed back twice as misuse.
HostBoolean GetStringData(HostString s, uint32_t encoding, host_record::StringData* record) {
  SimHost& host = SimHost::Current();
  host.CountCall("PluginGetStringData");
  if (host.Failures().Fails(FailureKind::Host, "PluginGetStringData")) return 0;
  if (!record) {
    host.AddProblem("PluginGetStringData: no record");
    return 0;
  }
  auto* live = Values().LiveString(s, "PluginGetStringData");
  std::string converted;
  if (!live || !ConvertHostText(live->bytes, live->encoding, encoding, converted)) return 0;
  const size_t length = converted.size();
  // Behind the counted bytes: zero bytes, or readable bytes that do not end the text.
  converted.append(4, host.Config().stringDataTerminated ? '\0' : '\xCC');
  HostString data = Values().NewString(converted, encoding);
  record->data = Values().LiveString(data, "PluginGetStringData")->bytes.data();
  record->length = static_cast<HostInteger>(length);
  record->encoding = encoding;
  record->host[0] = reinterpret_cast<uintptr_t>(data);
  record->host[1] = kFilledRecord;
  return 1;
}

void DisposeStringData(host_record::StringData* record) {
  SimHost& host = SimHost::Current();
  // The null test must come first, as the mark is read through the pointer.
  if (!record || record->host[1] != kFilledRecord) {
    host.AddProblem("PluginDisposeStringData: a record that is not filled (or disposed of twice)");
    return;
  }
  auto data = reinterpret_cast<HostString>(record->host[0]);
  // Clearing the record wipes the mark, which is how a second disposal is noticed. The handle has
  // to be read before this.
  std::memset(record, 0, sizeof *record);
  Values().Release(data, "PluginDisposeStringData");
}

}  // namespace

bool ConvertHostText(std::string_view bytes, uint32_t from, uint32_t to, std::string& out) {
  // Equal encodings copy the bytes unchecked, so malformed text passes through and even the
  // unknown encoding succeeds.
  if (from == to) {
    out.assign(bytes);
    return true;
  }
  std::wstring text;
  return Decode(bytes, from, text) && Encode(text, to, out);
}

// The table holds untyped addresses, so a caller has to cast each one back to the exact signature
// of the function stored under that name.
void AddStringFunctions(HostFunctionTable& table) {
  table["REALBuildString"] = reinterpret_cast<void*>(&BuildString);
  table["REALBuildStringWithEncoding"] = reinterpret_cast<void*>(&BuildStringWithEncoding);
  table["REALLockString"] = reinterpret_cast<void*>(&LockString);
  table["REALUnlockString"] = reinterpret_cast<void*>(&UnlockString);
  table["REALGetStringEncoding"] = reinterpret_cast<void*>(&GetStringEncoding);
  table["REALSetStringEncoding"] = reinterpret_cast<void*>(&SetStringEncoding);
  table["StringGetCString"] = reinterpret_cast<void*>(&GetCString);
  table["REALLoadGlobalMethod"] = reinterpret_cast<void*>(&LoadGlobalMethod);
  table["REALConvertString"] = reinterpret_cast<void*>(&ConvertString);
  table["PluginGetStringData"] = reinterpret_cast<void*>(&GetStringData);
  table["PluginDisposeStringData"] = reinterpret_cast<void*>(&DisposeStringData);
}
