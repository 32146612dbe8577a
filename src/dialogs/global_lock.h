// Holds the lock of one movable global memory block for the holder's life.
#pragma once

#include <windows.h>

#include <cstddef>

class LockedGlobal {
 public:
  explicit LockedGlobal(HGLOBAL block)
      : block_(block), data_(block ? GlobalLock(block) : nullptr),
        size_(data_ ? GlobalSize(block) : 0) {}
  ~LockedGlobal() {
    if (data_) GlobalUnlock(block_);
  }
  LockedGlobal(const LockedGlobal&) = delete;
  LockedGlobal& operator=(const LockedGlobal&) = delete;

  explicit operator bool() const { return data_ != nullptr; }
  void* Data() const { return data_; }
  // What the block really holds: a record in it that claims more is not to be believed.
  size_t Size() const { return size_; }

 private:
  HGLOBAL block_;
  void* data_;
  size_t size_;
};
