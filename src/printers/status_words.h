// The spooler's status bits of printers and jobs as short English words, and what a program
// asks of them (offline, paused, someone must come). Free of windows.h.
#pragma once

#include <cstddef>
#include <cstdint>

#include "bridge/text_sink.h"

// Room for the words of all 32 bits: wording a status needs no heap.
inline constexpr size_t kStatusWordsCapacity = 512;
using StatusWords = FixedText<kStatusWordsCapacity>;

// The set bits in bit order as words, ", " between them; a bit without a word as hexadecimal
// ("0x8000000"), so nothing the spooler reports is dropped. 0 gives "ready".
StatusWords PrinterStatusWords(uint32_t status);
// As for printers; 0 gives "" (a job that waits in the queue has no bits).
StatusWords JobStatusWords(uint32_t status);

// PRINTER_ATTRIBUTE_WORK_OFFLINE is how Windows marks a queue set to "Use Printer Offline";
// port monitors that know report PRINTER_STATUS_OFFLINE.
bool StatusShowsOffline(uint32_t status, uint32_t attributes);
bool StatusShowsPaused(uint32_t status);
// Paper out, paper jam, paper problem, no toner, door open, output bin full, user
// intervention or error.
bool StatusNeedsAttention(uint32_t status);

// A job is done with once the spooler reports it printed, failed or deleted.
bool JobStatusIsFinal(uint32_t status);
