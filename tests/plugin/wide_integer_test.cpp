// What only the x86-64 build can get wrong: the host reading the registration records at the
// offsets of its headers, 64-bit Integers kept whole where they are kept and refused or
// converted where they meet a 32-bit Windows field, the standard accessor's 8-byte fields, and
// host values above 4 GB.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <windows.h>
#include <winspool.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "support/host_test.h"
#include "support/members.h"

namespace {

constexpr bool k64Bit = sizeof(void*) == 8;
// An Integer with bits set above the low 32 (x86-64 only).
constexpr HostInteger kWide = static_cast<HostInteger>((int64_t{1} << 40) + 5);
constexpr HostInteger kWideTwo = static_cast<HostInteger>((int64_t{1} << 40) + 2);

#define SKIP_ON_X86() \
  if (!k64Bit) GTEST_SKIP() << "a 32-bit Integer has no high bits"

// The byte offsets of the host's headers for each architecture.
constexpr size_t At(size_t x86, size_t x86_64) { return k64Bit ? x86_64 : x86; }

// A record laid out byte by byte at those offsets, as the host's headers define it.
class RawRecord {
 public:
  explicit RawRecord(size_t size) : bytes_(size / sizeof(RecordWord) + 1, 0) {}
  template <typename T>
  RawRecord& Put(size_t offset, T value) {
    std::memcpy(reinterpret_cast<char*>(bytes_.data()) + offset, &value, sizeof value);
    return *this;
  }
  RecordWord* Data() { return bytes_.data(); }
  template <typename T>
  T Read(size_t offset) const {
    T value;
    std::memcpy(&value, reinterpret_cast<const char*>(bytes_.data()) + offset, sizeof value);
    return value;
  }

 private:
  std::vector<RecordWord> bytes_;
};

class WideInteger : public HostTest {};

TEST_F(WideInteger, HostReadsEachRecordKindAtTheOffsetsOfItsHeaders) {
  SimHost& host = NewHost();
  static const char kClass[] = "ZRQOffsetProbe", kModule[] = "ZRQOffsetModule";
  RawRecord property(At(48, 96));
  property.Put(At(4, 8), "Count").Put(At(8, 16), "Integer").Put(At(12, 24), uint32_t{6});
  property.Put(At(16, 32), ~uintptr_t{0}).Put(At(20, 40), ~uintptr_t{0}).Put(At(24, 48), int32_t{8});
  RawRecord method(At(24, 48));
  method.Put(At(0, 0), &DebugBreak).Put(At(8, 16), "Probe(x as Integer) as Integer").Put(At(12, 24), uint32_t{4});
  RawRecord constant(At(20, 40));
  constant.Put(At(0, 0), "KIND = 3").Put(At(8, 16), uint32_t{4});

  RawRecord cls(At(116, 232));
  cls.Put(At(0, 0), uint32_t{13}).Put(At(4, 8), kClass).Put(At(12, 24), uintptr_t{16});
  cls.Put(At(28, 56), property.Data()).Put(At(32, 64), uintptr_t{1});
  cls.Put(At(36, 72), method.Data()).Put(At(40, 80), uintptr_t{1});
  cls.Put(At(72, 144), constant.Data()).Put(At(76, 152), uintptr_t{1});
  cls.Put(At(80, 160), uint32_t{0x204});
  // The padding after a 32-bit word is not the host's to read.
  if (k64Bit) cls.Put(164, uint32_t{0xDEADBEEF}).Put(4, uint32_t{0xDEADBEEF});
  reinterpret_cast<void (*)(RecordWord*)>(SimHost::Resolve("PluginRegisterClass"))(cls.Data());

  const HostClassImpl* c = host.Classes().Find(kClass);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->dataSize, 16u);
  EXPECT_EQ(c->flags, 0x204u);
  EXPECT_EQ(cls.Read<uintptr_t>(At(16, 32)), HostObjectImpl::kDataOffset) << "forSystemUse written in full";
  ASSERT_EQ(c->members.properties.size(), 1u);
  EXPECT_EQ(c->members.properties[0].name, "Count");
  EXPECT_EQ(c->members.properties[0].type, "Integer");
  EXPECT_EQ(c->members.properties[0].flags, 6u);
  EXPECT_EQ(c->members.properties[0].param, 8);
  ASSERT_EQ(c->members.methods.size(), 1u);
  EXPECT_EQ(c->members.methods[0].declaration, "Probe(x as Integer) as Integer");
  EXPECT_EQ(c->members.methods[0].flags, 4u);
  ASSERT_EQ(c->members.constants.size(), 1u);
  EXPECT_EQ(c->members.constants[0].value, "3");

