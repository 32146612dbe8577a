// Raising in the host: the plug-in raises and returns normally; the host holds the exception
// until the program looks at it.
#pragma once

#include <cstdint>
#include <string>

#include "host_classes.h"

// What a program sees of an exception that a call raised.
struct RaisedException {
  std::string className = {};
  std::string message = {};
  int32_t errorNumber = 0;
};

class HostExceptions {
 public:
  // Holds its own reference to the exception.
  void Raise(HostObject exception);
  // The pending exception with the host's reference, now the caller's; null when none.
  HostObject Take();
  HostObject Pending() const { return pending_; }

  void AddFunctions(HostFunctionTable& table);

 private:
  HostObject pending_ = nullptr;
};
