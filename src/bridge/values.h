// Host arrays of objects, Variants and MemoryBlocks. Every new reference is the caller's.
// Free of windows.h.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/blocks.h"
#include "runtime/host_functions.h"
#include "runtime/host_types.h"

// How a list of objects for the program came out.
enum class ListOutcome {
  Whole,
  OutOfMemory,        // the host could not make the array, one of its objects, or room for it
  HostLacksFunction,  // the host has no array constructor, or no insertion routine for the array
};

// A new empty one-dimensional array of objects, or nil when the host cannot make one.
HostArray NewObjectArray();
// Why the host made no array: it has no array constructor, or it could not make one.
ListOutcome WhyNoArray();

// Fills an empty host object array from its last element to its first, each object put in at
// index 0: the one index the host takes however many insertions before it failed. The host's
// insertion routine gives no result, so whether the array took every object is asked once, at
// the end (RuntimeUBound; a host without it is trusted).
class ObjectArrayFill {
 public:
  explicit ObjectArrayFill(HostArray array);
  // False when the host has no insertion routine for the array: nothing can be put in.
  bool CanInsert() const { return insert_ != nullptr; }
  // The array takes its own reference (nil: a nil element); the caller keeps its own.
  void PutFirst(HostObject object);
  // Whether the array holds every object put in.
  bool Whole();

 private:
  HostArray array_;
  HostInsertRoutine insert_;
  size_t put_ = 0;
};

// A new array of count objects made by make(i), all or none: when the host cannot make one of
// them, the outcome says so and the array is empty (nil when not even that can be made, or when
// the host did not take one of them). A list with gaps or missing its end would pass for the
// whole list. A host without an insertion routine gives the empty array.
template <typename Make>
HostArray WholeObjectArray(size_t count, Make&& make, ListOutcome& outcome);

// The variant's text: the host's conversion, or its "StringValue" when the host has none.
HostString VariantToString(HostObject variant);

// Nil for a size below 0 or of 0x7FFFFFFF and above.
HostObject NewMemoryBlock(int64_t size);
// A new MemoryBlock with a copy of the bytes; nil without bytes, and nil after raising
// OutOfMemoryException when no block can be made.
HostObject MemoryBlockFromBytes(const void* bytes, int64_t size);

void DropObjects(HostObject* objects, size_t count);
// Gives back the caller's reference to an array (the host counts arrays as objects).
void DropArray(HostArray array);

template <typename Make>
HostArray WholeObjectArray(size_t count, Make&& make, ListOutcome& outcome) {
  outcome = ListOutcome::Whole;
  HostArray array = NewObjectArray();
  if (!array) outcome = WhyNoArray();
  if (!array || count == 0) return array;
  ObjectArrayFill fill(array);
  if (!fill.CanInsert()) {
    outcome = ListOutcome::HostLacksFunction;
    return array;
  }
  OwnedBlock block(AllocBlock(static_cast<int64_t>(count * sizeof(HostObject))));
  auto* objects = block.Get<HostObject>();
  size_t made = 0;
  while (objects && made < count && (objects[made] = make(made))) ++made;
  if (made < count) {
    if (objects) DropObjects(objects, made);
    outcome = ListOutcome::OutOfMemory;
    return array;
  }
  for (size_t i = count; i-- > 0;) fill.PutFirst(objects[i]);
  DropObjects(objects, count);
  if (!fill.Whole()) {
    DropArray(array);
    outcome = ListOutcome::OutOfMemory;
    return nullptr;
  }
  return array;
}
