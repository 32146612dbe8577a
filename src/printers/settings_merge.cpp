/*
 * Carries marked settings from one device mode to another by walking a table of bit, offset and
 * length. The source's field mask alone decides what is copied; the target's mask is neither
 * consulted nor updated, so a merged value can land in a field the target does not mark. No record
 * size is checked here: both records must reach to the end of every field the source marks.
 */
#include "printers/settings_merge.h"

#include <cstddef>
#include <cstring>

#include "devmode/devmode_layout.h"

namespace {

struct MergedField {
  uint32_t bit;
  size_t offset;
  size_t bytes;
};

// DM_POSITION, DM_NUP and the panning bits merge nothing: the pages-per-sheet value
// travels under DM_DISPLAYFLAGS, whose 32-bit field it shares.
constexpr MergedField kMergedFields[] = {
    {kDmOrientation, kWideOrientationAt, 2},
    {kDmPaperSize, kWidePaperSizeAt, 2},
    {kDmPaperLength, kWidePaperLengthAt, 2},
    {kDmPaperWidth, kWidePaperWidthAt, 2},
    {kDmScale, kWideScaleAt, 2},
    {kDmCopies, kWideCopiesAt, 2},
    {kDmDefaultSource, kWideDefaultSourceAt, 2},
    {kDmPrintQuality, kWidePrintQualityAt, 2},
    {kDmColor, kWideColorAt, 2},
    {kDmDuplex, kWideDuplexAt, 2},
    {kDmYResolution, kWideYResolutionAt, 2},
    {kDmTTOption, kWideTTOptionAt, 2},
    {kDmCollate, kWideCollateAt, 2},
    {kDmFormName, kWideFormNameAt, 2 * kDevModeNameUnits},
    {kDmLogPixels, kWideLogPixelsAt, 2},
    {kDmBitsPerPel, kWideBitsPerPelAt, 4},
    {kDmPelsWidth, kWidePelsWidthAt, 4},
    {kDmPelsHeight, kWidePelsHeightAt, 4},
    {kDmDisplayFlags, kWideNupAt, 4},
    {kDmDisplayFrequency, kWideDisplayFrequencyAt, 4},
    {kDmICMMethod, kWideICMMethodAt, 4},
    {kDmICMIntent, kWideICMIntentAt, 4},
    {kDmMediaType, kWideMediaTypeAt, 4},
    {kDmDitherType, kWideDitherTypeAt, 4},
};

}  // namespace

void MergeMarkedFields(const void* from, void* into) {
  auto* source = static_cast<const unsigned char*>(from);
  auto* target = static_cast<unsigned char*>(into);
  uint32_t marked;
  std::memcpy(&marked, source + kWideFieldsAt, sizeof marked);
  // With only kDmCopies marked, just the 2 bytes at kWideCopiesAt change; a marked form name
  // replaces the whole fixed-length array, whatever the text's length.
  for (const MergedField& field : kMergedFields)
    if (marked & field.bit) std::memcpy(target + field.offset, source + field.offset, field.bytes);
}
