// Native buffers: zero-filled blocks of the Windows global heap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

// The zero bytes asked for behind a record or text copied into a block: a driver or reader that
// runs past what the record announces, or a text without its terminator, still meets zeros.
inline constexpr size_t kZeroTailBytes = 10;

// Null for a count of 0, a negative count, one above 0x7FFFFFFF, or no memory.
void* AllocBlock(int64_t size);
void FreeBlock(void* block);

// Owns one block until it is handed on with Release; frees it on every other way out.
class OwnedBlock {
 public:
  explicit OwnedBlock(void* block = nullptr) : block_(block) {}
  OwnedBlock(OwnedBlock&& other) noexcept : block_(other.Release()) {}
  OwnedBlock& operator=(OwnedBlock&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
  }
  OwnedBlock(const OwnedBlock&) = delete;
  OwnedBlock& operator=(const OwnedBlock&) = delete;
  ~OwnedBlock() { FreeBlock(block_); }

  explicit operator bool() const { return block_ != nullptr; }

  template <typename T = void>
  T* Get() const { return static_cast<T*>(block_); }
  void* Release() { return std::exchange(block_, nullptr); }
  void Reset(void* block = nullptr) { FreeBlock(std::exchange(block_, block)); }

 private:
  void* block_;
};
