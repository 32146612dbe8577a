// What the fuzz targets share: a copy of the input in a heap block of exactly its size, so that
// the address sanitizer sees any read behind it, and a check that stops the run on a wrong result.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

inline void Check(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}

class ExactCopy {
 public:
  ExactCopy(const void* bytes, size_t size) : bytes_(std::make_unique<unsigned char[]>(size)), size_(size) {
    if (size) std::memcpy(bytes_.get(), bytes, size);
  }
  const unsigned char* Data() const { return bytes_.get(); }
  size_t Size() const { return size_; }
  std::string_view View() const { return {reinterpret_cast<const char*>(bytes_.get()), size_}; }

 private:
  std::unique_ptr<unsigned char[]> bytes_;
  size_t size_;
};

inline bool Within(std::string_view part, std::string_view whole) {
  return part.data() >= whole.data() && part.data() + part.size() <= whole.data() + whole.size();
}
