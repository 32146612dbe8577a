// The ANSI form of a device mode, against what Wine's own driver gives for the PDF printer.
#include <gtest/gtest.h>
#include <windows.h>
#include <winspool.h>

#include <cstddef>
#include <cstring>
#include <vector>

#include "bridge/blocks.h"
#include "devmode/devmode_ansi.h"
#include "support/host_test.h"

namespace {

// Converts the PDF printer's wide device mode to ANSI and compares the result with the ANSI record
// the driver itself returns. DriverDevMode fetches both records from the spooler, and
// DeviceModeToAnsi produces the block under test. The host is attached before each test, and the
// converted block is given back with FreeBlock.
class DevModeAnsi : public HostTest {
 protected:
  void SetUp() override { NewHost().AttachToProgram(); }
};

// The driver's default device mode of a printer, in the wide or the ANSI form.
template <bool Wide>
std::vector<uint8_t> DriverDevMode(const wchar_t* printer) {
  // A printer that cannot be opened gives an empty vector, which the size assertions in the test
  // catch before a field is read.
  HANDLE handle = nullptr;
  if (!OpenPrinterW(const_cast<wchar_t*>(printer), &handle, nullptr)) return {};
  std::vector<uint8_t> record;
  char nameA[64];
  WideCharToMultiByte(CP_ACP, 0, printer, -1, nameA, sizeof nameA, nullptr, nullptr);
  // The same printer handle serves both forms; just the name and the record type differ, so one
  // lambda can answer the size query and the fetch.
  auto query = [&](void* out, DWORD mode) {
    if constexpr (Wide)
      return DocumentPropertiesW(nullptr, handle, const_cast<wchar_t*>(printer),
                                 static_cast<DEVMODEW*>(out), nullptr, mode);
    else
      return DocumentPropertiesA(nullptr, handle, nameA, static_cast<DEVMODEA*>(out), nullptr,
                                 mode);
  };
  // With mode 0 DocumentProperties writes nothing and returns the bytes needed, driver data
  // included. A negative result means failure and leaves the vector empty.
  LONG size = query(nullptr, 0);
  if (size > 0) {
    record.resize(size);
    // A failed fetch is emptied again, so a zero-filled buffer cannot pass for a driver's record.
    if (query(record.data(), DM_OUT_BUFFER) != IDOK) record.clear();
  }
  ClosePrinter(handle);
  return record;
}

TEST_F(DevModeAnsi, MatchesTheDriversOwnAnsiRecordOfThePdfPrinter) {
  auto wide = DriverDevMode<true>(L"PDF");
  auto ansi = DriverDevMode<false>(L"PDF");
  ASSERT_GE(wide.size(), sizeof(DEVMODEW));
  ASSERT_GE(ansi.size(), sizeof(DEVMODEA));
  const auto* w = reinterpret_cast<const DEVMODEW*>(wide.data());
  const auto* expected = reinterpret_cast<const DEVMODEA*>(ansi.data());
  // The public part and the driver's private bytes must account for the whole buffer, since the
  // last comparison runs to its end.
  ASSERT_EQ(wide.size(), size_t{w->dmSize} + w->dmDriverExtra);
  ASSERT_EQ(ansi.size(), size_t{expected->dmSize} + expected->dmDriverExtra);

  uint8_t* converted = DeviceModeToAnsi(wide.data(), wide.size());
  ASSERT_NE(converted, nullptr);
  const auto* a = reinterpret_cast<const DEVMODEA*>(converted);
  // The literal comparison shows that the name is really there; comparing the two records alone
  // would also succeed if both names were empty.
  EXPECT_STREQ(reinterpret_cast<const char*>(a->dmDeviceName), "PDF");
  // Wine's driver leaves stray bytes behind the names' terminators; the names are the texts.
  EXPECT_EQ(std::strncmp(reinterpret_cast<const char*>(a->dmDeviceName),
                         reinterpret_cast<const char*>(expected->dmDeviceName), CCHDEVICENAME), 0);
  EXPECT_EQ(std::strncmp(reinterpret_cast<const char*>(a->dmFormName),
                         reinterpret_cast<const char*>(expected->dmFormName), CCHFORMNAME), 0);
  // Comparing field by field names the one that differs, which the byte comparisons further down
  // cannot do.
  EXPECT_EQ(a->dmSpecVersion, expected->dmSpecVersion);
  EXPECT_EQ(a->dmDriverVersion, expected->dmDriverVersion);
  EXPECT_EQ(a->dmSize, expected->dmSize);
  EXPECT_EQ(a->dmDriverExtra, expected->dmDriverExtra);
  EXPECT_EQ(a->dmFields, expected->dmFields);
  EXPECT_EQ(a->dmOrientation, expected->dmOrientation);
  EXPECT_EQ(a->dmPaperSize, expected->dmPaperSize);
  EXPECT_EQ(a->dmPaperLength, expected->dmPaperLength);
  EXPECT_EQ(a->dmPaperWidth, expected->dmPaperWidth);
  EXPECT_EQ(a->dmScale, expected->dmScale);
  EXPECT_EQ(a->dmCopies, expected->dmCopies);
  EXPECT_EQ(a->dmDefaultSource, expected->dmDefaultSource);
  EXPECT_EQ(a->dmPrintQuality, expected->dmPrintQuality);
  EXPECT_EQ(a->dmColor, expected->dmColor);
  EXPECT_EQ(a->dmDuplex, expected->dmDuplex);
  EXPECT_EQ(a->dmYResolution, expected->dmYResolution);
  EXPECT_EQ(a->dmTTOption, expected->dmTTOption);
  EXPECT_EQ(a->dmCollate, expected->dmCollate);
  EXPECT_EQ(a->dmLogPixels, expected->dmLogPixels);
  EXPECT_EQ(a->dmBitsPerPel, expected->dmBitsPerPel);
  EXPECT_EQ(a->dmPelsWidth, expected->dmPelsWidth);
  EXPECT_EQ(a->dmPelsHeight, expected->dmPelsHeight);
  EXPECT_EQ(a->dmNup, expected->dmNup);
  EXPECT_EQ(a->dmDisplayFrequency, expected->dmDisplayFrequency);
  EXPECT_EQ(a->dmICMMethod, expected->dmICMMethod);
  EXPECT_EQ(a->dmICMIntent, expected->dmICMIntent);
  EXPECT_EQ(a->dmMediaType, expected->dmMediaType);
  EXPECT_EQ(a->dmDitherType, expected->dmDitherType);
  EXPECT_EQ(a->dmPanningWidth, expected->dmPanningWidth);
  EXPECT_EQ(a->dmPanningHeight, expected->dmPanningHeight);
  // In the ANSI record a character is one byte, so the character counts CCHFORMNAME and
  // CCHDEVICENAME serve directly as byte counts.
  size_t formEnd = offsetof(DEVMODEA, dmFormName) + CCHFORMNAME;
  // The byte comparison skips both name fields: it covers bytes 32 to 69 here and continues from
  // byte 102 below.
  EXPECT_EQ(std::memcmp(converted + CCHDEVICENAME, ansi.data() + CCHDEVICENAME,
                        offsetof(DEVMODEA, dmFormName) - CCHDEVICENAME), 0);
  EXPECT_EQ(std::memcmp(converted + formEnd, ansi.data() + formEnd, ansi.size() - formEnd), 0)
      << "the fields behind the form name and the driver data";
  // The converted record belongs to the caller, so it is released once the last comparison has
  // read it.
  FreeBlock(converted);
}

}  // namespace
