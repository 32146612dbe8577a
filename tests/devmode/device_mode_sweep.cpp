// The failure sweep's scenarios of WindowsDeviceModeZRQ (tests/failure_sweep.cpp runs them).
#include "support/sweep_scenarios.h"
#include "support/members.h"

namespace {

// References bind to the shared member descriptors, so nothing is copied; kRawData and kDeviceMode
// below come from the included headers.
constexpr auto& kSetupString = member::device_mode::SetupString;
constexpr auto& kApply = member::device_mode::ApplyToSetupString;
constexpr auto& kFromSetup = member::device_mode::FromSetupString;
// The size line says 3 and the record is the three bytes "abc", so the record ends right before
// its line break and the OutputName line lies behind it. The ApplyToSetupString scenario uses the
// same text as its failure value.
constexpr char kGiven[] = "A=1\r\nDevModeStructureSizePS=3\r\nDevModeStructurePS=abc\r\nOutputName=x\r\n";

// What a memory block holds: its size.
std::string BlockSize(Run& r, HostObject block) {
  // Null is answered first, because the lookup below dereferences what it finds.
  if (!block) return "nil";
  // The size is read while the reference is still held; Drop comes after it. A block of 220 bytes
  // gives "block:220".
  std::string size = "block:" + Number(r.Host().Values().LiveObject(block, "sweep")->dataSize);
  r.Host().Drop(block);
  return size;
}

// A name property of a device mode for PDF set to text: the old name stays when it fails.
Scenario NameAssigned(const char* name, const char* property, const char* text) {
  // The lambdas capture the property and text pointers, not the characters, so callers must pass
  // strings that outlive the scenario, as literals do.
  return {name,
          [](Run& r) { r.kept.push_back(NewDeviceMode(r, "PDF")); },
          [property, text](Run& r) {
            HostString value = r.Text(text);
            r.Set<HostString>(r.kept[0], property, value);
            r.Host().Drop(value);
            // An assignment returns nothing, so a raised exception is its one sign of failure; the
            // next lambda reads the name back to show what the object holds afterwards.
            return Outcome{"", !r.Raised().empty()};
          },
          [property](Run& r) { return r.Name(r.kept[0], property); },
          {""}};
}

Scenario RawData(HostBoolean unicode) {
  return {unicode ? "RawData(True)" : "RawData(False)",
          [](Run& r) { r.kept.push_back(NewDeviceMode(r, "RawCap")); },
          [unicode](Run& r) {
            // BlockSize drops the returned block, so nothing is left over for the state lambda,
            // which gives an empty string.
            std::string value = BlockSize(r, r.Call<HostObject>(r.kept[0], kRawData, unicode));
            return Outcome{value, !r.Raised().empty()};
          },
          [](Run&) { return std::string(); },
          {"nil"},
          true};  // the ANSI form is nil when its block cannot be had, as documented
}

// The bytes of a device mode made for RawCap, as a memory block (slot 1) or a string (slot 2).
Scenario FromRawData(bool fromString, HostBoolean unicode) {
  // The table is static, so the chosen name stays valid after this function has returned.
  static const char* const names[2][2] = {{"FromRawData(block, False)", "FromRawData(block, True)"},
                                          {"FromRawData(string, False)", "FromRawData(string, True)"}};
  // A HostBoolean may hold any nonzero value for true; the comparison brings it down to 0 or 1 so
  // that the index stays inside the two columns.
  return {names[fromString][unicode != 0],
          [unicode](Run& r) {
            // The order of the pushes matters, since the next lambda picks its input by slot: the
            // source object is 0, the block 1, the string 2. Both inputs are made here, which
            // leaves the run with the conversion alone.
            r.kept.push_back(NewDeviceMode(r, "RawCap"));
            HostObject block = r.Call<HostObject>(r.kept[0], kRawData, unicode);
            r.kept.push_back(block);
            auto* live = r.Host().Values().LiveObject(block, "sweep");
            // The kept list holds HostObject, so the string is stored under a cast and cast back
            // to HostString before use. It is built from pointer and length, because a record
            // contains zero bytes that would end a C string early.
            r.kept.push_back(reinterpret_cast<HostObject>(
                r.Host().Values().NewString({reinterpret_cast<const char*>(live->Data()), live->dataSize}, host_encoding::kUTF8)));
          },
          [fromString, unicode](Run& r) {
            HostObject made = fromString
                ? r.CallShared<HostObject>(kDeviceMode, member::device_mode::FromRawDataString,
                                                  reinterpret_cast<HostString>(r.kept[2]), unicode)
                : r.CallShared<HostObject>(kDeviceMode, member::device_mode::FromRawDataBlock,
                                                  r.kept[1], unicode);
            // A failed conversion gives "nil" here, and the state lambda then finds r.made empty
            // and answers "none" instead of indexing into it.
            std::string value = r.Keep(made);
            return Outcome{value, !r.Raised().empty()};
          },
          [](Run& r) { return r.made.empty() ? "none" : r.Name(r.made[0], "DeviceName"); },
          {"nil"},
          true};
}

}  // namespace

