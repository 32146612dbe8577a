// Handles and shapes of the host interface. Free of windows.h.
#pragma once

#include <cstdint>
#include <type_traits>

struct HostStringImpl;
struct HostObjectImpl;
struct HostArrayImpl;
struct HostClassImpl;

// Reference-counted host string; null is the empty text.
using HostString = HostStringImpl*;
// Any host object: instances of registered classes, windows, graphics, variants, exceptions.
using HostObject = HostObjectImpl*;
using HostArray = HostArrayImpl*;
// The host's class reference, as pluginObjectType answers it.
using HostClassRef = HostClassImpl*;

// The host's Integer: as wide as a pointer (32 bits on x86, 64 on x86-64).
using HostInteger = intptr_t;

// Where a host Integer meets a 32-bit Windows field: a value that does not fit is refused as the
// member documents, never cut to its low 32 bits silently. On x86 the first and last always hold.
//
// A signed field or count (a LONG, an int).
constexpr bool FitsInt32(HostInteger value) {
  const int64_t wide = value;
  return wide >= INT32_MIN && wide <= INT32_MAX;
}
// An unsigned field that has no negative values to give (a job ID, a command, a byte count).
constexpr bool FitsUint32(HostInteger value) {
  const int64_t wide = value;
  return wide >= 0 && wide <= UINT32_MAX;
}
// A 32-bit word that programs write either way: a flags constant such as &hFFFFFFFF is
// 4294967295 on x86-64 and -1 on x86, the same 32 bits.
constexpr bool FitsInt32OrUint32(HostInteger value) {
  const int64_t wide = value;
  return wide >= INT32_MIN && wide <= UINT32_MAX;
}
// Stores value into an unsigned 32-bit field when FitsUint32 holds; false, the field untouched,
// otherwise.
template <typename Field>
constexpr bool StoreIfUint32(HostInteger value, Field& field) {
  static_assert(std::is_unsigned_v<Field> && sizeof(Field) == 4);
  if (!FitsUint32(value)) return false;
  field = static_cast<Field>(value);
  return true;
}

// The host's 8-bit Boolean as it crosses the interface; any non-zero value is true.
using HostBoolean = uint8_t;

// Looks up a host function by its ASCII name; null when the host has none.
using HostResolverFn = void* (*)(const char* name);

struct ClassDefinition;
struct ModuleDefinition;
struct StringDataRecord;
