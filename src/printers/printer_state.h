// What an open WindowsPrinterZRQ says of its state, read fresh from the spooler at each call,
// and the datatypes its print processor accepts.
#pragma once

#include <cstdint>

#include "printers/status_words.h"
#include "runtime/host_types.h"

// Status bits in words as a new host string; nil for "" or when the host cannot make it.
HostString StatusWordsText(StatusWords (*words)(uint32_t), uint32_t bits);

HostString PrinterStatusText(HostObject self);
HostBoolean PrinterIsOffline(HostObject self);
HostBoolean PrinterIsPaused(HostObject self);
HostBoolean PrinterNeedsAttention(HostObject self);
HostString PrinterDatatypesText(HostObject self);
