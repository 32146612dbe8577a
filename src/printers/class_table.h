// Entries of the printer classes' tables. Free of windows.h.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/definitions.h"

template <typename F>
void* Routine(F* function) {
  return reinterpret_cast<void*>(function);
}

// A field of the instance data, read and written by the host's standard accessors.
inline PropertyDefinition Field(const char* name, const char* type, size_t offset) {
  return {nullptr, name, type, 0, StandardAccessor(), StandardAccessor(),
          static_cast<int32_t>(offset), nullptr, 0, nullptr, 0, nullptr};
}

inline MethodDefinition Method(void* function, const char* declaration, uint32_t flags = 0) {
  return {function, nullptr, declaration, flags, 0, nullptr};
}

inline ConstantDefinition Constant(const char* declaration) { return {declaration, nullptr, 0, 0, nullptr}; }