  RawRecord module(At(108, 216));
  module.Put(At(0, 0), uint32_t{13}).Put(At(4, 8), kModule);
  module.Put(At(8, 16), method.Data()).Put(At(12, 24), uintptr_t{1});
  module.Put(At(96, 192), uint32_t{0x200});
  reinterpret_cast<void (*)(RecordWord*)>(SimHost::Resolve("PluginRegisterModule"))(module.Data());
  const HostModule* m = host.Classes().FindModule(kModule);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->flags, 0x200u);
  ASSERT_EQ(m->members.methods.size(), 1u);
  EXPECT_EQ(m->members.methods[0].declaration, "Probe(x as Integer) as Integer");
}

constexpr char kPrintDialog[] = "WindowsPrintDialogZRQ";
constexpr char kDeviceMode[] = "WindowsDeviceModeZRQ";
constexpr char kPageFormat[] = "WindowsPageFormatZRQ";

// Standard-accessor fields are 8 bytes: a wide value comes back whole and spills into nothing.
TEST_F(WideInteger, StandardAccessorFieldsKeepAllSixtyFourBits) {
  SKIP_ON_X86();
  LoadPlugin();
  HostObject dialog = Host().New(kPrintDialog, "Constructor");
  Host().Set<HostInteger>(dialog, "FromPage", kWide);
  EXPECT_EQ(Host().Get<HostInteger>(dialog, "FromPage"), kWide);
  EXPECT_EQ(Host().Get<HostInteger>(dialog, "ToPage"), 0);
  EXPECT_EQ(Host().Get<HostInteger>(dialog, "Lasterror"), 0);
  // A handle member of the record takes the whole value too.
  Host().Set<HostInteger>(dialog, "DC", kWide);
  EXPECT_EQ(Host().Get<HostInteger>(dialog, "DC"), kWide);
  Host().Set<HostInteger>(dialog, "DC", 0);
  Host().Drop(dialog);

  HostObject form = Host().New(kPageFormat);
  for (const char* name : {"Mode", "Flags", "SizeWidth", "LangId"}) {
    Host().Set<HostInteger>(form, name, kWide);
    EXPECT_EQ(Host().Get<HostInteger>(form, name), kWide) << name;
  }
  Host().Drop(form);
}

