// What a simulated host is told to be: the runtime version it plays and the ways in which it
// differs from the current runtime.
#pragma once

#include <optional>
#include <set>
#include <string>

// Which constructors the host's Date offers besides the default one.
enum class DateConstructors { WithGMTOffset, SixFields, None };

struct HostConfig {
  // The version REALGetRBVersion answers; none: the host lacks REALGetRBVersion.
  std::optional<double> version = 2021.03;
  // Host functions the resolver pretends not to have; "LenB" takes the global method away.
  std::set<std::string> missing{};
  // REALinRuntime's answer.
  bool inRuntime = false;
  // The constructors of the host's Date class.
  DateConstructors dateConstructors = DateConstructors::WithGMTOffset;
  // Whether the text PluginGetStringData lends out is followed by zero bytes.
  bool stringDataTerminated = true;
  // Whether memoryBlockGetPtr gives a MemoryBlock's bytes (false: null for every block).
  bool memoryBlockPointers = true;
  // Whether strings, objects and arrays lie above 4 GB (x86-64 only: see host_placement.h).
  bool valuesAboveFourGB = false;
};
