// Where an object's instance data lies. Free of windows.h.
#pragma once

#include <cstdint>

#include "runtime/class_descriptor.h"
#include "runtime/definitions.h"

// The host wrote the data's offset into the class record when it registered the class; it is
// read at every call, never cached.
template <typename Data>
Data* InstanceData(HostObject self, const ClassDefinition& cls) {
  return reinterpret_cast<Data*>(reinterpret_cast<uintptr_t>(self) + cls.forSystemUse);
}

// Of a class registered from its descriptor: through the record the host holds.
template <typename Data>
Data* InstanceData(HostObject self, const ClassDescriptor& cls) {
  return InstanceData<Data>(self, *cls.registered);
}

// The object whose instance data this is: for a routine given only the data that must hand the
// object on (to its event handlers, to a background task).
template <typename Data>
HostObject ObjectOf(Data& data, const ClassDescriptor& cls) {
  return reinterpret_cast<HostObject>(reinterpret_cast<uintptr_t>(&data) - cls.registered->forSystemUse);
}
