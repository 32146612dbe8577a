// The plug-in's part of a host object of a registered class. Free of windows.h.
#pragma once

#include "runtime/definitions.h"

// The host wrote the offset into the class record when the class was registered.
template <typename Fields>
Fields& InstanceData(HostObject self, const ClassDefinition& table) {
  return *reinterpret_cast<Fields*>(reinterpret_cast<unsigned char*>(self) + table.forSystemUse);
}

template <typename F>
void* Routine(F* function) {
  return reinterpret_cast<void*>(function);
}
