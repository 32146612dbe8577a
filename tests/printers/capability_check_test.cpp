// The pure part of WindowsPrinterCapabilitiesZRQ: names read from the driver's fixed-width
// slots, and Check's report of what a printer does not offer. Built for Windows and natively.
#include <gtest/gtest.h>

#include <cctype>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "devmode/devmode_layout.h"
#include "printers/capability_check.h"

namespace {

TEST(SlotName, StopsAtTheFirstZeroOrTheSlotsEndAndNeverReadsPastTheList) {
  // Slots of 4: a full name, a short name with junk behind its zero, an empty name, and a
  // last slot that the list holds only in part.
  const std::u16string list = std::u16string(u"FULLAb\0#\0###Xy", 14);
  struct Case {
    size_t index;
    std::u16string name;
  };
  for (const Case& c : {Case{0, u"FULL"}, Case{1, u"Ab"}, Case{2, u""}, Case{3, u""}, Case{99, u""}})
    EXPECT_EQ(SlotName(list.data(), list.size(), 4, c.index), c.name) << c.index;
  EXPECT_EQ(SlotName(nullptr, 8, 4, 0), u"");
  EXPECT_EQ(SlotName(list.data(), list.size(), 0, 0), u"");
}

// A DEVMODEW record of 220 bytes with these fields set.
std::vector<uint8_t> Record(uint32_t fields, std::vector<std::pair<const char*, int32_t>> values, uint16_t dmSize = 220) {
  std::vector<uint8_t> r(kWideDevModeSize);
  std::memcpy(r.data() + kWideSizeAt, &dmSize, 2);
  values.push_back({"Fields", static_cast<int32_t>(fields)});
  for (const auto& [name, value] : values)
    for (const DevModeIntegerField& f : kDevModeIntegerFields)
      if (std::strcmp(f.name, name) == 0) WriteDevModeField(r.data(), f, value);
  return r;
}

constexpr uint32_t kPaper = 0x2, kCopies = 0x100, kBin = 0x200, kQuality = 0x400, kColor = 0x800, kDuplex = 0x1000,
                   kY = 0x2000, kMedia = 0x2000000;

TEST(ReadMarkedSettings, ReadsWithinDmSizeAndTheReadableBytes) {
  auto r = Record(kPaper | kMedia, {{"PaperSize", 70}, {"MediaType", 3}});
  MarkedSettings s = ReadMarkedSettings(r.data(), r.size());
  EXPECT_EQ(s.fields, kPaper | kMedia);
  EXPECT_EQ(s.paper, 70);
  EXPECT_EQ(s.mediaType, 3u);
  // A record whose dmSize ends before dmMediaType, or whose readable bytes do, has none.
  EXPECT_EQ(ReadMarkedSettings(Record(kMedia, {{"MediaType", 3}}, 156).data(), 220).mediaType, 0u);
  EXPECT_EQ(ReadMarkedSettings(r.data(), 190).mediaType, 0u);
  EXPECT_EQ(ReadMarkedSettings(r.data(), 190).paper, 70);
  EXPECT_EQ(ReadMarkedSettings(r.data(), 10).fields, 0u);
  EXPECT_EQ(ReadMarkedSettings(nullptr, 220).fields, 0u);
}

// Lists as the driver gives them: WORD papers and bins, DWORD media types, LONG pairs.
const uint16_t kOfficePapers[] = {9, 11, 1};
const uint16_t kOfficeBins[] = {15, 256, 257};
const uint32_t kOfficeMediaTypes[] = {1, 2};
const int32_t kOfficeResolutions[] = {300, 300, 600, 600};

OfferedSettings Office() {
  OfferedSettings o;
  o.papers = {kOfficePapers, 3, 2};
  o.bins = {kOfficeBins, 3, 2};
  o.mediaTypes = {kOfficeMediaTypes, 2, 4};
  o.resolutions = kOfficeResolutions;
  o.resolutionCount = 2;
  o.duplex = true;
  o.maxCopies = 999;
  return o;
}

struct CheckCase {
  const char* what;
  uint32_t fields;
  std::vector<std::pair<const char*, int32_t>> values;
  OfferedSettings offered;
  std::string report;
};

class Check : public ::testing::TestWithParam<CheckCase> {};

TEST_P(Check, ReportsWhatIsMarkedAndNotOffered) {
  const CheckCase& c = GetParam();
  auto given = Record(c.fields, c.values);
  // The printer's defaults: A4, bin 7, simplex, monochrome, one copy, 300 dpi, media type 1.
  auto defaults = Record(0, {{"PaperSize", 9}, {"DefaultSource", 7}, {"Duplex", 1}, {"Color", 1}, {"Copies", 1},
                             {"PrintQuality", 300}, {"YResolution", 300}, {"MediaType", 1}});
  EXPECT_EQ(UnofferedSettings(ReadMarkedSettings(given.data(), given.size()),
                              ReadMarkedSettings(defaults.data(), defaults.size()), c.offered)
                .View(),
            c.report);
}

OfferedSettings Nothing() { return {}; }

// A driver's own media type from 0x80000000 on (DMMEDIA_USER and above are 256 on, any DWORD).
const uint32_t kHighMediaTypes[] = {0x80000001};
OfferedSettings HighMediaType() {
  OfferedSettings o;
  o.mediaTypes = {kHighMediaTypes, 1, 4};
  return o;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Check,
    ::testing::Values(
        CheckCase{"offered", kPaper | kBin | kDuplex | kCopies | kQuality | kY | kMedia,
                  {{"PaperSize", 11}, {"DefaultSource", 256}, {"Duplex", 3}, {"Copies", 999}, {"PrintQuality", 600},
                   {"YResolution", 600}, {"MediaType", 2}},
                  Office(), ""},
        CheckCase{"not offered", kPaper | kBin | kDuplex | kColor | kCopies | kQuality | kY | kMedia,
                  {{"PaperSize", 70}, {"DefaultSource", 4}, {"Duplex", 5}, {"Color", 2}, {"Copies", 1000},
                   {"PrintQuality", 1200}, {"YResolution", 600}, {"MediaType", 9}},
                  Office(),
                  "paper 70 is not offered\r\nbin 4 is not offered\r\nduplex 5 is not offered\r\n"
                  "colour 2 is not offered\r\ncopies 1000 is not offered: at most 999\r\n"
                  "resolution 1200 x 600 is not offered\r\nmedia type 9 is not offered\r\n"},
        CheckCase{"unmarked values are not looked at", 0, {{"PaperSize", 70}, {"Duplex", 2}}, Nothing(), ""},
        CheckCase{"the printer's defaults are never reported", kPaper | kBin | kDuplex | kColor | kCopies | kQuality | kY | kMedia,
                  {{"PaperSize", 9}, {"DefaultSource", 7}, {"Duplex", 1}, {"Color", 1}, {"Copies", 1},
                   {"PrintQuality", 300}, {"YResolution", 300}, {"MediaType", 1}},
                  Nothing(), ""},
        CheckCase{"simplex and monochrome are always offered", kDuplex | kColor, {{"Duplex", 1}, {"Color", 1}}, Nothing(), ""},
        CheckCase{"duplex needs a duplex printer", kDuplex, {{"Duplex", 2}}, Nothing(), "duplex 2 is not offered\r\n"},
        CheckCase{"without a copy count, one copy", kCopies, {{"Copies", 2}}, Nothing(),
                  "copies 2 is not offered: at most 1\r\n"},
        CheckCase{"no copies at all", kCopies, {{"Copies", 0}}, Office(), "copies 0 is not offered: at most 999\r\n"},
        CheckCase{"a custom paper size names no list entry", kPaper, {{"PaperSize", 0}}, Nothing(), ""},
        CheckCase{"generic quality levels map to the driver's own", kQuality, {{"PrintQuality", -4}}, Nothing(), ""},
        CheckCase{"x alone matches any resolution of that x", kQuality, {{"PrintQuality", 600}, {"YResolution", 1}},
                  Office(), ""},
        CheckCase{"x alone", kQuality, {{"PrintQuality", 720}}, Office(), "resolution 720 is not offered\r\n"},
        CheckCase{"colour needs a colour printer", kColor, {{"Color", 2}}, Office(), "colour 2 is not offered\r\n"},
        CheckCase{"media types are read as DWORDs", kMedia, {{"MediaType", INT32_MIN + 1}}, HighMediaType(), ""},
        CheckCase{"an unlisted high media type", kMedia, {{"MediaType", INT32_MIN}}, HighMediaType(),
                  "media type 2147483648 is not offered\r\n"}),
    [](const auto& info) {
      std::string name;
      for (const char* c = info.param.what; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
      return name;
    });

}  // namespace
