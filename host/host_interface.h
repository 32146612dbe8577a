// The host's side of the plug-in interface, as the host defines it: what it hands out, the
// language's Integer and Boolean as they cross, the lookup it gives the entry point, and the
// record it fills with a converted string. Written from the host's documentation, never taken
// from the plug-in's headers: a test compares the two, so a wrong word on either side shows.
#pragma once

#include <cstddef>
#include <cstdint>

// A value the host hands out is the address of the value itself.
struct HostStringImpl;
struct HostObjectImpl;
struct HostArrayImpl;
struct HostClassImpl;
using HostString = HostStringImpl*;  // nil is the empty text
using HostObject = HostObjectImpl*;
using HostArray = HostArrayImpl*;
using HostClassRef = HostClassImpl*;  // pluginObjectType's answer

// The language's Integer is Int32 in a 32-bit application and Int64 in a 64-bit one; its
// Boolean is one byte, true when not zero.
using HostInteger = intptr_t;
using HostBoolean = uint8_t;
static_assert(sizeof(HostInteger) == sizeof(void*));

// What REALPluginMain is given: the host function of that name, or null.
using HostResolverFn = void* (*)(const char* name);

// The size or byte offset the host's headers give for the architecture being built.
constexpr size_t HostLayout(size_t x86, size_t x86_64) { return sizeof(void*) == 8 ? x86_64 : x86; }

namespace host_record {

// What PluginGetStringData fills: the converted bytes and their count first, then the
// encoding, then two words that are the host's own (the host keeps its converted string there).
struct StringData {
  const void* data;
  HostInteger length;  // bytes
  uint32_t encoding;
  uintptr_t host[2];
};
static_assert(sizeof(StringData) == HostLayout(20, 40));
static_assert(offsetof(StringData, length) == HostLayout(4, 8));
static_assert(offsetof(StringData, encoding) == HostLayout(8, 16));
static_assert(offsetof(StringData, host) == HostLayout(12, 24));

}  // namespace host_record