// The policy given first applies to the whole list. Entries that differ in one argument come from
// the helper functions above, the rest are written out in place.
std::vector<Scenario> DeviceModeScenarios() {
  // docs/errors.md: the device mode has no error property; memory that runs out raises an
  // OutOfMemoryException.
  return UnderPolicy({MemorySaid::Raised, WindowsSaid::NoCode}, {
      {"WindowsDeviceModeZRQ constructor",
       [](Run&) {},
       [](Run& r) {
         // The state lambda below reduces Data to 1 or 0, so the result does not depend on which
         // number a run happens to get.
         std::string value = r.Keep(r.New(kDeviceMode, "Constructor"));
         return Outcome{value, !r.Raised().empty()};
       },
       [](Run& r) { return r.made.empty() ? "none" : Number(r.Integer(r.made[0], "Data") != 0); },
       {"nil", "0"}},
      NameAssigned("DeviceName assigned", "DeviceName", "RawCap"),
      {"SetupString",
       [](Run& r) { r.kept.push_back(NewDeviceMode(r, "RawCap")); },
       [](Run& r) {
         std::string value = r.Take(r.Call<HostString>(r.kept[0], kSetupString, HostInteger{2500}));
         return Outcome{value, !r.Raised().empty()};
       },
       [](Run&) { return std::string(); },
       {"nil"},
       true},
      {"ApplyToSetupString",
       [](Run& r) { r.kept.push_back(NewDeviceMode(r, "RawCap")); },
       [](Run& r) {
         // The text is made inside the run, so its own allocation belongs to what is swept.
         HostString given = r.Text(kGiven);
         std::string value = r.Take(r.Call<HostString>(r.kept[0], kApply, given));
         // On failure the call returns the given string itself with one more reference, so this
         // Drop gives up just the reference made by Text.
         r.Host().Drop(given);
         return Outcome{value, !r.Raised().empty()};
       },
       [](Run&) { return std::string(); },
       {std::string("s:") + kGiven},
       true},
      {"FromSetupString",
       [](Run& r) {
         HostObject d = NewDeviceMode(r, "RawCap");
         r.kept.push_back(d);
         // The setup string is written during preparation, so the run covers the reading alone. It
         // goes into slot 1 under a cast, as in FromRawData.
         r.kept.push_back(reinterpret_cast<HostObject>(r.Call<HostString>(d, kSetupString, HostInteger{2500})));
       },
       [](Run& r) {
         std::string value =
             r.Keep(r.CallShared<HostObject>(kDeviceMode, kFromSetup, reinterpret_cast<HostString>(r.kept[1])));
         return Outcome{value, !r.Raised().empty()};
       },
       [](Run& r) { return r.made.empty() ? "none" : r.Name(r.made[0], "DeviceName"); },
       {"nil"},
       true},
      RawData(1),
      RawData(0),
      NameAssigned("FormName assigned", "FormName", "Letter"),
      {"SetupString, every number given",
       [](Run& r) { r.kept.push_back(NewDeviceMode(r, "RawCap")); },
       [](Run& r) {
         // The thirteen numbers are two actual and two maximum resolutions, four margins, four
         // minimum margins and the flags. The last eight equal what the shorter calls fill in for
         // themselves.
         std::string value = r.Take(r.Call<HostString>(
             r.kept[0],
             member::device_mode::SetupStringOfEveryNumber,
             HostInteger{300}, HostInteger{300}, HostInteger{600}, HostInteger{600}, HostInteger{2500},
             HostInteger{2500}, HostInteger{2500}, HostInteger{2500}, HostInteger{0}, HostInteger{0}, HostInteger{0},
             HostInteger{0}, HostInteger{8}));
         return Outcome{value, !r.Raised().empty()};
       },
       [](Run&) { return std::string(); },
       {"nil"},
       true},
      FromRawData(false, 1),
      FromRawData(false, 0),
      FromRawData(true, 1),
      FromRawData(true, 0),
  });
}

// These members are listed with one common reason, so their absence from the scenarios above is on
// record.
std::vector<Unswept> DeviceModeUnswept() {
  // A device mode without a record raises NilObjectException instead.
  return SameReason(kDeviceMode,
                    {"SpecVersion", "DriverVersion", "Size", "DriverExtra", "Fields", "Orientation", "PaperSize", "PaperLength", "PaperWidth", "Scale", "Copies", "DefaultSource", "PrintQuality", "Color", "Duplex", "YResolution", "TTOption", "Collate", "LogPixels", "Nup", "ICMMethod", "ICMIntent", "MediaType", "DitherType"},
                    "a number of the device mode record, read or written in place: no Windows call, no allocation");
}
