// The integer properties of WindowsDeviceModeZRQ, in registration order, with the place, width
// and signedness of their fields as the Windows SDK's DEVMODEW declares them.
#pragma once

#include <windows.h>

#include <cstddef>
#include <type_traits>

struct SdkField {
  const char* name;
  size_t offset;
  size_t bytes;
  // Set for two-byte signed members alone; a signed member of another width gives false.
  bool isSigned;
};
// Place and width come from the compiler's own view of DEVMODEW, so no number is typed in by hand.
// For dmOrientation, a short, isSigned is true; for dmSpecVersion, a WORD, it is false; dmFields,
// a four-byte DWORD, fails both halves of the test.
#define SDK_FIELD(property, member)                                               \
  SdkField {                                                                      \
    property, offsetof(DEVMODEW, member), sizeof(DEVMODEW::member),               \
        std::is_signed_v<decltype(DEVMODEW::member)> && sizeof(DEVMODEW::member) == 2 \
  }
// An entry's index is its place in the registration order, so a new one must go where its property
// is registered. dmNup shares its bytes with dmDisplayFlags in a union of the SDK.
inline const SdkField kSdkFields[] = {
    SDK_FIELD("SpecVersion", dmSpecVersion),   SDK_FIELD("DriverVersion", dmDriverVersion),
    SDK_FIELD("Size", dmSize),                 SDK_FIELD("DriverExtra", dmDriverExtra),
    SDK_FIELD("Fields", dmFields),             SDK_FIELD("Orientation", dmOrientation),
    SDK_FIELD("PaperSize", dmPaperSize),       SDK_FIELD("PaperLength", dmPaperLength),
    SDK_FIELD("PaperWidth", dmPaperWidth),     SDK_FIELD("Scale", dmScale),
    SDK_FIELD("Copies", dmCopies),             SDK_FIELD("DefaultSource", dmDefaultSource),
    SDK_FIELD("PrintQuality", dmPrintQuality), SDK_FIELD("Color", dmColor),
    SDK_FIELD("Duplex", dmDuplex),             SDK_FIELD("YResolution", dmYResolution),
    SDK_FIELD("TTOption", dmTTOption),         SDK_FIELD("Collate", dmCollate),
    SDK_FIELD("LogPixels", dmLogPixels),       SDK_FIELD("Nup", dmNup),
    SDK_FIELD("ICMMethod", dmICMMethod),       SDK_FIELD("ICMIntent", dmICMIntent),
    SDK_FIELD("MediaType", dmMediaType),       SDK_FIELD("DitherType", dmDitherType),
};
#undef SDK_FIELD
