// Texts written without the C heap: when malloc keeps failing, a C++ exception cannot even be
// thrown (it needs malloc itself), so what the plug-in says under memory exhaustion must not
// allocate. A writer runs twice, first into a sink that only counts, then into a buffer of
// that many units; or once into a buffer of its longest text. Free of windows.h.
#pragma once

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

template <typename Char>
class TextSink {
 public:
  // Counts only.
  TextSink() = default;
  // Fills buffer with at most capacity units; Length still counts all that was given.
  TextSink(Char* buffer, size_t capacity) : buffer_(buffer), capacity_(capacity) {}

  void Append(std::basic_string_view<Char> text) {
    if (buffer_ && !text.empty() && length_ < capacity_)
      std::memcpy(buffer_ + length_, text.data(), std::min(text.size(), capacity_ - length_) * sizeof(Char));
    length_ += text.size();
  }
  size_t Length() const { return length_; }

 private:
  Char* buffer_ = nullptr;
  size_t capacity_ = 0;
  size_t length_ = 0;
};

// The longest decimal an int64_t gives, sign included.
inline constexpr size_t kDecimalDigits = 20;

inline void AppendDecimal(TextSink<char>& out, int64_t value) {
  char digits[kDecimalDigits];
  const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.Append({digits, static_cast<size_t>(end - digits)});
}

// A text of at most Capacity bytes kept in place, for texts whose longest form is known.
template <size_t Capacity>
struct FixedText {
  char text[Capacity];
  size_t length = 0;

  std::string_view View() const { return {text, length}; }
};

// What write(TextSink<char>&) writes, into a FixedText; a writer must never give more than
// Capacity bytes (its longest text is asserted where it is written).
template <size_t Capacity, typename Write>
FixedText<Capacity> WriteFixed(Write&& write) {
  FixedText<Capacity> fixed;
  TextSink<char> out(fixed.text, Capacity);
  write(out);
  fixed.length = std::min(out.Length(), Capacity);
  return fixed;
}
