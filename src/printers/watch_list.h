// The lists and texts a printer watcher keeps between two looks, on the C heap. The plug-in is
// built without C++ exceptions, so no container of the standard library holds them (its
// allocation failure throws); these say when memory ran out instead. Free of windows.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cwchar>
#include <new>
#include <type_traits>
#include <utility>

template <typename T>
class GrowList {
  static_assert(std::is_nothrow_move_constructible_v<T>, "items are moved when the list grows");

 public:
  GrowList() = default;
  GrowList(GrowList&& other) noexcept
      : items_(std::exchange(other.items_, nullptr)),
        count_(std::exchange(other.count_, 0)),
        capacity_(std::exchange(other.capacity_, 0)) {}
  GrowList& operator=(GrowList&& other) noexcept {
    std::swap(items_, other.items_);
    std::swap(count_, other.count_);
    std::swap(capacity_, other.capacity_);
    return *this;
  }
  GrowList(const GrowList&) = delete;
  GrowList& operator=(const GrowList&) = delete;
  ~GrowList() {
    Clear();
    std::free(items_);
  }

  // Room for capacity items, growing at least twofold. False when memory ran out; the list is
  // then as it was.
  [[nodiscard]] bool Reserve(size_t capacity) {
    if (capacity <= capacity_) return true;
    if (capacity > SIZE_MAX / 2 / sizeof(T)) return false;
    if (capacity < 2 * capacity_) capacity = 2 * capacity_;
    T* items = static_cast<T*>(std::malloc(capacity * sizeof(T)));
    if (!items) return false;
    for (size_t i = 0; i < count_; ++i) {
      new (items + i) T(std::move(items_[i]));
      items_[i].~T();
    }
    std::free(items_);
    items_ = items;
    capacity_ = capacity;
    return true;
  }
  // False when memory ran out; the item is then dropped.
  [[nodiscard]] bool Append(T item) {
    if (count_ == capacity_ && !Reserve(count_ < 8 ? 8 : count_ + 1)) return false;
    new (items_ + count_) T(std::move(item));
    ++count_;
    return true;
  }
  void RemoveAt(size_t index) {
    for (size_t i = index; i + 1 < count_; ++i) items_[i] = std::move(items_[i + 1]);
    items_[--count_].~T();
  }
  void Clear() {
    for (size_t i = 0; i < count_; ++i) items_[i].~T();
    count_ = 0;
  }

  size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  T* begin() { return items_; }
  T* end() { return items_ + count_; }
  const T* begin() const { return items_; }
  const T* end() const { return items_ + count_; }
  T& operator[](size_t index) { return items_[index]; }
  const T& operator[](size_t index) const { return items_[index]; }

 private:
  T* items_ = nullptr;
  size_t count_ = 0;
  size_t capacity_ = 0;
};

// A copy of a text from a spooler record, which the next call into the same buffer overwrites.
class WatchText {
 public:
  // A null text reads as "". False when memory ran out; the text is then "".
  [[nodiscard]] bool Assign(const wchar_t* text) {
    chars_.Clear();
    if (!text || !*text) return true;
    const size_t length = std::wcslen(text);
    if (!chars_.Reserve(length + 1)) return false;
    for (size_t i = 0; i <= length; ++i) static_cast<void>(chars_.Append(text[i]));  // reserved: cannot fail
    return true;
  }
  const wchar_t* c_str() const { return chars_.empty() ? L"" : chars_.begin(); }
  bool empty() const { return chars_.empty(); }
  bool operator==(const WatchText& other) const { return std::wcscmp(c_str(), other.c_str()) == 0; }

 private:
  GrowList<wchar_t> chars_;
};
