// WindowsPrinterWatcherZRQ: raises events for a printer's state and jobs, or for the machine's
// list of printers and its default printer, on the host's main thread, from a background task
// of the host that looks at the spooler every IntervalMs.
#pragma once

#include "runtime/class_descriptor.h"

extern ClassDescriptor PrinterWatcherClass;

// IntervalMs after the constructor, and the least it takes.
inline constexpr HostInteger kWatchIntervalMs = 250;
inline constexpr HostInteger kLeastWatchIntervalMs = 50;
