// Entries of the static class tables, so that each table reads as a list of its members. The
// member rows that make the host's entries are in bridge/call_boundary.h. Free of windows.h.
#pragma once

#include <cstdint>

#include "runtime/class_descriptor.h"
#include "runtime/definitions.h"
#include "runtime/routine_check.h"
#include "runtime/startup_rules.h"

template <typename F>
void* Routine(F* function) {
  return reinterpret_cast<void*>(function);
}

inline ConstantDefinition ConstantEntry(const char* declaration, uint32_t flags = 0) {
  return {.declaration = declaration, .flags = flags};
}
