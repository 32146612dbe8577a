// WindowsPrinterInfoZRQ: the spooler's printer listing as host objects, compared with a direct
// EnumPrintersW listing of Wine's spooler.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <windows.h>
#include <winspool.h>

#include <cstring>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "support/printer_fixture.h"
#include "support/members.h"

namespace {

using ::testing::ElementsAre;
using ::testing::Optional;

constexpr char kInfo[] = "WindowsPrinterInfoZRQ";
constexpr auto& kPrinters = member::printer_info::Printers;
constexpr auto& kLocalPrinters = member::printer_info::LocalPrinters;
constexpr auto& kOpen = member::printer_info::OpenPrinter;

// The level-2 records of a direct listing, kept in their own buffer.
struct DirectListing {
  std::vector<BYTE> buffer;
  std::vector<PRINTER_INFO_2W> records;
};

DirectListing ListDirectly(DWORD flags) {
  DirectListing listing;
  DWORD needed = 0, returned = 0;
  EnumPrintersW(flags, nullptr, 2, nullptr, 0, &needed, &returned);
  listing.buffer.resize(needed);
  if (!needed || !EnumPrintersW(flags, nullptr, 2, listing.buffer.data(), needed, &needed, &returned)) return listing;
  auto* first = reinterpret_cast<PRINTER_INFO_2W*>(listing.buffer.data());
  listing.records.assign(first, first + returned);
  return listing;
}

// A host string field as the plug-in makes it from a record's text: nil for null or empty.
std::optional<std::string> Expected(const wchar_t* text) {
  if (!text || !*text) return std::nullopt;
  return Utf8(text);
}

class PrinterInfo : public PrinterTest {
 protected:
  std::vector<HostObject> Items(HostArray list) {
    auto* live = Host().Values().LiveArray(list, "test");
    return live ? live->items : std::vector<HostObject>{};
  }
  // Drops the array and hands back how many items it had; nil counts as -2.
  int TakeCount(HostArray list) {
    if (!list) return -2;
    int count = static_cast<int>(Items(list).size());
    Host().Drop(list);
    return count;
  }
  HostArray Printers(int32_t flags, std::optional<std::string_view> name) {
    HostObject variant = name ? Host().Builtins().NewVariant(*name) : nullptr;
    HostArray list = Host().CallShared<HostArray>(kInfo, kPrinters, flags, variant);
    Host().Drop(variant);
    return list;
  }

