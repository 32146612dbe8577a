// The text encoding numbers of the host as its runtime defines them. Written out here, not
// taken from the plug-in's header: a wrong number there must make the host misread the text.
#pragma once

#include <cstdint>

namespace host_encoding {
inline constexpr uint32_t kMacRoman = 0x0000;
inline constexpr uint32_t kUTF16 = 0x0100;
inline constexpr uint32_t kISOLatin1 = 0x0201;
inline constexpr uint32_t kWindowsLatin1 = 0x0500;
inline constexpr uint32_t kASCII = 0x0600;
inline constexpr uint32_t kUnknown = 0xFFFF;
inline constexpr uint32_t kUTF8 = 0x08000100;
inline constexpr uint32_t kUTF32 = 0x0C000100;
inline constexpr uint32_t kUTF16BE = 0x10000100;
inline constexpr uint32_t kUTF16LE = 0x14000100;
inline constexpr uint32_t kUTF32BE = 0x18000100;
inline constexpr uint32_t kUTF32LE = 0x1C000100;
}  // namespace host_encoding
