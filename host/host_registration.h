// The host's registration functions: every record is kept, read in the host's own layout
// (hosts before 2012.0 read the shorter records of SDK level 9), and its class's
// forSystemUse word is written.
#pragma once

#include <cstdint>
#include <string>

#include "host_classes.h"

struct Registration {
  enum class Kind { Class, Extension, Module };
  Kind kind;
  std::string name;
  RecordWord* record;
};

void AddRegistrationFunctions(HostFunctionTable& table);
