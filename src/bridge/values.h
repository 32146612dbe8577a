// Host arrays of objects, Variants and MemoryBlocks. Every new reference is the caller's.
// Free of windows.h.
#pragma once

#include <cstdint>

#include "runtime/host_types.h"

// A new one-dimensional array of objects (-1: empty), or nil when the host cannot make one.
HostArray NewObjectArray(int32_t upperBound);
// The array takes its own reference; the caller keeps its own.
void ObjectArrayInsert(HostArray array, int32_t index, HostObject object);

// The variant's text: the host's conversion, or its "StringValue" when the host has none.
HostString VariantToString(HostObject variant);

// Nil for a size below 0 or of 0x7FFFFFFF and above.
HostObject NewMemoryBlock(int64_t size);
// A new MemoryBlock with a copy of the bytes; nil without bytes, and nil after raising
// OutOfMemoryException when no block can be made.
HostObject REALBuildMemoryblock(const void* bytes, int64_t size);
