// The system's text of Windows error codes, as host strings.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "bridge/exceptions.h"
#include "support/bridge_test.h"

namespace {

class ErrorText : public BridgeTest {};

std::string Utf8(const wchar_t* text) {
  int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes.data(), n, nullptr, nullptr);
  bytes.pop_back();
  return bytes;
}

TEST_F(ErrorText, IsTheSystemsTextWhole) {
  wchar_t* system = nullptr;
  ASSERT_NE(FormatMessageW(0x1300, nullptr, ERROR_ACCESS_DENIED, 0, reinterpret_cast<wchar_t*>(&system), 1024, nullptr),
            0u);
  const std::string expected = Utf8(system);
  LocalFree(system);

  HostString text = ErrorMessageText(ERROR_ACCESS_DENIED);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(Bytes(text), expected);
  EXPECT_EQ(Encoding(text), HostEncodingUTF8);
  EXPECT_NE(Bytes(text).find("denied"), std::string::npos);
  EXPECT_EQ(Bytes(text).back(), '\n') << "the trailing line break is kept";
  Drop(text);

  EXPECT_EQ(ErrorMessageText(0x20000FFF), nullptr);
}

}  // namespace
