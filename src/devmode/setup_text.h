// The host's printer setup text: 18 lines ended by CR LF, one of which carries a device mode
// as raw bytes. Free of windows.h.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "bridge/text_sink.h"

// Hosts from 2017.0 on embed the DEVMODEW record; older ones the DEVMODEA form.
bool EmbedsWideDevMode(double hostVersion);

// The numbers of lines 2 to 14, in their order.
struct SetupNumbers {
  int32_t actualHorizontalResolution;
  int32_t actualVerticalResolution;
  int32_t maxHorizontalResolution;
  int32_t maxVerticalResolution;
  int32_t marginLeft;
  int32_t marginRight;
  int32_t marginTop;
  int32_t marginBottom;
  int32_t minMarginLeft = 0;
  int32_t minMarginRight = 0;
  int32_t minMarginTop = 0;
  int32_t minMarginBottom = 0;
  int32_t pageSetupFlags = 8;
};

// The numbers of the short form: four equal margins and the host's usual resolutions.
SetupNumbers DefaultSetupNumbers(int32_t margin, bool wideHost);

// Where a setup text goes: counted first, then written into a buffer of that many bytes.
using SetupTextSink = TextSink<char>;

// The whole text around record, the bytes to embed, and deviceName, the text of line 18.
void WriteSetupText(SetupTextSink& out, const SetupNumbers& numbers, std::string_view record,
                    std::string_view deviceName);

// The device mode that a setup text carries.
struct SetupRecord {
  int32_t size;            // from the size line; above 0
  std::string_view bytes;  // everything behind the record key; may be shorter than size
};
// Keys are searched only before the text's first zero byte; nullopt without both keys or
// without a size above 0.
std::optional<SetupRecord> FindSetupRecord(std::string_view text);

// text with record and deviceName (as for WriteSetupText) in place of the size line, the record
// and everything behind it, except an "OutputName=" line behind the old record. False (nothing
// written) when text carries no device mode.
bool ReplaceSetupRecord(SetupTextSink& out, std::string_view text, std::string_view record,
                        std::string_view deviceName);
