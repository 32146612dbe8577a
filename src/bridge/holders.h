// Holders that give back what a routine took on every way out: a host string or object
// reference, or (from blocks.h) a native block. Free of windows.h.
#pragma once

#include <utility>

#include "runtime/blocks.h"
#include "runtime/host_functions.h"

// What an empty holder holds: null, or T{} for a record of handles.
template <typename T>
constexpr T NoValue() {
  return T{};
}

// The one owner of every kind of resource: gives its value back with Drop on every way out.
// Empty gives the value that stands for none, for kinds whose none is not null (a file handle's
// INVALID_HANDLE_VALUE). Each kind is a one-line alias.
template <typename T, void (*Drop)(T), T (*Empty)() = &NoValue<T>>
class Owned {
 public:
  Owned() = default;
  // Takes over one reference that the caller owned; Empty() holds nothing.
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
  explicit operator bool() const { return value_ != Empty(); }
  // Hands the value on: the holder no longer gives it back.
  T Release() { return std::exchange(value_, Empty()); }
  void Reset(T value = Empty()) {
    T old = std::exchange(value_, value);
    if (old != Empty()) Drop(old);
  }

 private:
  T value_ = Empty();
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
