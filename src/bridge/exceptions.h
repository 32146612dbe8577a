// Host exceptions raised by the plug-in, and the system text of a Windows error code.
// Raising returns normally: the host raises when the plug-in's entry has returned.
#pragma once

#include <cstdint>
#include <exception>

#include "runtime/host_types.h"

// Raises an exception of the host class className (RuntimeException when the host has no
// such class); the message is UTF-8. Nothing is raised when not even that can be created.
void RaiseHostException(const char* className, const char* message, int32_t errorNumber = 0);

// Raises OutOfMemoryException with the text an escaped bad_alloc gives: for a native block or
// a text argument's copy that could not be made.
void RaiseOutOfMemory();

// Raises OutOfBoundsException for a value outside [lower, upperExclusive).
void ParameterOutOfRange(int64_t value, int64_t lower, int64_t upperExclusive, const char* parameter,
                         const char* method);

// Raises the host exception that matches a standard-library exception.
void TranslateNativeException(const std::exception& exception);

// Raises RuntimeException for an exception that is not a standard-library one.
void RaiseUnnamedNativeException();

// Runs native code that may throw; a thrown exception is raised in the host instead and
// the routine's failure result is given.
template <typename Result, typename Body>
Result NativeExceptionGuard(Result failure, Body&& body) noexcept {
  try {
    return body();
  } catch (const std::exception& e) {
    TranslateNativeException(e);
  } catch (...) {
    RaiseUnnamedNativeException();
  }
  return failure;
}

// The system's message text for a Windows error code (line break included), or nil.
HostString ErrorMessageText(uint32_t code);
