// Handles and shapes of the host interface. Free of windows.h.
#pragma once

#include <cstdint>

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

// Whether a host Integer fits a 32-bit signed field or count (always on x86). Where one does
// not, the member refuses it as it documents; it is never cut to its low 32 bits silently.
constexpr bool FitsInt32(HostInteger value) {
  const int64_t wide = value;
  return wide >= INT32_MIN && wide <= INT32_MAX;
}
// Whether a host Integer is a 32-bit Windows word (a DWORD or a LONG) read either way: a flags
// constant such as &hFFFFFFFF is 4294967295 on x86-64 and -1 on x86, the same 32 bits.
constexpr bool Fits32Bits(HostInteger value) {
  const int64_t wide = value;
  return wide >= INT32_MIN && wide <= UINT32_MAX;
}

// The host's 8-bit Boolean as it crosses the interface; any non-zero value is true.
using HostBoolean = uint8_t;

// Looks up a host function by its ASCII name; null when the host has none.
using HostResolverFn = void* (*)(const char* name);

struct ClassDefinition;
struct ModuleDefinition;
struct StringDataRecord;
