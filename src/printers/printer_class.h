// The class table of WindowsPrinterZRQ, for start-up's registration.
#pragma once

#include "runtime/class_descriptor.h"

extern ClassDescriptor PrinterClass;
