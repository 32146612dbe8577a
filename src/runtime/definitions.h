// The registration records, in the word layout that the host reads. Free of windows.h.
#pragma once

#include <cstdint>

#include "runtime/host_types.h"

// One word of a record: 32 bits on the plug-in's target (x86).
inline constexpr unsigned kWord = sizeof(void*);
static_assert(sizeof(void*) != 4 || sizeof(uint32_t) == kWord);

// Flag bits shared by classes, members and modules.
inline constexpr uint32_t ConsoleSafe = 0x4;
inline constexpr uint32_t REALTargetDesktop = 0x200;
inline constexpr uint32_t REALTargetIOS = 0x400;

struct AttributeDefinition {
  const char* name;
  const char* value;
};
static_assert(sizeof(AttributeDefinition) == 2 * kWord);

struct PropertyDefinition {
  const char* group;
  const char* name;
  const char* type;
  uint32_t flags;
  void* getter;  // -1: the host's standard accessor of the field at byte offset param
  void* setter;  // null: read-only
  int32_t param;
  void* editor;
  uint32_t enumCount;
  const char** enums;
  uint32_t attributeCount;
  AttributeDefinition* attributes;
};
static_assert(sizeof(PropertyDefinition) == 12 * kWord);
