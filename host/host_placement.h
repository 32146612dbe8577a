// Where the host puts its values (strings, objects, arrays). On x86-64 a host may place them
// above 4 GB: a handle or instance-data address cut to 32 bits then points at nothing, and the
// plug-in fails loudly instead of by chance. Values of that region are never reused.
#pragma once

#include <cstddef>

// From the next value on, values go above 4 GB (x86-64 only) or back to the ordinary heap.
void PlaceValuesHigh(bool high);
void* AllocateValue(size_t size);
void FreeValue(void* value);
