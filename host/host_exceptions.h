// Exceptions the plug-in raises through RuntimeRaiseException. The host holds each one
// until a test takes it, as a host program would see it when the call has returned.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host_classes.h"

struct RaisedException {
  std::string className;
  std::string message;  // the bytes of its "Message"
  int32_t errorNumber = 0;
};

class HostExceptions {
 public:
  HostExceptions() = default;
  HostExceptions(const HostExceptions&) = delete;
  HostExceptions& operator=(const HostExceptions&) = delete;

  // Every exception raised since the last call, oldest first; the host lets go of them.
  std::vector<RaisedException> Take();

  void AddFunctions(HostFunctionTable& table);

 private:
  static void Raise(HostObject exception);
  std::vector<HostObject> pending_;  // each holds one reference
};
