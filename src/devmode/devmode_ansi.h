// Conversions between the DEVMODEW record and its ANSI form, DEVMODEA, with the names in the
// system's ANSI code page. Records are bytes here; available is how many of them can be read.
#pragma once

#include <cstddef>
#include <cstdint>

// A new block from AllocBlock holding the DEVMODEA form of a DEVMODEW record
// (156 + dmDriverExtra bytes), for the caller to free; null for a null record or no memory.
uint8_t* DeviceModeToAnsi(const uint8_t* wide, size_t available);

// A new block from AllocBlock of 230 + dmDriverExtra bytes holding the DEVMODEW form of a
// DEVMODEA record; *length receives the record's length, 220 + dmDriverExtra. Null for a null
// record, one too short to hold its lengths, or no memory.
uint8_t* AnsiToWideBlock(const uint8_t* ansi, size_t available, int32_t* length);
