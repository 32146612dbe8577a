// Host text encoding numbers and the record the host fills with a converted string.
// Free of windows.h.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/definitions.h"

inline constexpr uint32_t HostEncodingMacRoman = 0x0000;
inline constexpr uint32_t HostEncodingUTF16 = 0x0100;
inline constexpr uint32_t HostEncodingISOLatin1 = 0x0201;
inline constexpr uint32_t HostEncodingWindowsLatin1 = 0x0500;
inline constexpr uint32_t HostEncodingASCII = 0x0600;
inline constexpr uint32_t HostEncodingUnknown = 0xFFFF;
inline constexpr uint32_t HostEncodingUTF8 = 0x08000100;
inline constexpr uint32_t HostEncodingUTF32 = 0x0C000100;
inline constexpr uint32_t HostEncodingUTF16BE = 0x10000100;
inline constexpr uint32_t HostEncodingUTF16LE = 0x14000100;
inline constexpr uint32_t HostEncodingUTF32BE = 0x18000100;
inline constexpr uint32_t HostEncodingUTF32LE = 0x1C000100;

// Filled by PluginGetStringData, handed back to PluginDisposeStringData exactly once.
struct StringDataRecord {
  const void* data;
  HostInteger length;  // in bytes
  uint32_t encoding;
  uintptr_t hostWords[2];  // the host's own; a shorter record would be written past its end
};
static_assert(sizeof(StringDataRecord) == ByArch(20, 40));
static_assert(offsetof(StringDataRecord, length) == ByArch(4, 8));
static_assert(offsetof(StringDataRecord, encoding) == ByArch(8, 16));
static_assert(offsetof(StringDataRecord, hostWords) == ByArch(12, 24));
