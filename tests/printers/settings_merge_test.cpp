// Merging marked device mode fields, checked byte for byte against the SDK's DEVMODEW layout.
#include <gtest/gtest.h>

#include <windows.h>

#include <array>
#include <cstddef>
#include <cstring>

#include "printers/settings_merge.h"

namespace {

constexpr size_t kRecord = sizeof(DEVMODEW) + 8;  // with driver bytes behind it
using Record = std::array<unsigned char, kRecord>;

struct FieldCase {
  const char* name;
  DWORD bit;
  size_t offset;  // the bytes the bit carries; size 0: none
  size_t size;
};

#define FIELD(bit, member) \
  FieldCase { #bit, bit, offsetof(DEVMODEW, member), sizeof(DEVMODEW::member) }

const FieldCase kFields[] = {
    FIELD(DM_ORIENTATION, dmOrientation),
    FIELD(DM_PAPERSIZE, dmPaperSize),
    FIELD(DM_PAPERLENGTH, dmPaperLength),
    FIELD(DM_PAPERWIDTH, dmPaperWidth),
    FIELD(DM_SCALE, dmScale),
    FIELD(DM_COPIES, dmCopies),
    FIELD(DM_DEFAULTSOURCE, dmDefaultSource),
    FIELD(DM_PRINTQUALITY, dmPrintQuality),
    FIELD(DM_COLOR, dmColor),
    FIELD(DM_DUPLEX, dmDuplex),
    FIELD(DM_YRESOLUTION, dmYResolution),
    FIELD(DM_TTOPTION, dmTTOption),
    FIELD(DM_COLLATE, dmCollate),
    FIELD(DM_FORMNAME, dmFormName),
    FIELD(DM_LOGPIXELS, dmLogPixels),
    FIELD(DM_BITSPERPEL, dmBitsPerPel),
    FIELD(DM_PELSWIDTH, dmPelsWidth),
    FIELD(DM_PELSHEIGHT, dmPelsHeight),
    FIELD(DM_DISPLAYFLAGS, dmDisplayFlags),
    FIELD(DM_DISPLAYFREQUENCY, dmDisplayFrequency),
    FIELD(DM_ICMMETHOD, dmICMMethod),
    FIELD(DM_ICMINTENT, dmICMIntent),
    FIELD(DM_MEDIATYPE, dmMediaType),
    FIELD(DM_DITHERTYPE, dmDitherType),
    FieldCase{"DM_POSITION", DM_POSITION, 0, 0},
    FieldCase{"DM_NUP", DM_NUP, 0, 0},
    FieldCase{"DM_PANNINGWIDTH", DM_PANNINGWIDTH, 0, 0},
    FieldCase{"DM_PANNINGHEIGHT", DM_PANNINGHEIGHT, 0, 0},
};
#undef FIELD

// The source holds 0x5A in every byte; the target 0x00, with its own fields word.
void Prepare(Record& from, Record& into, DWORD marked) {
  from.fill(0x5A);
  std::memcpy(from.data() + offsetof(DEVMODEW, dmFields), &marked, sizeof marked);
  into.fill(0);
  DWORD own = DM_ORIENTATION | DM_COPIES;
  std::memcpy(into.data() + offsetof(DEVMODEW, dmFields), &own, sizeof own);
}

class MergeOneField : public ::testing::TestWithParam<FieldCase> {};

TEST_P(MergeOneField, CopiesExactlyTheFieldsBytes) {
  const FieldCase& c = GetParam();
  Record from, into;
  Prepare(from, into, c.bit);
  Record before = into;
  MergeMarkedFields(from.data(), into.data());
  for (size_t i = 0; i < kRecord; ++i) {
    bool carried = i >= c.offset && i < c.offset + c.size;
    EXPECT_EQ(into[i], carried ? 0x5A : before[i]) << "byte " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Bits, MergeOneField, ::testing::ValuesIn(kFields),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MergeFields, AllBitsCarryEveryMergedFieldAndNothingElse) {
  Record from, into;
  Prepare(from, into, 0xFFFFFFFF);
  MergeMarkedFields(from.data(), into.data());
  size_t carried = 0;
  for (const FieldCase& c : kFields) {
    for (size_t i = c.offset; i < c.offset + c.size; ++i) EXPECT_EQ(into[i], 0x5A) << c.name;
    carried += c.size;
  }
  size_t changed = 0;
  for (unsigned char b : into) changed += b == 0x5A;
  EXPECT_EQ(changed, carried);
  DWORD fields;
  std::memcpy(&fields, into.data() + offsetof(DEVMODEW, dmFields), sizeof fields);
  EXPECT_EQ(fields, DWORD{DM_ORIENTATION | DM_COPIES});
}

TEST(MergeFields, NothingMarkedChangesNothing) {
  Record from, into;
  Prepare(from, into, 0);
  Record before = into;
  MergeMarkedFields(from.data(), into.data());
  EXPECT_EQ(into, before);
}

}  // namespace
