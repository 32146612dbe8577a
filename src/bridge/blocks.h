// Native buffers: zero-filled blocks of the Windows global heap.
#pragma once

#include <cstdint>

// Null for a count of 0, a negative count, one above 0x7FFFFFFF, or no memory.
void* AllocBlock(int64_t size);
void FreeBlock(void* block);

// Owns one block from AllocBlock until the holder dies or hands the block on.
class NativeBlock {
 public:
  NativeBlock() = default;
  explicit NativeBlock(void* block) : block_(block) {}
  NativeBlock(NativeBlock&& other) noexcept : block_(other.Release()) {}
  NativeBlock& operator=(NativeBlock&& other) noexcept {
    if (this != &other) {
      FreeBlock(block_);
      block_ = other.Release();
    }
    return *this;
  }
  NativeBlock(const NativeBlock&) = delete;
  NativeBlock& operator=(const NativeBlock&) = delete;
  ~NativeBlock() { FreeBlock(block_); }

  void* Get() const { return block_; }
  template <typename T>
  T* As() const { return static_cast<T*>(block_); }
  explicit operator bool() const { return block_ != nullptr; }
  // Ownership passes to the caller.
  void* Release() {
    void* block = block_;
    block_ = nullptr;
    return block;
  }

 private:
  void* block_ = nullptr;
};