  // Every field of every listed object against the direct listing, in the spooler's order.
  void ExpectSameAsDirect(HostArray list, const DirectListing& direct) {
    std::vector<HostObject> items = Items(list);
    ASSERT_EQ(items.size(), direct.records.size());
    for (size_t i = 0; i < items.size(); ++i) {
      const PRINTER_INFO_2W& r = direct.records[i];
      HostObject info = items[i];
      SCOPED_TRACE(Utf8(r.pPrinterName));
      const std::pair<const char*, const wchar_t*> texts[] = {
          {"ServerName", r.pServerName},   {"PrinterName", r.pPrinterName},
          {"ShareName", r.pShareName},     {"PortName", r.pPortName},
          {"DriverName", r.pDriverName},   {"Comment", r.pComment},
          {"Location", r.pLocation},       {"SeparatorPageFile", r.pSepFile},
          {"PrintProcessor", r.pPrintProcessor}, {"Datatype", r.pDatatype},
          {"Parameters", r.pParameters}};
      for (const auto& [name, text] : texts) EXPECT_EQ(StringProperty(info, name), Expected(text)) << name;
      const std::pair<const char*, DWORD> numbers[] = {
          {"AttributeFlags", r.Attributes}, {"Priority", r.Priority},     {"DefaultPriority", r.DefaultPriority},
          {"StartTime", r.StartTime},       {"UntilTime", r.UntilTime},   {"Status", r.Status},
          {"CountJobs", r.cJobs},           {"AveragePPM", r.AveragePPM}};
      for (const auto& [name, value] : numbers)
        EXPECT_EQ(static_cast<DWORD>(Host().Get<HostInteger>(info, name)), value) << name;
      HostObject devMode = Host().Get<HostObject>(info, "DevMode");
      ASSERT_EQ(devMode != nullptr, r.pDevMode != nullptr);
      if (devMode) {
        const DEVMODEW* copy = RecordOf(devMode);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(DevModeSettings(copy), DevModeSettings(r.pDevMode));
        Host().Drop(devMode);
      }
    }
  }
};

TEST_F(PrinterInfo, LocalPrintersListsWhatTheSpoolerListsFieldForField) {
  const DirectListing direct = ListDirectly(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS);
  ASSERT_GE(direct.records.size(), 2u);
  HostArray local = Host().CallShared<HostArray>(kInfo, kLocalPrinters);
  // The copies must not depend on the plug-in's listing buffer, which is gone by now.
  HostArray again = Printers(2 + 4, std::nullopt);
  ExpectSameAsDirect(local, direct);
  ExpectSameAsDirect(again, direct);
  Host().Drop(local);
  Host().Drop(again);
  EXPECT_EQ(Host().LiveBlocks(), 0u);
}

TEST_F(PrinterInfo, FlagConstantsAreTheSpoolersFlags) {
  const std::pair<const char*, DWORD> constants[] = {
      {"kPrinterFlagsDefault", PRINTER_ENUM_DEFAULT}, {"kPrinterFlagsLocal", PRINTER_ENUM_LOCAL},
      {"kPrinterFlagsConnections", PRINTER_ENUM_CONNECTIONS}, {"kPrinterFlagsName", PRINTER_ENUM_NAME},
      {"kPrinterFlagsRemote", PRINTER_ENUM_REMOTE}, {"kPrinterFlagsShared", PRINTER_ENUM_SHARED},
      {"kPrinterFlagsNetwork", PRINTER_ENUM_NETWORK}};
  for (const auto& [name, value] : constants) EXPECT_EQ(Host().Constant(kInfo, name), std::to_string(value)) << name;
}

// What the listing hands to EnumPrintersW, passed on to the real spooler.
struct EnumCall {
  DWORD flags;
  std::optional<std::wstring> name;  // none: null
  DWORD level;
};
std::vector<EnumCall> enumCalls;
ImportPatch* enumPatch = nullptr;
bool hideDevModes = false;
bool highNumbers = false;

// Numbers from 2^31 on, one for each field of the record; Wine's spooler gives none.
const std::pair<const char*, DWORD PRINTER_INFO_2W::*> kNumberFields[] = {
    {"AttributeFlags", &PRINTER_INFO_2W::Attributes}, {"Priority", &PRINTER_INFO_2W::Priority},
    {"DefaultPriority", &PRINTER_INFO_2W::DefaultPriority}, {"StartTime", &PRINTER_INFO_2W::StartTime},
    {"UntilTime", &PRINTER_INFO_2W::UntilTime}, {"Status", &PRINTER_INFO_2W::Status},
    {"CountJobs", &PRINTER_INFO_2W::cJobs}, {"AveragePPM", &PRINTER_INFO_2W::AveragePPM}};
DWORD HighNumber(size_t field) { return field == 0 ? 0xFFFFFFFF : 0x80000000 + static_cast<DWORD>(field); }

BOOL WINAPI WatchedEnumPrinters(DWORD flags, LPWSTR name, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed,
                                LPDWORD returned) {
  enumCalls.push_back({flags, name ? std::optional<std::wstring>(name) : std::nullopt, level});
  BOOL ok = enumPatch->OriginalAs<decltype(&EnumPrintersW)>()(flags, name, level, buffer, size, needed, returned);
  DWORD error = GetLastError();
  if (ok && buffer && hideDevModes)
    for (DWORD i = 0; i < *returned; ++i) reinterpret_cast<PRINTER_INFO_2W*>(buffer)[i].pDevMode = nullptr;
  if (ok && buffer && highNumbers)
    for (DWORD i = 0; i < *returned; ++i)
      for (size_t f = 0; f < std::size(kNumberFields); ++f)
        reinterpret_cast<PRINTER_INFO_2W*>(buffer)[i].*kNumberFields[f].second = HighNumber(f);
  SetLastError(error);
  return ok;
}

class PatchedEnumPrinters : public PrinterInfo {
 protected:
  void SetUp() override {
    PrinterInfo::SetUp();
    enumCalls.clear();
    hideDevModes = false;
    highNumbers = false;
    enumPatch = &Host().PatchImport("winspool.drv", "EnumPrintersW", reinterpret_cast<void*>(&WatchedEnumPrinters));
  }
};

TEST_F(PatchedEnumPrinters, NameVariantGivesAnEmptyNameAndNilGivesNull) {
  Host().Drop(Printers(PRINTER_ENUM_NAME, ""));
  Host().Drop(Printers(PRINTER_ENUM_NAME, "PDF"));
  Host().Drop(Printers(PRINTER_ENUM_NAME, std::nullopt));
  ASSERT_EQ(enumCalls.size(), 6u);
  EXPECT_EQ(enumCalls[0].name, std::optional<std::wstring>(L""));
  EXPECT_EQ(enumCalls[2].name, std::optional<std::wstring>(L"PDF"));
  EXPECT_EQ(enumCalls[4].name, std::nullopt);
  for (const EnumCall& call : enumCalls) {
    EXPECT_EQ(call.flags, DWORD{PRINTER_ENUM_NAME});
    EXPECT_EQ(call.level, 2u);
  }
  // Both calls of one listing pass the same name.
  for (size_t i = 0; i < enumCalls.size(); i += 2) EXPECT_EQ(enumCalls[i].name, enumCalls[i + 1].name);
}

// Printers the user connected to on a print server are listed with the local ones.
TEST_F(PatchedEnumPrinters, LocalPrintersAsksForLocalPrintersAndConnections) {
  Host().Drop(Host().CallShared<HostArray>(kInfo, kLocalPrinters));
  ASSERT_EQ(enumCalls.size(), 2u);
  for (const EnumCall& call : enumCalls) {
    EXPECT_EQ(call.flags, DWORD{PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS});
    EXPECT_EQ(call.name, std::nullopt);
    EXPECT_EQ(call.level, 2u);
  }
}

TEST_F(PatchedEnumPrinters, RecordsWithoutDeviceModeGiveNilDevMode) {
  hideDevModes = true;
  HostArray list = Host().CallShared<HostArray>(kInfo, kLocalPrinters);
  std::vector<HostObject> items = Items(list);
  ASSERT_FALSE(items.empty());
  for (HostObject info : items) EXPECT_EQ(Host().Get<HostObject>(info, "DevMode"), nullptr);
  Host().Drop(list);
}

// The spooler's numbers are DWORDs. As for the job: the 64-bit Integer holds the whole value,
// the 32-bit one its bits (negative from 2^31 on).
TEST_F(PatchedEnumPrinters, NumbersFromTwoToThe31OnKeepTheirValue) {
  highNumbers = true;
  HostArray list = Host().CallShared<HostArray>(kInfo, kLocalPrinters);
  std::vector<HostObject> items = Items(list);
  ASSERT_FALSE(items.empty());
  for (HostObject info : items)
    for (size_t f = 0; f < std::size(kNumberFields); ++f)
      EXPECT_EQ(Host().Get<HostInteger>(info, kNumberFields[f].first), DwordValue(HighNumber(f)))
          << kNumberFields[f].first;
  Host().Drop(list);
}

BOOL WINAPI EmptyEnumPrinters(DWORD, LPWSTR, DWORD, LPBYTE, DWORD, LPDWORD needed, LPDWORD returned) {
  *needed = 0;
  *returned = 0;
  return TRUE;
}

// A spooler without printers, which this machine cannot be.
TEST_F(PrinterInfo, PatchedEnumPrintersWithNoPrintersGivesAnEmptyArray) {
  Host().PatchImport("winspool.drv", "EnumPrintersW", reinterpret_cast<void*>(&EmptyEnumPrinters));
  EXPECT_EQ(TakeCount(Host().CallShared<HostArray>(kInfo, kLocalPrinters)), 0);
  EXPECT_EQ(TakeCount(Printers(PRINTER_ENUM_LOCAL, std::nullopt)), 0);
}

TEST_F(PrinterInfo, FlagsUnderWhichWineListsNothingGiveAnEmptyArray) {
  for (int32_t flags : {0, PRINTER_ENUM_REMOTE, PRINTER_ENUM_NETWORK}) {
    ASSERT_TRUE(ListDirectly(flags).records.empty()) << flags;
    EXPECT_EQ(TakeCount(Printers(flags, std::nullopt)), 0) << flags;
  }
}

TEST_F(PrinterInfo, OpenPrinterOpensTheNameTheFieldHoldsNow) {
  HostArray list = Host().CallShared<HostArray>(kInfo, kLocalPrinters);
  std::vector<HostObject> items = Items(list);
  ASSERT_FALSE(items.empty());
  HostObject info = items[0];
  HostString name = Text("RawCap");
  Host().Set<HostString>(info, "PrinterName", name);
  Host().Drop(name);
  HostObject admin = Host().Call<HostObject>(info, kOpen, HostBoolean{true});
  ASSERT_NE(admin, nullptr);
  EXPECT_THAT(StringProperty(admin, "PrinterName"), Optional(std::string("RawCap")));
  name = Text("No such printer ZRQ");
  Host().Set<HostString>(info, "PrinterName", name);
  Host().Drop(name);
  EXPECT_EQ(Host().Call<HostObject>(info, kOpen), nullptr);
  EXPECT_FALSE(Host().TakeException());
  ASSERT_EQ(Watch().Opens().size(), 2u);
  EXPECT_EQ(Watch().Opens()[0].name, L"RawCap");
  EXPECT_EQ(Watch().Opens()[0].access, DWORD{PRINTER_ACCESS_ADMINISTER});
  EXPECT_EQ(Watch().Opens()[1].name, L"No such printer ZRQ");
  Host().Drop(admin);
  Host().Drop(list);
}

TEST_F(PrinterInfo, ConstructorMakesAnEmptyObject) {
  HostObject info = Host().New(kInfo, "Constructor");
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(StringProperty(info, "PrinterName"), std::nullopt);
  EXPECT_EQ(Host().Get<HostObject>(info, "DevMode"), nullptr);
  EXPECT_EQ(Host().Get<HostInteger>(info, "Status"), 0);
  const HostClassImpl* cls = Host().Classes().Find(kInfo);
  ASSERT_NE(cls, nullptr);
  ASSERT_FALSE(cls->members.methods.empty());
  EXPECT_EQ(cls->members.methods[0].declaration, "Constructor");
  EXPECT_EQ(cls->members.methods[0].flags, 0x84u);
  Host().Drop(info);
}

class PrinterInfoWithoutInstances : public PrinterInfo {
  void SetUp() override { Start({.missing = {"PluginNewInstance"}}); }
};

TEST_F(PrinterInfoWithoutInstances, ObjectsTheHostCannotMakeAreNilElements) {
  const size_t listed = ListDirectly(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS).records.size();
  HostArray list = Host().CallShared<HostArray>(kInfo, kLocalPrinters);
  std::vector<HostObject> items = Items(list);
  EXPECT_EQ(items.size(), listed);
  for (HostObject item : items) EXPECT_EQ(item, nullptr);
  Host().Drop(list);
}

}  // namespace
