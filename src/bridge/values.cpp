/*
 * Makes the arrays, texts and MemoryBlocks that the plug-in hands to the host, and gives
 * references back. A list is built in a fixed order: NewObjectArray, then PutFirst from the last
 * object to the first, then Whole. Functions that a host may lack are tested with Get() before
 * they decide anything.
 */
#include "bridge/values.h"

#include <cstring>

#include "bridge/exception_messages.h"
#include "bridge/exceptions.h"
#include "bridge/holders.h"
#include "runtime/debug_log.h"
#include "runtime/host_functions.h"
#include "runtime/plugin_state.h"

namespace {
// Bound in a slot of its own: the plug-in's routine of the same name wraps it.
HostFunction<HostString(HostObject)> HostVariantToString{"VariantToString"};

void RaiseMemoryBlockFailure(int64_t size) {
  char message[200];
  FormatMemoryBlockFailure(message, sizeof message, size);
  RaiseHostException("OutOfMemoryException", message);
}
}  // namespace

HostArray NewObjectArray() {
  constexpr int32_t kObjectElements = 4;
  return RuntimeArrayCreateSingleDimBoundedArray(kObjectElements, -1);
}

ListOutcome WhyNoArray() {
  // Tells only whether the constructor is bound, so it has a meaning only after NewObjectArray
  // gave nil.
  return RuntimeArrayCreateSingleDimBoundedArray.Get() ? ListOutcome::OutOfMemory : ListOutcome::HostLacksFunction;
}

ObjectArrayFill::ObjectArrayFill(HostArray array) : array_(array), insert_(PluginObjectArrayInsertProc(array)) {}

void ObjectArrayFill::PutFirst(HostObject object) {
  if (!insert_) return;
  // Each insertion moves the earlier ones up: putting C, B, A gives A, B, C.
  insert_(array_, 0, object);
  ++put_;
}

bool ObjectArrayFill::Whole() {
  if (!RuntimeUBound.Get()) return true;
  // The cast comes before the subtraction, so that no insertions expect -1, the bound of an empty
  // array.
  return RuntimeUBound(array_) == static_cast<HostInteger>(put_) - 1;
}

HostString VariantToString(HostObject variant) {
  if (!variant) return nullptr;
  if (HostVariantToString.Get()) return HostVariantToString(variant);
  HostString text = nullptr;
  if (!REALGetPropValueString(variant, "StringValue", &text)) return nullptr;
  return text;
}

HostObject NewMemoryBlock(int64_t size) {
  if (size < 0 || size >= 0x7FFFFFFF) return nullptr;
  return newMemoryBlock(static_cast<int32_t>(size));
}

HostObject MemoryBlockFromBytes(const void* bytes, int64_t size) {
  if (!bytes || size <= 0) return nullptr;
  OwnedObject block(NewMemoryBlock(size));
  if (block) {
    if (void* target = memoryBlockGetPtr(block.Get())) {
      std::memcpy(target, bytes, static_cast<size_t>(size));
      return block.Release();
    }
  }
  // Also reached for a size NewMemoryBlock refuses, or a block without a pointer; that block is
  // given back before raising.
  block.Reset();
  if (DebugEnabled) DebugLogInt64s("Error: Failed to allocate memoryblock", size);
  RaiseMemoryBlockFailure(size);
  return nullptr;
}

void DropObjects(HostObject* objects, size_t count) {
  for (size_t i = 0; i < count; ++i) REALUnlockObject(objects[i]);
}

void DropArray(HostArray array) {
  if (array) REALUnlockObject(reinterpret_cast<HostObject>(array));
}
