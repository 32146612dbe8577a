// Where an object's instance data lies: the host wrote its offset into the class record at
// registration. Free of windows.h.
#pragma once

#include <cstdint>

#include "runtime/definitions.h"

template <typename Data>
Data* InstanceData(HostObject self, const ClassDefinition& c) {
  return reinterpret_cast<Data*>(reinterpret_cast<uint8_t*>(self) + c.forSystemUse);
}