// A 32-bit word of a Windows record takes a value that is one (either reading of its 32 bits)
// and leaves the member as it was for one that is not; 16-bit device mode fields take the low
// 16 bits, as on x86.
TEST_F(WideInteger, ThirtyTwoBitWindowsFieldsRefuseWhatDoesNotFit) {
  SKIP_ON_X86();
  LoadPlugin();
  HostObject dialog = Host().New(kPrintDialog, "Constructor");
  Host().Set<HostInteger>(dialog, "Flags", 0x104);
  Host().Set<HostInteger>(dialog, "Flags", kWide);
  EXPECT_EQ(Host().Get<HostInteger>(dialog, "Flags"), 0x104);
  Host().Set<HostInteger>(dialog, "StartPanel", static_cast<HostInteger>(int64_t{0xFFFFFFFF}));
  EXPECT_EQ(Host().Get<HostInteger>(dialog, "StartPanel"), -1) << "&hFFFFFFFF is START_PAGE_GENERAL's 32 bits";
  Host().Call(dialog, member::print_dialog::setPageRange, 0, 3, 4);
  Host().Call(dialog, member::print_dialog::setPageRange, 0, kWide, 9);
  HostInteger from = -1, to = -1;
  Host().Call(dialog, member::print_dialog::getPageRange, 0,
              &from, &to);
  EXPECT_EQ(from, 3);
  EXPECT_EQ(to, 4);
  Host().Drop(dialog);

  HostObject mode = Host().New(kDeviceMode, "Constructor");
  Host().Set<HostInteger>(mode, "Orientation", kWideTwo);
  EXPECT_EQ(Host().Get<HostInteger>(mode, "Orientation"), 2) << "the low 16 bits";
  Host().Set<HostInteger>(mode, "Fields", 0x100);
  Host().Set<HostInteger>(mode, "Fields", kWide);
  EXPECT_EQ(Host().Get<HostInteger>(mode, "Fields"), 0x100);
  HostString text = Host().Call<HostString>(mode, member::device_mode::SetupString, kWide);
  EXPECT_EQ(text, nullptr) << "a margin beyond 32 bits gives no setup string";
  Host().Drop(text);
  text = Host().Call<HostString>(mode, member::device_mode::SetupString, 2500);
  EXPECT_NE(text, nullptr);
  Host().Drop(text);
  Host().Drop(mode);

  HostObject form = Host().New(kPageFormat);
  Host().Set<HostInteger>(form, "ImageableAreaLeft", 10);
  Host().Set<HostInteger>(form, "ImageableAreaLeft", kWide);
  EXPECT_EQ(Host().Get<HostInteger>(form, "ImageableAreaLeft"), 10);
  Host().Drop(form);
}

// Job IDs and enumeration flags are DWORDs: a member given one beyond 32 bits gives its failure
// value and leaves Lasterror at -1 without asking the spooler about job 5 or flags 2.
TEST_F(WideInteger, SpoolerArgumentsBeyondThirtyTwoBitsAreRefused) {
  SKIP_ON_X86();
  LoadPlugin();
  HostString queue = Host().Values().NewString("RawCap", host_encoding::kUTF8);
  HostObject printer =
      Host().New("WindowsPrinterZRQ", member::printer::Constructor, queue, HostBoolean{0});
  Host().Drop(queue);
  ASSERT_NE(Host().Get<HostInteger>(printer, "Handle"), 0);
  EXPECT_EQ(Host().Call<HostObject>(printer, member::printer::GetJob, kWide), nullptr);
  EXPECT_EQ(Host().Get<HostInteger>(printer, "Lasterror"), -1);
  EXPECT_FALSE(Host().Call<HostBoolean>(printer, member::printer::PauseJob, kWide));
  EXPECT_EQ(Host().Get<HostInteger>(printer, "Lasterror"), -1);
  Host().Drop(printer);

  constexpr auto& kPrinters = member::printer_info::Printers;
  auto count = [&](HostInteger flags) {
    HostArray list = Host().CallShared<HostArray>("WindowsPrinterInfoZRQ", kPrinters, flags);
    size_t n = list ? Host().Values().LiveArray(list, "test")->items.size() : 0;
    Host().Drop(list);
    return n;
  };
  EXPECT_GT(count(PRINTER_ENUM_LOCAL), 0u);
  EXPECT_EQ(count(kWide - 5 + PRINTER_ENUM_LOCAL), 0u);
}

// AddFormW's record as the plug-in handed it over.
struct SentFormNumbers {
  int calls = 0;
  LONG width = 0, left = 0;
};
SentFormNumbers* sentForm = nullptr;
BOOL WINAPI AddFormSeen(HANDLE, DWORD, LPBYTE record) {
  const auto& r = *reinterpret_cast<const FORM_INFO_1W*>(record);
  ++sentForm->calls;
  sentForm->width = r.Size.cx;
  sentForm->left = r.ImageableArea.left;
  return TRUE;
}

// The number of the setup text's line key=, taking the text; none for no text.
std::optional<int64_t> SetupNumber(SimHost& host, HostString text, const char* key) {
  if (!text) return std::nullopt;
  const std::string bytes = host.Values().LiveString(text, "test")->bytes;
  host.Drop(text);
  const std::string line = std::string("\r\n") + key + "=";
  const size_t at = bytes.find(line);
  if (at == std::string::npos) return std::nullopt;
  return std::stoll(bytes.substr(at + line.size()));
}

