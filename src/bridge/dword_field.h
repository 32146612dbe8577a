// Host Integers that go into 32-bit unsigned Windows fields (job ids, commands, byte counts,
// milliseconds). Free of windows.h.
#pragma once

#include <cstdint>
#include <type_traits>

#include "runtime/host_types.h"

// False for a value the field cannot hold (below 0, or above 0xFFFFFFFF on x86-64): the
// member refuses it with ERROR_INVALID_PARAMETER instead of passing a wrapped number.
template <typename Field>
bool FitsDword(HostInteger value, Field& field) {
  static_assert(std::is_unsigned_v<Field> && sizeof(Field) == 4);
  if (value < 0 || static_cast<uint64_t>(value) > 0xFFFFFFFFu) return false;
  field = static_cast<Field>(value);
  return true;
}
