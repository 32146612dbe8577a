// Raising in the host: the plug-in raises and returns normally; the host holds the exception
// until the program (or a test) looks at it, as a host program would see it when the call
// has returned.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host_classes.h"
#include "plugin_calls.h"

class HostValues;

// What a program sees of an exception that a call raised.
struct RaisedException {
  std::string className = {};
  std::string message = {};  // the bytes of its "Message"
  int32_t errorNumber = 0;
};

class HostExceptions {
 public:
  // An exception is an object in values whose class descends from RuntimeException in classes.
  HostExceptions(HostValues& values, HostClasses& classes, ProblemSink report)
      : values_(values), classes_(classes), report_(std::move(report)) {}
  HostExceptions(const HostExceptions&) = delete;
  HostExceptions& operator=(const HostExceptions&) = delete;

  // Holds its own reference to the exception.
  void Raise(HostObject exception);
  // The exception raised since the last call, if any; the host lets go of it.
  std::vector<RaisedException> Take();
  HostObject Pending() const { return pending_; }
  // On x86, as a real host finds the caller's exception handling: the frame chain from the raise
  // function at raiseFrame must reach the host's innermost call into the plug-in, and not by way
  // of a return into the plug-in's code; a host problem when it does not, and when no such
  // call is under way.
  void CheckFrameChain(const void* raiseFrame, CodeRange plugin);
  // What the last raise's walk found.
  FrameChain LastFrameChain() const { return lastChain_; }

  void AddFunctions(HostFunctionTable& table);

 private:
  HostValues& values_;
  HostClasses& classes_;
  ProblemSink report_;
  HostObject pending_ = nullptr;
  FrameChain lastChain_ = FrameChain::NoCall;
};