// Members whose value goes to a signed 32-bit field take its whole range, INT32_MIN included,
// and refuse on x86-64 the Integers just beyond it, as their pages say: SetupString gives nil,
// the area setter keeps the old value, AddForm gives False with Lasterror -1 and sends nothing.
// AddFormW is patched to see the record.
TEST_F(WideInteger, PatchedSignedThirtyTwoBitFieldsTakeTheirWholeRangeAndNothingBeyond) {
  LoadPlugin();
  SentFormNumbers sent;
  sentForm = &sent;
  ASSERT_TRUE(Host().PatchImport("winspool.drv", "AddFormW", reinterpret_cast<void*>(&AddFormSeen)).Active());
  HostString queue = Host().Values().NewString("RawCap", host_encoding::kUTF8);
  HostObject printer =
      Host().New("WindowsPrinterZRQ", member::printer::Constructor, queue, HostBoolean{0});
  Host().Drop(queue);
  HostObject mode = Host().New(kDeviceMode, "Constructor");
  // Each member given the value: what reached the setup text or the Windows record, or nothing
  // when the member refused it.
  struct Member {
    const char* name;
    std::optional<int64_t> (*reach)(SimHost&, HostObject printer, HostObject mode, HostInteger value);
  };
  const Member members[] = {
      {"SetupString(Margin)",
       [](SimHost& host, HostObject, HostObject mode, HostInteger value) {
         return SetupNumber(host, host.Call<HostString>(mode, member::device_mode::SetupString, value),
                        "MarginBottom");
       }},
      {"SetupString(..., PageSetupFlags)",
       [](SimHost& host, HostObject, HostObject mode, HostInteger value) {
         return SetupNumber(host,
                        host.Call<HostString>(
                            mode,
                            member::device_mode::SetupStringOfEveryNumber,
                            HostInteger{96}, HostInteger{96}, HostInteger{72}, HostInteger{72}, HostInteger{1},
                            HostInteger{2}, HostInteger{3}, HostInteger{4}, HostInteger{5}, HostInteger{6},
                            HostInteger{7}, HostInteger{8}, value),
                        "PageSetupFlags");
       }},
      {"ImageableAreaLeft, then AddForm",
       [](SimHost& host, HostObject printer, HostObject, HostInteger value) -> std::optional<int64_t> {
         HostObject form = host.New(kPageFormat);
         host.Set<HostInteger>(form, "ImageableAreaLeft", 10);
         host.Set<HostInteger>(form, "ImageableAreaLeft", value);
         const HostInteger kept = host.Get<HostInteger>(form, "ImageableAreaLeft");
         const int calls = sentForm->calls;
         const bool added = host.Call<HostBoolean>(printer, member::printer::AddForm, form);
         host.Drop(form);
         if (kept != value) {
           EXPECT_EQ(kept, 10) << "a refused edge leaves the area as it was";
           return std::nullopt;
         }
         if (!added || sentForm->calls != calls + 1) return std::nullopt;
         return sentForm->left;
       }},
      {"SizeWidth through AddForm",
       [](SimHost& host, HostObject printer, HostObject, HostInteger value) -> std::optional<int64_t> {
         HostObject form = host.New(kPageFormat);
         host.Set<HostInteger>(form, "SizeWidth", value);
         const int calls = sentForm->calls;
         const bool added = host.Call<HostBoolean>(printer, member::printer::AddForm, form);
         const HostInteger lastError = host.Get<HostInteger>(printer, "Lasterror");
         host.Drop(form);
         if (added) return sentForm->calls == calls + 1 ? std::optional<int64_t>(sentForm->width) : std::nullopt;
         EXPECT_EQ(lastError, -1);
         EXPECT_EQ(sentForm->calls, calls) << "a refused form goes nowhere";
         return std::nullopt;
       }},
  };
  struct Value {
    int64_t value;
    bool accepted;
  };
  std::vector<Value> values = {{INT32_MIN, true}, {INT32_MIN + 1, true}, {-1, true}, {INT32_MAX, true}};
  if (k64Bit)
    values.insert(values.end(), {{int64_t{INT32_MIN} - 1, false}, {int64_t{INT32_MAX} + 1, false},
                                 {int64_t{UINT32_MAX}, false}, {INT64_MIN, false}});
  for (const Member& member : members)
    for (const Value& v : values) {
      SCOPED_TRACE(std::string(member.name) + " given " + std::to_string(v.value));
      const std::optional<int64_t> reached = member.reach(Host(), printer, mode, static_cast<HostInteger>(v.value));
      if (v.accepted)
        EXPECT_EQ(reached, v.value);
      else
        EXPECT_EQ(reached, std::nullopt);
    }
  Host().Drop(mode);
  Host().Drop(printer);
  sentForm = nullptr;
}

