// The device mode inside the host's printer setup string.
#include <algorithm>
#include <optional>
#include <string_view>

#include "bridge/encodings.h"
#include "bridge/holders.h"
#include "bridge/rb_text.h"
#include "bridge/string_builders.h"
#include "devmode/device_mode.h"
#include "devmode/device_mode_members.h"
#include "devmode/devmode_ansi.h"
#include "devmode/devmode_layout.h"
#include "devmode/setup_text.h"
#include "runtime/host_functions.h"
#include "runtime/plugin_state.h"

namespace {

// What a setup string carries of one device mode: the record in the host's form and the
// ANSI device name.
class EmbeddedDeviceMode {
 public:
  explicit EmbeddedDeviceMode(const DeviceModeFields& fields) : bytes_(DeviceModeRecordBytes(fields)) {
    if (bytes_.record) ansi_.Reset(DeviceModeToAnsi(bytes_.record, bytes_.available));
  }
  // Without a record there is nothing to embed; with one but without its ANSI form, memory
  // ran out.
  Outcome<bool> Made() const {
    if (!bytes_.record) return kNotAttempted;
    return ansi_ ? Success(true) : Outcome<bool>(kOutOfMemory);
  }

  std::string_view Record() const {
    if (EmbedsWideDevMode(HostVersion))
      return {reinterpret_cast<const char*>(bytes_.record), bytes_.length};
    return {Ansi(), AnsiDevModeLength(AnsiBytes(), kAnsiLengthEnd)};
  }
  std::string_view DeviceName() const {
    return {Ansi() + kAnsiDeviceNameAt, AnsiDevModeNameLength(Ansi() + kAnsiDeviceNameAt)};
  }

 private:
  const uint8_t* AnsiBytes() const { return static_cast<const uint8_t*>(ansi_.Get()); }
  const char* Ansi() const { return static_cast<const char*>(ansi_.Get()); }

  DeviceModeBytes bytes_;
  OwnedBlock ansi_;
};

// The text write gives (it returns false when there is none), without the C heap or a throw,
// so that it also holds when the C runtime's heap is exhausted.
template <typename Write>
Outcome<HostString> BuildSetupText(Write&& write) {
  bool failed = false;
  HostString text = BuildTwoPassText<char>(HostEncodingUnknown, failed, write);
  if (failed) return kOutOfMemory;
  return Success(text);
}

Outcome<HostString> WriteSetupString(const DeviceModeFields& fields, const SetupNumbers& numbers) {
  EmbeddedDeviceMode embedded(fields);
  if (Outcome<bool> made = embedded.Made(); made.ended != Ended::Succeeded) return {nullptr, made.ended};
  return BuildSetupText([&](SetupTextSink& out) {
    WriteSetupText(out, numbers, embedded.Record(), embedded.DeviceName());
    return true;
  });
}

std::string_view BytesOf(const rbData& data) {
  if (!data.Data() || data.Size() <= 0) return {};
  return {static_cast<const char*>(data.Data()), static_cast<size_t>(data.Size())};
}

}  // namespace

// The numbers go into the setup text as 32-bit numbers: a value that is none is refused, and
// the member gives nil.
Outcome<HostString> DeviceModeSetupString(DeviceModeFields& fields, HostInteger margin) {
  if (!FitsInt32(margin)) return kNotAttempted;
  return WriteSetupString(fields, DefaultSetupNumbers(static_cast<int32_t>(margin), EmbedsWideDevMode(HostVersion)));
}

Outcome<HostString> DeviceModeSetupStringLong(DeviceModeFields& fields, HostInteger actualHorizontalResolution,
                                     HostInteger actualVerticalResolution,
                                     HostInteger maxHorizontalResolution,
                                     HostInteger maxVerticalResolution, HostInteger marginLeft,
                                     HostInteger marginRight, HostInteger marginTop, HostInteger marginBottom,
                                     HostInteger minMarginLeft, HostInteger minMarginRight,
                                     HostInteger minMarginTop, HostInteger minMarginBottom,
                                     HostInteger pageSetupFlags) {
  const HostInteger given[] = {actualHorizontalResolution, actualVerticalResolution, maxHorizontalResolution,
                               maxVerticalResolution, marginLeft, marginRight, marginTop, marginBottom,
                               minMarginLeft, minMarginRight, minMarginTop, minMarginBottom, pageSetupFlags};
  for (HostInteger value : given)
    if (!FitsInt32(value)) return kNotAttempted;
  auto n = [&given](size_t i) { return static_cast<int32_t>(given[i]); };
  return WriteSetupString(fields, {n(0), n(1), n(2), n(3), n(4), n(5), n(6), n(7), n(8), n(9), n(10), n(11), n(12)});
}

// A string without a device mode, and one whose new text cannot be had, comes back unchanged,
// with the reference a result carries.
Outcome<HostString> DeviceModeApplyToSetupString(DeviceModeFields& fields, HostString setupString) {
  if (!setupString) return DeviceModeSetupString(fields, 2500);
  EmbeddedDeviceMode embedded(fields);
  Outcome<HostString> result{nullptr, embedded.Made().ended};
  if (result.ended == Ended::Succeeded) {
    rbData given(setupString);
    result = BuildSetupText([&](SetupTextSink& out) {
      return ReplaceSetupRecord(out, BytesOf(given), embedded.Record(), embedded.DeviceName());
    });
  }
  if (result.value) return result;
  REALLockString(setupString);
  result.value = setupString;
  return result;
}

Outcome<HostObject> DeviceModeFromSetupString(HostString setupString) {
  rbData data(setupString);
  auto found = FindSetupRecord(BytesOf(data));
  const bool wide = EmbedsWideDevMode(HostVersion);
  // Too few bytes for the record's own sizes: no device mode; any other nil is memory.
  if (!found || found->bytes.size() < (wide ? kWideLengthEnd : kAnsiLengthEnd)) return kNotAttempted;
  // A size line may promise more than follows: the record is then the bytes that are there.
  // One that promises less than the record announces copies only that many bytes.
  if (wide)
    return MadeResult(DeviceModeFromBytes(
        found->bytes.data(),
        static_cast<int32_t>(std::min<size_t>(static_cast<size_t>(found->size), found->bytes.size())),
        found->bytes.size()));
  return MadeResult(DeviceModeFromAnsi(found->bytes.data(), found->bytes.size()));
}
