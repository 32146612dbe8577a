#include "printers/settings_merge.h"

#include <cstring>

namespace {

// Byte offsets in the DEVMODEW record.
constexpr unsigned kFieldsOffset = 72;

struct MergedField {
  uint32_t bit;
  uint16_t offset;
  uint16_t bytes;
};

// DM_POSITION, DM_NUP and the panning bits merge nothing: the pages-per-sheet value
// travels under DM_DISPLAYFLAGS, whose 32-bit field it shares.
constexpr MergedField kMergedFields[] = {
    {0x1, 76, 2},         // DM_ORIENTATION: dmOrientation
    {0x2, 78, 2},         // DM_PAPERSIZE: dmPaperSize
    {0x4, 80, 2},         // DM_PAPERLENGTH: dmPaperLength
    {0x8, 82, 2},         // DM_PAPERWIDTH: dmPaperWidth
    {0x10, 84, 2},        // DM_SCALE: dmScale
    {0x100, 86, 2},       // DM_COPIES: dmCopies
    {0x200, 88, 2},       // DM_DEFAULTSOURCE: dmDefaultSource
    {0x400, 90, 2},       // DM_PRINTQUALITY: dmPrintQuality
    {0x800, 92, 2},       // DM_COLOR: dmColor
    {0x1000, 94, 2},      // DM_DUPLEX: dmDuplex
    {0x2000, 96, 2},      // DM_YRESOLUTION: dmYResolution
    {0x4000, 98, 2},      // DM_TTOPTION: dmTTOption
    {0x8000, 100, 2},     // DM_COLLATE: dmCollate
    {0x10000, 102, 64},   // DM_FORMNAME: all 32 units of dmFormName
    {0x20000, 166, 2},    // DM_LOGPIXELS: dmLogPixels
    {0x40000, 168, 4},    // DM_BITSPERPEL: dmBitsPerPel
    {0x80000, 172, 4},    // DM_PELSWIDTH: dmPelsWidth
    {0x100000, 176, 4},   // DM_PELSHEIGHT: dmPelsHeight
    {0x200000, 180, 4},   // DM_DISPLAYFLAGS: dmDisplayFlags / dmNup
    {0x400000, 184, 4},   // DM_DISPLAYFREQUENCY: dmDisplayFrequency
    {0x800000, 188, 4},   // DM_ICMMETHOD: dmICMMethod
    {0x1000000, 192, 4},  // DM_ICMINTENT: dmICMIntent
    {0x2000000, 196, 4},  // DM_MEDIATYPE: dmMediaType
    {0x4000000, 200, 4},  // DM_DITHERTYPE: dmDitherType
};

}  // namespace

void MergeMarkedFields(const void* from, void* into) {
  auto* source = static_cast<const unsigned char*>(from);
  auto* target = static_cast<unsigned char*>(into);
  uint32_t marked;
  std::memcpy(&marked, source + kFieldsOffset, sizeof marked);
  for (const MergedField& field : kMergedFields)
    if (marked & field.bit) std::memcpy(target + field.offset, source + field.offset, field.bytes);
}
