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

// The host's 8-bit Boolean as it crosses the interface; any non-zero value is true.
using HostBoolean = uint8_t;

// Looks up a host function by its ASCII name; null when the host has none.
using HostResolverFn = void* (*)(const char* name);

struct ClassDefinition;
struct ModuleDefinition;
struct StringDataRecord;
