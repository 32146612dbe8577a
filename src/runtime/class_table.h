// Entries of the static class tables, so that each table reads as a list of its members.
// Free of windows.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "runtime/class_descriptor.h"
#include "runtime/definitions.h"
#include "runtime/routine_check.h"
#include "runtime/startup_rules.h"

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

// The declaration is checked against the routine's C++ types when the table is compiled.
template <typename F>
MethodDefinition MethodEntry(F* function, std::type_identity_t<CheckedDeclaration<F*>> declaration,
                             uint32_t flags = 0) {
  return {.function = Routine(function), .declaration = declaration.text, .flags = flags};
}

inline ConstantDefinition ConstantEntry(const char* declaration, uint32_t flags = 0) {
  return {.declaration = declaration, .flags = flags};
}

// An overload that takes DesktopWindow or DesktopControl: only hosts that have them see it.
template <typename F>
MethodMember DesktopOverload(F* function, std::type_identity_t<CheckedDeclaration<F*>> declaration) {
  return SinceHost(kDesktopClassesVersion, MethodEntry(function, declaration, REALTargetDesktop));
}
