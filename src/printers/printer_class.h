// The class table of WindowsPrinterZRQ, for start-up's registration.
#pragma once

#include "runtime/definitions.h"

extern ClassDefinition PrinterClass;
