// The texts of the plug-in's exceptions: pure code, run natively and under Wine.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <typeinfo>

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

struct EmptyBadAlloc : std::bad_alloc {
  const char* what() const noexcept override { return ""; }
};
struct NullText : std::exception {
  const char* what() const noexcept override { return nullptr; }
};

struct NativeCase {
  const char* name;
  std::function<void(std::function<void(const std::exception&)>)> with;
  const char* hostClass;
  const char* message;
};

template <typename E>
auto With(E exception) {
  return [exception](std::function<void(const std::exception&)> use) { use(exception); };
}

TEST(ExceptionMessages, NativeExceptionsByType) {
  const NativeCase cases[] = {
      {"bad_alloc without text", With(EmptyBadAlloc()), "OutOfMemoryException", "Failed to allocate memory."},
      {"bad_array_new_length", With(std::bad_array_new_length()), "OutOfMemoryException",
       "Failed to allocate memory: std::bad_array_new_length"},
      {"range_error", With(std::range_error("r")), "OutOfBoundsException", "C++ reports range error: r"},
      {"out_of_range", With(std::out_of_range("vector")), "OutOfBoundsException", "C++ reports range error: vector"},
      {"overflow_error", With(std::overflow_error("o")), "OutOfBoundsException", "C++ reports overflow error: o"},
      {"underflow_error without text", With(std::underflow_error("")), "OutOfBoundsException",
       "C++ reports underflow error."},
      {"bad_cast", With(std::bad_cast()), "IllegalCastException", "C++ Illegal Cast Exception: std::bad_cast"},
      {"invalid_argument", With(std::invalid_argument("bad")), "RuntimeException", "C++ Exception: bad"},
      {"a null text", With(NullText()), "RuntimeException", "C++ Exception."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.with([&](const std::exception& e) {
      const NativeExceptionReport report = ClassifyNativeException(e);
      EXPECT_STREQ(report.hostClass, c.hostClass);
      char message[200];
      FormatNativeExceptionMessage(message, sizeof message, report.baseText, e.what());
      EXPECT_STREQ(message, c.message);
    });
  }
}

TEST(ExceptionMessages, MemoryBlockFailure) {
  char message[200];
  FormatMemoryBlockFailure(message, sizeof message, 2147483632);
  EXPECT_STREQ(message, "Failed to allocate a memoryblock with 2147483632 bytes in size.");
}

}  // namespace
