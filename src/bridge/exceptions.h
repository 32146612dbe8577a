// Host exceptions raised by the plug-in, and the system text of a Windows error code.
// Raising returns normally: the host raises when the plug-in's entry has returned.
#pragma once

#include <cstdint>

#include "runtime/host_types.h"

// Raises an exception of the host class className (RuntimeException when the host has no
// such class); the message is UTF-8. Nothing is raised when not even that can be created.
void RaiseHostException(const char* className, const char* message, int32_t errorNumber = 0);

// Raises OutOfMemoryException: for a native block or a text argument's copy that could not be
// made.
void RaiseOutOfMemory();

// Raises OutOfBoundsException for a value outside [lower, upperExclusive).
void ParameterOutOfRange(int64_t value, int64_t lower, int64_t upperExclusive, const char* parameter,
                         const char* method);

// The system's message text for a Windows error code (line break included), or nil.
HostString ErrorMessageText(uint32_t code);
