// libFuzzer driver for the converters and the message formatting. Every buffer is a heap
// block of exactly the documented size, so the address sanitizer sees any access outside it;
// the results are held against the reference decoders.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bridge/exception_messages.h"
#include "bridge/text_convert.h"
#include "debug_lines.h"
#include "reference_decoder.h"
#include "runtime/plugin_state.h"

namespace {

// Aborting lets libFuzzer stop and keep the input that broke the rule; unlike assert, the check
// also holds in builds with NDEBUG.
void Check(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "converter_fuzzer: %s\n", what);
  std::abort();
}

void FuzzUTF8(const std::string& bytes) {
  auto in = std::make_unique<char[]>(bytes.size());
  std::memcpy(in.get(), bytes.data(), bytes.size());
  // No UTF-8 sequence yields more UTF-16 units than it has bytes (four bytes give two units), so
  // one unit per byte plus the terminator is the largest result.
  auto out = std::make_unique<char16_t[]>(bytes.size() + 1);
  // The lines outlive a run, so those of an earlier input must go before this one's are compared.
  NativeDebugLines().clear();
  DebugEnabled = true;
  const int32_t n = UTF8ToUTF16(in.get(), static_cast<int32_t>(bytes.size()), out.get());
  DebugEnabled = false;
  Check(n >= 0 && static_cast<size_t>(n) <= bytes.size(), "UTF8ToUTF16: count out of range");
  Check(out[static_cast<size_t>(n)] == 0, "UTF8ToUTF16: no terminator");
  const ReferenceUTF8 expected = DecodeUTF8(bytes);
  Check(std::u16string(out.get(), static_cast<size_t>(n)) == expected.units, "UTF8ToUTF16: other units than iconv");
  // Text that breaks off must log exactly one line: if the decoder consumed 2 of 3 bytes, it ends
  // in 2.
  if (expected.consumed < bytes.size())
    Check(NativeDebugLines() ==
              std::vector<std::string>{"ZRQ Debug: Illegal UTF-8 sequence! " + std::to_string(expected.consumed)},
          "UTF8ToUTF16: the log does not name the offset iconv stopped at");
  else
    Check(NativeDebugLines().empty(), "UTF8ToUTF16: a line for well-formed text");
}

void FuzzUTF32(const std::string& bytes) {
  // Up to three trailing bytes are dropped: 11 bytes make two code points.
  const size_t n = bytes.size() / 4;
  std::vector<uint32_t> codePoints(n);
  if (n) std::memcpy(codePoints.data(), bytes.data(), n * 4);
  // Each code point may need a surrogate pair, and the terminator takes one more unit.
  auto out = std::make_unique<char16_t[]>(2 * n + 1);
  const int32_t written = UTF32ToUTF16(codePoints.data(), static_cast<int32_t>(n), out.get());
  Check(written >= 0 && static_cast<size_t>(written) <= 2 * n, "UTF32ToUTF16: count out of range");
  Check(out[static_cast<size_t>(written)] == 0, "UTF32ToUTF16: no terminator");
  std::vector<uint32_t> expected;
  for (uint32_t cp : codePoints) {
    // Lone surrogates vanish and values past the Unicode range become U+FFFD, so D800, 110000, 41
    // must read back as FFFD, 41.
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    expected.push_back(cp > 0x10FFFF ? 0xFFFD : cp);
  }
  Check(DecodeUTF16(std::u16string(out.get(), static_cast<size_t>(written))) == expected,
        "UTF32ToUTF16: the units do not read back as the code points");
}

void FuzzPlainASCII(const std::string& bytes) {
  auto in = std::make_unique<char[]>(bytes.size());
  std::memcpy(in.get(), bytes.data(), bytes.size());
  // Empty input counts as plain ASCII.
  const bool expected = std::none_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) != 0; });
  Check(IsPlainASCII(in.get(), static_cast<int64_t>(bytes.size())) == expected, "IsPlainASCII");
}

// A message cut to a small buffer is the start of the whole message, and terminated.
template <typename Format>
void CheckCut(size_t size, Format format) {
  // The X filling keeps a missing terminator from being hidden by zeros already there.
  std::vector<char> whole(8192, 'X');
  format(whole.data(), whole.size());
  auto cut = std::make_unique<char[]>(size);
  std::memset(cut.get(), 'X', size);
  format(cut.get(), size);
  // Without a terminator strnlen returns size, which the next check rejects.
  const size_t length = strnlen(cut.get(), size);
  Check(length < size, "message not terminated inside its buffer");
  // A shorter prefix is not enough: with size 5, "abcdefgh" must give "abcd", since a cut has to
  // fill the buffer.
  Check(std::string(whole.data()).compare(0, length, cut.get(), length) == 0 &&
            (length == size - 1 || length == std::strlen(whole.data())),
        "a cut message is not the start of the whole one");
}

void FuzzMessages(const std::string& bytes) {
  // Three 8-byte numbers and one size byte come before the names.
  if (bytes.size() < 25) return;
  int64_t numbers[3];
  std::memcpy(numbers, bytes.data(), sizeof numbers);
  // The unsigned cast keeps the size within 1 to 256, so there is always room for a terminator.
  const size_t size = 1 + static_cast<uint8_t>(bytes[24]);
  const std::string rest = bytes.substr(25);
  // Names end at the first zero byte; the two names are split by the second.
  const std::string parameter = rest.substr(0, rest.find('\0'));
  // Without a zero byte the parameter takes all of rest, and substr one past its end would throw.
  const std::string afterParameter = parameter.size() < rest.size() ? rest.substr(parameter.size() + 1) : "";
  const std::string method = afterParameter.substr(0, afterParameter.find('\0'));
  // An empty parameter is passed as null, while a method is null when its length is odd, so an
  // empty method still arrives as "".
  const bool noParameter = parameter.empty(), noMethod = method.size() % 2 == 1;
  CheckCut(size, [&](char* out, size_t n) {
    FormatParameterOutOfRange(out, n, numbers[0], numbers[1], numbers[2], noParameter ? nullptr : parameter.c_str(),
                              noMethod ? nullptr : method.c_str());
  });
  CheckCut(size, [&](char* out, size_t n) { FormatMemoryBlockFailure(out, n, numbers[0]); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  // The first byte only picks the target and is not passed on: 6 leads to FuzzPlainASCII.
  switch (data[0] % 4) {
    case 0: FuzzUTF8(bytes); break;
    case 1: FuzzUTF32(bytes); break;
    case 2: FuzzPlainASCII(bytes); break;
    case 3: FuzzMessages(bytes); break;
  }
  return 0;
}
