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
    Reset(other.Release());
    return *this;
  }
  NativeBlock(const NativeBlock&) = delete;
  NativeBlock& operator=(const NativeBlock&) = delete;
  ~NativeBlock() { Reset(); }

  void* Get() const { return block_; }
  explicit operator bool() const { return block_ != nullptr; }
  // Ownership passes to the caller.
  void* Release() {
    void* block = block_;
    block_ = nullptr;
    return block;
  }
  void Reset(void* block = nullptr) {
    void* old = block_;
    block_ = block;
    FreeBlock(old);
  }

 private:
  void* block_ = nullptr;
};
