// The texts of the plug-in's exceptions: pure code, run natively and under Wine.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "bridge/exception_messages.h"

namespace {

struct RangeCase {
  int64_t value, lower, upper;
  const char* parameter;
  const char* method;
  const char* message;
};

std::string RangeMessage(const RangeCase& c, size_t size = 400) {
  std::string out(size, 'X');
  FormatParameterOutOfRange(out.data(), size, c.value, c.lower, c.upper, c.parameter, c.method);
  return out.c_str();
}

TEST(ExceptionMessages, ParameterOutOfRange) {
  const RangeCase cases[] = {
      {25, 0, 20, "index", "setPageRange",
       "The parameter index to method setPageRange is too big. Range is 0 to 19, but value is 25."},
      {-1, 0, 20, "index", "getPageRange",
       "The parameter index to method getPageRange is too small. Range is 0 to 19, but value is -1."},
      {20, 0, 20, "index", nullptr, "The parameter index  is too big. Range is 0 to 19, but value is 20."},
      {5, 10, 100, nullptr, "", "The parameter ?  is too small. Range is 10 to 99, but value is 5."},
      {-3000000000LL, -2000000000LL, 5000000000LL, "x", "m",
       "The parameter x to method m is too small. Range is -2000000000 to 4999999999, but value is -3000000000."},
  };
  for (const auto& c : cases) EXPECT_EQ(RangeMessage(c), c.message);
  // Cut to the buffer, always terminated.
  EXPECT_EQ(RangeMessage(cases[0], 14), "The parameter");
}

TEST(ExceptionMessages, MemoryBlockFailure) {
  char message[200];
  FormatMemoryBlockFailure(message, sizeof message, 2147483632);
  EXPECT_STREQ(message, "Failed to allocate a memoryblock with 2147483632 bytes in size.");
}

}  // namespace
