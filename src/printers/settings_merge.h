// Merging the fields a device mode marks into another device mode. Free of windows.h.
#pragma once

#include <cstdint>

// Copies every field whose bit is set in from's dmFields into into. into keeps its own
// dmFields, device name and driver bytes. Both point at DEVMODEW records.
void MergeMarkedFields(const void* from, void* into);
