// What a printer's driver offers, as plain values, and the checks made over it: the names in
// the driver's fixed-width slots, and which settings of a device mode the printer does not
// offer. Free of windows.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "bridge/text_sink.h"

// Slot widths of DeviceCapabilities' name lists, in UTF-16 units.
inline constexpr size_t kBinNameUnits = 24;
inline constexpr size_t kPaperNameUnits = 64;  // media type names too

// The name in one slot of a list of slotUnits-wide slots that holds units units: up to the
// first zero unit, or the whole slot when the name fills it (drivers then write no zero, and
// leave what they like behind a zero). Empty for a slot that does not lie wholly in the list.
std::u16string_view SlotName(const char16_t* list, size_t units, size_t slotUnits, size_t index);

// The settings of a DEVMODEW record that Check looks at.
struct MarkedSettings {
  uint32_t fields = 0;  // dmFields
  int32_t paper = 0, bin = 0, duplex = 0, color = 0, copies = 0, printQuality = 0, yResolution = 0;
  uint32_t mediaType = 0;
};
// The settings of a record of which available bytes can be read; fields beyond its dmSize or
// beyond available read as 0.
MarkedSettings ReadMarkedSettings(const uint8_t* record, size_t available);

// IDs as the driver lists them, read in place: count entries of idSize bytes (2 for a WORD
// list, 4 for a DWORD list).
struct OfferedIds {
  const void* ids = nullptr;
  size_t count = 0;
  size_t idSize = 2;

  bool Has(int64_t id) const;
};
// What the driver lists; the lists stay the caller's.
struct OfferedSettings {
  OfferedIds papers, bins, mediaTypes;
  const int32_t* resolutions = nullptr;  // x, y pairs
  size_t resolutionCount = 0;
  bool duplex = false, color = false;
  int64_t maxCopies = 0;  // 0 or less: the driver gives no number, so one copy
};

// Room for a line per setting: written in place, a report needs no heap.
inline constexpr size_t kCheckReportCapacity = 640;
using CheckReport = FixedText<kCheckReportCapacity>;

// One line per setting that given marks and the printer does not offer, each ended by CR LF;
// "" when it offers them all. A value equal to the printer's default is never reported.
CheckReport UnofferedSettings(const MarkedSettings& given, const MarkedSettings& defaults,
                              const OfferedSettings& offered);
