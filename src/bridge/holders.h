// Holders that give back what a routine took on every way out: a host string or object
// reference, or (from blocks.h) a native block. Free of windows.h.
#pragma once

#include <utility>

#include "runtime/blocks.h"
#include "runtime/host_functions.h"

template <typename T, void (*Drop)(T)>
class Owned {
 public:
  Owned() = default;
  // Takes over one reference that the caller owned; null holds nothing.
  explicit Owned(T value) : value_(value) {}
  Owned(Owned&& other) noexcept : value_(other.Release()) {}
  Owned& operator=(Owned&& other) noexcept {
    Reset(other.Release());
    return *this;
  }
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  ~Owned() { Reset(); }

  T Get() const { return value_; }
  explicit operator bool() const { return value_ != nullptr; }
  // Hands the value on: the holder no longer gives it back.
  T Release() { return std::exchange(value_, nullptr); }
  void Reset(T value = nullptr) {
    T old = std::exchange(value_, value);
    if (old) Drop(old);
  }

 private:
  T value_ = nullptr;
};

inline void DropHostString(HostString s) { REALUnlockString(s); }
inline void DropHostObject(HostObject o) { REALUnlockObject(o); }

using OwnedString = Owned<HostString, &DropHostString>;
using OwnedObject = Owned<HostObject, &DropHostObject>;

// Gives back a reference an object keeps in its instance data and clears the field.
inline void ReleaseField(HostString& field) {
  if (field) REALUnlockString(field);
  field = nullptr;
}
inline void ReleaseField(HostObject& field) {
  if (field) REALUnlockObject(field);
  field = nullptr;
}
