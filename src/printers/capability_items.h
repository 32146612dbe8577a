// The small item classes of WindowsPrinterCapabilitiesZRQ's lists: WindowsPaperZRQ,
// WindowsPaperBinZRQ, WindowsResolutionZRQ and WindowsMediaTypeZRQ. Read-only values.
#pragma once

#include <string_view>

#include "runtime/class_descriptor.h"
#include "runtime/host_types.h"

struct PaperData {
  HostInteger ID;  // DMPAPER_
  HostString Name;  // the object holds a reference
  HostInteger Width, Height;  // tenths of a millimetre
};
static_assert(sizeof(PaperData) == 4 * kWord);

// A bin (DMBIN_) or a media type (DMMEDIA_) with the driver's name for it.
struct NamedIdData {
  HostInteger ID;
  HostString Name;  // the object holds a reference
};
static_assert(sizeof(NamedIdData) == 2 * kWord);

struct ResolutionData {
  HostInteger X, Y;  // dots per inch
};
static_assert(sizeof(ResolutionData) == 2 * kWord);

extern ClassDescriptor PaperClass, PaperBinClass, ResolutionClass, MediaTypeClass;

// New items, each with the reference creation gives it; nil when the host makes none.
HostObject NewPaper(HostInteger id, std::u16string_view name, HostInteger width, HostInteger height);
// item is PaperBinClass or MediaTypeClass.
HostObject NewNamedId(const ClassDescriptor& item, HostInteger id, std::u16string_view name);
HostObject NewResolution(HostInteger x, HostInteger y);