// A raw job whose JobID the program set beyond 32 bits is neither scheduled nor deleted as the
// job of its low 32 bits.
TEST_F(WideInteger, RawJobIdBeyondThirtyTwoBitsIsRefused) {
  SKIP_ON_X86();
  LoadPlugin();
  HostObject job = Host().New("WindowsAddPrintJobZRQ");
  HostString queue = Host().Values().NewString("RawCap", host_encoding::kUTF8);
  ASSERT_TRUE(Host().Call<HostBoolean>(job, member::raw_job::OpenPrinter, queue));
  Host().Drop(queue);
  ASSERT_TRUE(Host().Call<HostBoolean>(job, member::raw_job::AddJob));
  const HostInteger id = Host().Get<HostInteger>(job, "JobID");
  Host().Set<HostInteger>(job, "JobID", kWide - 5 + id);
  EXPECT_FALSE(Host().Call<HostBoolean>(job, member::raw_job::AbortJob));
  EXPECT_EQ(Host().Get<HostInteger>(job, "lastError"), -1);
  Host().Set<HostInteger>(job, "JobID", id);
  EXPECT_TRUE(Host().Call<HostBoolean>(job, member::raw_job::AbortJob));
  Host().Call(job, member::raw_job::ClosePrinter);
  Host().Drop(job);
}

// Every string, object and array the host makes lies above 4 GB: a handle or instance-data
// address that the plug-in cut to 32 bits would point at nothing.
TEST_F(WideInteger, HostValuesAboveFourGigabytesReachThePlugInWhole) {
  SKIP_ON_X86();
  LoadPlugin({.valuesAboveFourGB = true});
  auto high = [](const void* value) { return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(value)) >> 32 != 0; };
  HostString queue = Host().Values().NewString("PDF", host_encoding::kUTF8);
  HostObject printer =
      Host().New("WindowsPrinterZRQ", member::printer::Constructor, queue, HostBoolean{0});
  Host().Drop(queue);
  ASSERT_TRUE(high(printer));
  HostString name = Host().Get<HostString>(printer, "PrinterName");
  EXPECT_TRUE(high(name));
  EXPECT_EQ(Host().Values().LiveString(name, "test")->bytes, "PDF");
  Host().Drop(name);
  HostObject settings = Host().Call<HostObject>(printer, member::printer::GetPrinterSettings);
  ASSERT_NE(settings, nullptr);
  EXPECT_TRUE(high(settings));
  HostString device = Host().Get<HostString>(settings, "DeviceName");
  EXPECT_EQ(Host().Values().LiveString(device, "test")->bytes, "PDF");
  Host().Drop(device);
  HostString setup = Host().Call<HostString>(settings, member::device_mode::SetupString);
  EXPECT_TRUE(high(setup));
  HostObject back = Host().CallShared<HostObject>(kDeviceMode, member::device_mode::FromSetupString,
                                                  setup);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(Host().Get<HostInteger>(back, "PaperSize"), Host().Get<HostInteger>(settings, "PaperSize"));
  HostArray forms = Host().Call<HostArray>(printer, member::printer::GetPrinterFormats);
  ASSERT_NE(forms, nullptr);
  EXPECT_TRUE(high(forms));
  EXPECT_FALSE(Host().Values().LiveArray(forms, "test")->items.empty());
  for (HostObject value : {back, settings, printer}) Host().Drop(value);
  Host().Drop(setup);
  Host().Drop(forms);
}

}  // namespace
