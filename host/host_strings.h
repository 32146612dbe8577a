// The host's string functions, with the host's own conversions between encodings.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host_classes.h"

void AddStringFunctions(HostFunctionTable& table);

// The bytes of a text in another host encoding, converted with the Windows code pages;
// false when the host cannot convert between the two (nothing converts from or to the
// unknown encoding, except to itself).
bool ConvertHostText(std::string_view bytes, uint32_t from, uint32_t to, std::string& out);
