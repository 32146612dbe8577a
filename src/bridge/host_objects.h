// Host Dates, the window handle behind a host Window or Control, and class tests.
// Free of windows.h.
#pragma once

#include <cstdint>

#include "runtime/host_types.h"

// A new Date with these fields as they are (no time zone conversion), or nil.
HostObject NewDate(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second);

// The object's "Handle" property, 0 when it cannot be read.
void* HandleOfWindow(HostObject window);
void* HandleOfControl(HostObject control);

// True when the object is an instance of the named host class.
bool ObjectIsA(HostObject object, const char* className);
