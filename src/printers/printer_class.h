// The class table of WindowsPrinterZRQ, for start-up's registration.
#pragma once

#include "runtime/definitions.h"

extern ClassDefinition PrinterClass;
// The DesktopWindow overloads at the end of PrinterClass's methods.
inline constexpr uint32_t kPrinterDesktopWindowMethods = 5;
