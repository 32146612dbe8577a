// The device mode factories that the other classes use, and the ANSI form of a device mode,
// against what Wine's own driver gives for the PDF printer.
#include <gtest/gtest.h>
#include <windows.h>
#include <winspool.h>
// windows.h names its own RegisterClass.
#undef RegisterClass

#include <cstddef>
#include <cstring>
#include <vector>

#include "devmode/device_mode.h"
#include "devmode/devmode_ansi.h"
#include "runtime/blocks.h"
#include "runtime/plugin_state.h"
#include "plugin/class_records.h"
#include "support/bridge_test.h"

namespace {

// A host without the registered class is enough here: the conversion takes raw bytes and returns a
// memory block, never an object.
class DevModeAnsi : public HostTest {
 protected:
  void SetUp() override { NewHost().AttachToProgram(); }
};

// The class registered from this program, as PluginStartup registers it.
class DeviceModeFactories : public BridgeTest {
 protected:
  // The base class sets up the host first, and the registration then goes to that host.
  void SetUp() override {
    BridgeTest::SetUp();
    Register();
  }
  // gpartname is a global that outlives the fixture, so it is put back to null for the tests that
  // follow.
  void TearDown() override {
    BridgeTest::TearDown();
    gpartname = nullptr;
  }
  // The part name and SDK version are globals and are set before the class is registered.
  void Register() {
    gpartname = kPartName;
    PluginSdkVersion = 13;
    RegisterDescribedClass(DeviceModeClass);
  }
  // The result refers to the object's own data, so it must be read before the object is dropped.
  const DeviceModeFields& Fields(HostObject d) { return DeviceModeData(d); }
  // Copies exactly length bytes, zeros included, with no check against the block's size. The tests
  // read up to ten bytes past a record, which works because the factories leave zero bytes there.
  std::string Record(HostObject d, size_t length) {
    return {static_cast<const char*>(DeviceModePointer(d)), length};
  }
};

// The driver's default device mode of a printer, in the wide or the ANSI form.
template <bool Wide>
std::vector<uint8_t> DriverDevMode(const wchar_t* printer) {
  HANDLE handle = nullptr;
  // A printer that cannot be opened gives an empty vector, which the callers' size assertions turn
  // into a failed test.
  if (!OpenPrinterW(const_cast<wchar_t*>(printer), &handle, nullptr)) return {};
  std::vector<uint8_t> record;
  char nameA[64];
  // The length of -1 converts up to and including the terminator. The ANSI call needs this name;
  // the wide one uses printer directly.
  WideCharToMultiByte(CP_ACP, 0, printer, -1, nameA, sizeof nameA, nullptr, nullptr);
  // One lambda serves both the size query and the filling call, so the two cannot differ in their
  // other arguments. The form is chosen at compile time.
  auto query = [&](void* out, DWORD mode) {
    if constexpr (Wide)
      return DocumentPropertiesW(nullptr, handle, const_cast<wchar_t*>(printer),
                                 static_cast<DEVMODEW*>(out), nullptr, mode);
    else
      return DocumentPropertiesA(nullptr, handle, nameA, static_cast<DEVMODEA*>(out), nullptr,
                                 mode);
  };
  // With no output buffer and mode 0 the call returns the bytes needed, the driver's private data
  // included; a negative result is an error and leaves the vector empty.
  LONG size = query(nullptr, 0);
  if (size > 0) {
    record.resize(size);
    // A failed fill clears the vector, so that callers see an empty record and not one of zeros.
    if (query(record.data(), DM_OUT_BUFFER) != IDOK) record.clear();
  }
  ClosePrinter(handle);
  return record;
}

TEST_F(DevModeAnsi, MatchesTheDriversOwnAnsiRecordOfThePdfPrinter) {
  auto wide = DriverDevMode<true>(L"PDF");
  auto ansi = DriverDevMode<false>(L"PDF");
  // The sizes are asserted before the casts below are read through, since a missing printer gives
  // empty vectors.
  ASSERT_GE(wide.size(), sizeof(DEVMODEW));
  ASSERT_GE(ansi.size(), sizeof(DEVMODEA));
  const auto* w = reinterpret_cast<const DEVMODEW*>(wide.data());
  const auto* expected = reinterpret_cast<const DEVMODEA*>(ansi.data());
  // The fixed part and the driver data must account for the whole buffer, or the comparisons by
  // size further down would cover bytes outside the record.
  ASSERT_EQ(wide.size(), size_t{w->dmSize} + w->dmDriverExtra);
  ASSERT_EQ(ansi.size(), size_t{expected->dmSize} + expected->dmDriverExtra);

  // The caller owns the returned block. After the null check the test uses EXPECT alone, so a
  // mismatch does not skip the FreeBlock at the end.
  uint8_t* converted = DeviceModeToAnsi(wide.data(), wide.size());
  ASSERT_NE(converted, nullptr);
  const auto* a = reinterpret_cast<const DEVMODEA*>(converted);
  EXPECT_STREQ(reinterpret_cast<const char*>(a->dmDeviceName), "PDF");
  // Wine's driver leaves stray bytes behind the names' terminators; the names are the texts.
  EXPECT_EQ(std::strncmp(reinterpret_cast<const char*>(a->dmDeviceName),
                         reinterpret_cast<const char*>(expected->dmDeviceName), CCHDEVICENAME), 0);
  EXPECT_EQ(std::strncmp(reinterpret_cast<const char*>(a->dmFormName),
                         reinterpret_cast<const char*>(expected->dmFormName), CCHFORMNAME), 0);
  // Comparing field by field lets a failure name the field; the memory comparisons at the end then
  // cover the same bytes as a whole.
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
  // In the ANSI record the form name starts at 70 and takes 32 bytes, so formEnd is 102.
  size_t formEnd = offsetof(DEVMODEA, dmFormName) + CCHFORMNAME;
  // Covers the 38 bytes between the two names, 32 up to 70.
  EXPECT_EQ(std::memcmp(converted + CCHDEVICENAME, ansi.data() + CCHDEVICENAME,
                        offsetof(DEVMODEA, dmFormName) - CCHDEVICENAME), 0);
  EXPECT_EQ(std::memcmp(converted + formEnd, ansi.data() + formEnd, ansi.size() - formEnd), 0)
      << "the fields behind the form name and the driver data";
  FreeBlock(converted);
}

TEST_F(DeviceModeFactories, FromRecordKeepsAllOfTheDriversRecord) {
  auto wide = DriverDevMode<true>(L"PDF");
  // Without private bytes the test could not tell a copy of the whole record from one of the fixed
  // part.
  ASSERT_GT(wide.size(), sizeof(DEVMODEW)) << "the driver has private bytes";
  // No length is passed, so the factory has to take it from the record's own dmSize and
  // dmDriverExtra.
  HostObject d = DeviceModeFromRecord(wide.data());
  ASSERT_NE(d, nullptr);
  const DeviceModeFields& fields = Fields(d);
  EXPECT_NE(fields.record, wide.data()) << "a copy";
  // The block to free starts at the record itself, unlike a record adopted from inside a larger
  // block.
  EXPECT_EQ(fields.owner, fields.record);
  // The size field stays 0 when the caller gave no length.
  EXPECT_EQ(fields.size, 0);
  EXPECT_EQ(Record(d, wide.size()), std::string(wide.begin(), wide.end()));
  EXPECT_EQ(Record(d, wide.size() + 10).substr(wide.size()), std::string(10, '\0'))
      << "followed by zero bytes";
  // 220 is the fixed part of the wide record, so what remains is the driver's share.
  EXPECT_EQ(Host().Get<HostInteger>(d, "DriverExtra"), static_cast<int32_t>(wide.size() - 220));
  Drop(d);
  EXPECT_EQ(DeviceModeFromRecord(nullptr), nullptr);
}

// DocumentPropertiesA's record of the same printer becomes the record DocumentPropertiesW gives.
TEST_F(DeviceModeFactories, FromAnsiOfTheDriversAnsiRecordIsItsWideRecord) {
  auto wide = DriverDevMode<true>(L"PDF");
  auto ansi = DriverDevMode<false>(L"PDF");
  ASSERT_GE(ansi.size(), sizeof(DEVMODEA));
  HostObject d = DeviceModeFromAnsi(ansi.data(), ansi.size());
  ASSERT_NE(d, nullptr);
  // The size is that of the converted wide record, not the length of the ANSI input.
  EXPECT_EQ(Fields(d).size, static_cast<int32_t>(wide.size()));
  std::string record = Record(d, wide.size());
  std::string expected(wide.begin(), wide.end());
  // Wine's driver leaves stray bytes behind the names' terminators; the names are the texts.
  EXPECT_EQ(std::wstring(reinterpret_cast<const wchar_t*>(record.data())), L"PDF");
  // The wide form name starts at byte 102: 64 bytes of device name and 38 bytes of fields come
  // before it.
  EXPECT_EQ(std::wstring(reinterpret_cast<const wchar_t*>(record.data() + 102)),
            std::wstring(reinterpret_cast<const wchar_t*>(expected.data() + 102)));
  EXPECT_EQ(record.substr(64, 102 - 64), expected.substr(64, 102 - 64));
  // The form name's 64 bytes end at 166, and the rest must match exactly.
  EXPECT_EQ(record.substr(166), expected.substr(166)) << "the fields behind the form name and the driver data";
  Drop(d);
  EXPECT_EQ(DeviceModeFromAnsi(nullptr, 0), nullptr);
}

TEST_F(DeviceModeFactories, FromBytesCopiesExactlyTheGivenLength) {
  // The filler is nonzero, so copied bytes can be told from zeroed ones.
  std::vector<uint8_t> record(228, 0x5A);
  // Bytes 68 and 69 hold dmSize, 70 and 71 dmDriverExtra, low byte first: 220 + 8 announces a
  // record of 228 bytes.
  record[68] = 220;
  record[69] = 0;
  record[70] = 8;
  record[71] = 0;
  HostObject d = DeviceModeFromBytes(record.data(), 100);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(Fields(d).size, 100);
  // Reads the announced 228 bytes and ten more: 100 copied and 138 zero.
  std::string copy = Record(d, 238);
  EXPECT_EQ(copy.substr(0, 100), std::string(record.begin(), record.begin() + 100));
  EXPECT_EQ(copy.substr(100), std::string(138, '\0')) << "the rest of the record reads as zero";
  Drop(d);

  // A length beyond the record it announces is copied whole.
  record[70] = 0;
  // The record now announces 220 bytes, yet all 228 given ones are kept, again with ten zeros
  // behind them.
  HostObject longer = DeviceModeFromBytes(record.data(), 228);
  ASSERT_NE(longer, nullptr);
  EXPECT_EQ(Record(longer, 238), std::string(record.begin(), record.end()) + std::string(10, '\0'));
  Drop(longer);
  // The two lengths end at byte 72, so 71 is the longest input that is still refused.
  for (int32_t length : {-1, 0, 71}) EXPECT_EQ(DeviceModeFromBytes(record.data(), length), nullptr) << length;

  // A length that ends before the record's own lengths, of bytes that go on behind it: the
  // block still has room for the record they announce.
  record[70] = 8;
  // The third argument says how many bytes may be read. The lengths at 68 to 71 are found through
  // it although only 50 bytes are copied.
  HostObject cut = DeviceModeFromBytes(record.data(), 50, record.size());
  ASSERT_NE(cut, nullptr);
  EXPECT_EQ(Fields(cut).size, 50);
  EXPECT_EQ(Record(cut, 238), std::string(record.begin(), record.begin() + 50) + std::string(188, '\0'));
  Drop(cut);
  // With 71 readable bytes the announced length cannot be read in full, so nothing is made.
  EXPECT_EQ(DeviceModeFromBytes(record.data(), 50, 71), nullptr);
  EXPECT_EQ(DeviceModeFromBytes(nullptr, 228), nullptr);
}

TEST_F(DeviceModeFactories, AdoptedBlocksAreTheRecordAndDieWithTheObject) {
  void* block = AllocBlock(300);
  // Setting the low byte alone gives a Size of 220 because byte 69 of the new block is zero.
  static_cast<uint8_t*>(block)[68] = 220;
  HostObject d = DeviceModeAdoptBlock(block, 300);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(DeviceModePointer(d), block);
  EXPECT_EQ(Fields(d).owner, block);
  EXPECT_EQ(Fields(d).size, 300);
  EXPECT_EQ(Host().Get<HostInteger>(d, "Size"), 220);
  // One live block shows that the record was taken over and not copied.
  EXPECT_EQ(Host().LiveBlocks(), 1u);
  Drop(d);
  EXPECT_EQ(Host().LiveBlocks(), 0u) << "the destructor frees the block";

  // A record at an offset inside a larger block, as the spooler's printer record holds one.
  block = AllocBlock(400);
  uint8_t* record = static_cast<uint8_t*>(block) + 84;
  record[68] = 220;
  d = DeviceModeAdoptInBlock(record, block, 400);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(DeviceModePointer(d), record);
  EXPECT_EQ(Fields(d).owner, block);
  // The size is the whole block's 400 bytes, not the 316 that follow the record's start.
  EXPECT_EQ(Fields(d).size, 400);
  Drop(d);
  EXPECT_EQ(Host().LiveBlocks(), 0u);

  // Ownership passes with the call even when it fails; the test keeps no pointer with which to
  // free the block.
  EXPECT_EQ(DeviceModeAdoptInBlock(nullptr, AllocBlock(10), 10), nullptr);
  EXPECT_EQ(Host().LiveBlocks(), 0u) << "a null record frees the block";
  EXPECT_EQ(DeviceModeAdoptBlock(nullptr, 10), nullptr);
  EXPECT_EQ(DeviceModePointer(nullptr), nullptr);
}

TEST_F(DeviceModeFactories, WhenNoObjectCanBeMadeEveryBlockIsFreed) {
  Attach();  // a host that has not registered the class makes no instance of it
  std::vector<uint8_t> record(220, 0);
  // The record is valid, so the null results below come from the missing class and not from the
  // input.
  record[68] = 220;
  EXPECT_EQ(DeviceModeFromRecord(record.data()), nullptr);
  EXPECT_EQ(DeviceModeFromBytes(record.data(), 220), nullptr);
  EXPECT_EQ(DeviceModeAdoptBlock(AllocBlock(220), 220), nullptr);
  void* block = AllocBlock(300);
  // The block must be freed from its own start, not from the record 8 bytes into it.
  EXPECT_EQ(DeviceModeAdoptInBlock(static_cast<uint8_t*>(block) + 8, block, 300), nullptr);
  // 156 is the ANSI record's fixed size and fits in the low byte of dmSize at 36. The conversion's
  // wide block has to be freed as well.
  std::vector<uint8_t> ansi(156, 0);
  ansi[36] = 156;
  EXPECT_EQ(DeviceModeFromAnsi(ansi.data(), ansi.size()), nullptr);
  // A single count at the end covers all the factories called above.
  EXPECT_EQ(Host().LiveBlocks(), 0u);
}

TEST_F(DeviceModeFactories, ToAnsiOfNothingIsNull) {
  // No input gives null, not an empty block.
  EXPECT_EQ(DeviceModeToAnsi(nullptr, 0), nullptr);
}

}  // namespace
