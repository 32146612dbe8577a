// Entries of the static class tables, so that each table reads as a list of its members.
// Free of windows.h.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/definitions.h"

template <typename F>
void* Routine(F* function) {
  return reinterpret_cast<void*>(function);
}

// A plain field of the instance data that the host reads and writes itself.
inline PropertyDefinition FieldProperty(const char* name, const char* type, size_t offset, uint32_t flags) {
  return {.name = name, .type = type, .flags = flags, .getter = StandardAccessor(),
          .setter = StandardAccessor(), .param = static_cast<int32_t>(offset)};
}

// A plain field that the host reads itself and programs cannot write.
inline PropertyDefinition ReadOnlyField(const char* name, const char* type, size_t offset, uint32_t flags) {
  PropertyDefinition p = FieldProperty(name, type, offset, flags);
  p.setter = nullptr;
  return p;
}

// A field that the host reads itself but that is written through a routine of the class.
inline PropertyDefinition FieldWithSetter(const char* name, const char* type, size_t offset, uint32_t flags,
                                          void* setter) {
  PropertyDefinition p = FieldProperty(name, type, offset, flags);
  p.setter = setter;
  return p;
}

inline PropertyDefinition OwnProperty(const char* name, const char* type, uint32_t flags, void* getter,
                                      void* setter) {
  return {.name = name, .type = type, .flags = flags, .getter = getter, .setter = setter};
}

inline MethodDefinition MethodEntry(void* function, const char* declaration, uint32_t flags = 0) {
  return {.function = function, .declaration = declaration, .flags = flags};
}

inline ConstantDefinition ConstantEntry(const char* declaration, uint32_t flags = 0) {
  return {.declaration = declaration, .flags = flags};
}
