// Host arrays of objects, Variants and MemoryBlocks. Every new reference is the caller's.
// Free of windows.h.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/blocks.h"
#include "runtime/host_types.h"

// A new one-dimensional array of objects (-1: empty), or nil when the host cannot make one.
HostArray NewObjectArray(int32_t upperBound);
// The array takes its own reference; the caller keeps its own. False when the host could not
// insert it (or there is no array).
bool ObjectArrayInsert(HostArray array, int32_t index, HostObject object);

// A new array of count objects made by make(i), all or none: when the host cannot make one of
// them, whole is false and the array is empty (nil when not even that can be made, or when the
// host refused to insert one). A list with gaps or missing its end would pass for the whole list.
template <typename Make>
HostArray WholeObjectArray(size_t count, Make&& make, bool& whole);

// The variant's text: the host's conversion, or its "StringValue" when the host has none.
HostString VariantToString(HostObject variant);

// Nil for a size below 0 or of 0x7FFFFFFF and above.
HostObject NewMemoryBlock(int64_t size);
// A new MemoryBlock with a copy of the bytes; nil without bytes, and nil after raising
// OutOfMemoryException when no block can be made.
HostObject REALBuildMemoryblock(const void* bytes, int64_t size);

void DropObjects(HostObject* objects, size_t count);
// Gives back the caller's reference to an array (the host counts arrays as objects).
void DropArray(HostArray array);

template <typename Make>
HostArray WholeObjectArray(size_t count, Make&& make, bool& whole) {
  whole = true;
  HostArray array = NewObjectArray(-1);
  if (!array) {
    whole = false;
    return nullptr;
  }
  if (count == 0) return array;
  OwnedBlock block(AllocBlock(static_cast<int64_t>(count * sizeof(HostObject))));
  auto* objects = block.Get<HostObject>();
  size_t made = 0;
  while (objects && made < count && (objects[made] = make(made))) ++made;
  if (made < count) {
    if (objects) DropObjects(objects, made);
    whole = false;
    return array;
  }
  size_t inserted = 0;
  while (inserted < count && ObjectArrayInsert(array, static_cast<int32_t>(inserted), objects[inserted])) ++inserted;
  DropObjects(objects, count);
  if (inserted < count) {
    DropArray(array);
    whole = false;
    return nullptr;
  }
  return array;
}
