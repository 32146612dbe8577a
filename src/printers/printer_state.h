// What an open WindowsPrinterZRQ says of its state, read fresh from the spooler at each call,
// and the datatypes its print processor accepts.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/host_types.h"

// Status bits in words (status_words.h) as a new host string; nil when memory runs out.
HostString StatusWordsText(std::string (*words)(uint32_t), uint32_t bits);

HostString PrinterStatusText(HostObject self);
HostBoolean PrinterIsOffline(HostObject self);
HostBoolean PrinterIsPaused(HostObject self);
HostBoolean PrinterNeedsAttention(HostObject self);
HostString PrinterDatatypesText(HostObject self);
