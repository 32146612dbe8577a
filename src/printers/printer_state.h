// What an open WindowsPrinterZRQ says of its state, read fresh from the spooler at each call,
// and the datatypes its print processor accepts.
#pragma once

#include <cstdint>

#include "bridge/outcome.h"
#include "printers/status_words.h"
#include "runtime/host_types.h"

struct PrinterData;

// Status bits in words as a new host string; nil for "" or when the host cannot make it.
HostString StatusWordsText(StatusWords (*words)(uint32_t), uint32_t bits);

Outcome<HostString> PrinterStatusText(PrinterData& printer);
Outcome<HostBoolean> PrinterIsOffline(PrinterData& printer);
Outcome<HostBoolean> PrinterIsPaused(PrinterData& printer);
Outcome<HostBoolean> PrinterNeedsAttention(PrinterData& printer);
Outcome<HostString> PrinterDatatypesText(PrinterData& printer);
