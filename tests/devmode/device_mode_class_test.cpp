// WindowsDeviceModeZRQ from a host program: its table, properties, names and raw data.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <windows.h>

#include <cstddef>
#include <string>
#include <vector>

#include "host_encodings.h"
#include "support/device_mode_test.h"
#include "support/devmode_sdk_fields.h"

using ::testing::ElementsAreArray;
using ::testing::EndsWith;
using ::testing::IsEmpty;

namespace {

// Drives the device mode class as a host program would, through property reads and writes and
// method calls made by way of Host(), and checks the outcome against the bytes of the DEVMODEW
// record behind the object. Expected records are built by hand at fixed offsets, in the wide form
// of 220 bytes or the ANSI form of 156, with driver data behind either. Raised() hands over the
// pending exception and clears it, so it has to be asked right after the access it belongs to.
// Objects, blocks and strings a test obtains are dropped by that test.
class DeviceMode : public DeviceModeProgram {};

TEST_F(DeviceMode, RegistersItsWholeTableWithoutAFinding) {
  const HostClassImpl* cls = Host().Classes().Find(kDeviceMode);
  ASSERT_NE(cls, nullptr);
  std::vector<std::string> properties;
  for (const auto& p : cls->members.properties) properties.push_back(p.name + " as " + p.type);
  std::vector<std::string> expected = {"Data as Integer", "DeviceName as String", "FormName as String"};
  // The comparison below is ordered, so the class has to register its integer properties in the
  // order of kSdkFields, behind the three listed here.
  for (const auto& p : kSdkFields) expected.push_back(std::string(p.name) + " as Integer");
  EXPECT_THAT(properties, ElementsAreArray(expected));
  EXPECT_TRUE(IsStandardAccessor(cls->members.properties[0].getter));
  EXPECT_EQ(cls->members.properties[0].setter, nullptr) << "Data is read-only";

  std::vector<std::string> methods, shared;
  for (const auto& m : cls->members.methods) methods.push_back(m.declaration);
  for (const auto& m : cls->members.sharedMethods) shared.push_back(m.declaration);
  EXPECT_THAT(methods, ElementsAreArray({"Constructor", kRawData, kSetupString, kSetupStringLong,
                                         kApplyToSetupString}));
  EXPECT_THAT(shared, ElementsAreArray({kFromRawDataBlock, kFromRawDataString, kFromSetupString}));
  EXPECT_NE(cls->destructor, nullptr);

  // A fatal check, because front() and back() below need a list that is not empty.
  ASSERT_EQ(cls->members.constants.size(), 206u);
  EXPECT_EQ(cls->members.constants.front().name, "DM_ORIENTATION");
  EXPECT_EQ(Host().Constant(kDeviceMode, "DM_ORIENTATION"), "&h00000001");
  EXPECT_EQ(Host().Constant(kDeviceMode, "DMPAPER_10x14"), "16");
  EXPECT_EQ(Host().Constant(kDeviceMode, "DMPAPER_10x11"), "45");
  EXPECT_EQ(Host().Constant(kDeviceMode, "DMRES_HIGH"), "-4");
  EXPECT_EQ(cls->members.constants.back().name, "DMDITHER_USER");
  EXPECT_THAT(Host().DebugLines(), IsEmpty());
}

TEST_F(DeviceMode, ANewObjectHoldsAnEmptyRecord) {
  HostObject d = NewDeviceMode();
  EXPECT_NE(Host().Get<HostInteger>(d, "Data"), 0);
  for (const auto& p : kSdkFields)
    EXPECT_EQ(Host().Get<HostInteger>(d, p.name), std::string(p.name) == "Size" ? 220 : 0) << p.name;
  EXPECT_EQ(Name(d, "DeviceName"), "");
  EXPECT_EQ(Name(d, "FormName"), "");
  std::string expected(220, '\0');
  // 220 is 0xDC and fits into the low byte of the two-byte dmSize at offset 68, so the byte at 69
  // stays zero like the rest.
  expected[68] = static_cast<char>(220);
  EXPECT_EQ(RawData(d), expected);
  EXPECT_EQ(Raised(), "");
  Host().Drop(d);
}

// Each setter writes its own field with its width, reads back with its signedness, and
// leaves every other byte of the record, Fields among them, as it was.
TEST_F(DeviceMode, EveryIntegerPropertyIsItsOwnFieldOfTheRecord) {
  for (const auto& p : kSdkFields) {
    SCOPED_TRACE(p.name);
    // A fresh object for each field keeps the values written for one field out of the comparison
    // for the next.
    HostObject d = NewDeviceMode();
    std::string before = RecordAt(d);
    // The low half, 0xF00D, has its top bit set, so a two-byte field shows both truncation and
    // sign: it reads back as -4083 when signed and as 61453 when unsigned.
    Host().Set<HostInteger>(d, p.name, 0x1234F00D);
    std::string after = RecordAt(d);
    std::string expected = before;
    WriteLE(expected, p.offset, p.bytes, 0x1234F00D);
    // String equality covers the length too, so the record must keep its size even when the field
    // written is Size or DriverExtra.
    EXPECT_EQ(after, expected);
    int32_t stored = p.bytes == 4 ? 0x1234F00D : p.isSigned ? static_cast<int16_t>(0xF00D) : 0xF00D;
    EXPECT_EQ(Host().Get<HostInteger>(d, p.name), stored);
    // Setting a value does not mark it as valid in Fields; a host program has to set that bit
    // itself. Fields is left out here because it holds the value just written.
    if (std::string(p.name) != "Fields") {
      EXPECT_EQ(Host().Get<HostInteger>(d, "Fields"), 0);
    }

    Host().Set<HostInteger>(d, p.name, 65535);
    EXPECT_EQ(Host().Get<HostInteger>(d, p.name), p.bytes == 2 && p.isSigned ? -1 : 65535);
    // A two-byte unsigned field keeps 0xFFFE and gives 65534. Four-byte fields give -2 whatever
    // their signedness in the table, since they are read as signed 32-bit values.
    Host().Set<HostInteger>(d, p.name, -2);
    EXPECT_EQ(Host().Get<HostInteger>(d, p.name), p.bytes == 4 || p.isSigned ? -2 : 65534);
    EXPECT_EQ(Raised(), "");
    Host().Drop(d);
  }
}

// Windows Latin 1 has the euro sign at 0x80, where ISO Latin 1 has a control character. A name
// tagged with the host's number for it (as the host defines it), or of unknown encoding (read
// as Windows Latin 1), reaches the record as U+20AC and comes back as its UTF-8 bytes.
TEST_F(DeviceMode, WindowsLatin1NamesRoundTripWithTheEuroSign) {
  for (uint32_t encoding : {host_encoding::kWindowsLatin1, host_encoding::kUnknown}) {
    SCOPED_TRACE(encoding);
    HostObject d = NewDeviceMode();
    HostString name = Text("Euro \x80 printer", encoding);
    Host().Set<HostString>(d, "DeviceName", name);
    // Dropped before the name is read back, so the record must hold its own copy of the text.
    Host().Drop(name);
    EXPECT_EQ(Raised(), "");
    const std::string record = RecordAt(d);
    // Stops here when there are no bytes, because the next line reads them as a DEVMODEW. The name
    // has 14 units, so a zero unit ends it well inside the field of 32.
    ASSERT_FALSE(record.empty());
    EXPECT_EQ(std::wstring(reinterpret_cast<const DEVMODEW*>(record.data())->dmDeviceName), L"Euro \u20AC printer");
    EXPECT_EQ(Name(d, "DeviceName"), "Euro \xE2\x82\xAC printer");
    Host().Drop(d);
  }
}

TEST_F(DeviceMode, WithoutARecordEveryAccessorRaisesDataIsNil) {
  HostObject d = NewWithoutRecord();
  EXPECT_EQ(Host().Get<HostInteger>(d, "Data"), 0);
  EXPECT_EQ(Raised(), "") << "Data is a plain field";
  for (const auto& p : kSdkFields) {
    EXPECT_EQ(Host().Get<HostInteger>(d, p.name), 0) << p.name;
    EXPECT_EQ(Raised(), "NilObjectException: data is nil") << p.name;
    // Setters raise as well; a write without a record must not pass silently.
    Host().Set<HostInteger>(d, p.name, 1);
    EXPECT_EQ(Raised(), "NilObjectException: data is nil") << p.name;
  }
  for (const char* name : {"DeviceName", "FormName"}) {
    EXPECT_EQ(Host().Get<HostString>(d, name), nullptr) << name;
    EXPECT_EQ(Raised(), "NilObjectException: data is nil") << name;
    SetName(d, name, "PDF");
    EXPECT_EQ(Raised(), "NilObjectException: data is nil") << name;
  }
  // Unlike the properties, the raw data method answers nil in both forms and raises nothing.
  EXPECT_EQ(RawData(d), std::nullopt);
  EXPECT_EQ(RawData(d, false), std::nullopt);
  EXPECT_EQ(Raised(), "");
  Host().Drop(d);
}

TEST_F(DeviceMode, ConstructorWithoutMemoryRaisesAndLeavesNoRecord) {
  Host().LimitAllocations(0);
  HostObject d = NewDeviceMode();
  // The limit is lifted at once so that only the construction runs under it. The object itself
  // still comes back, with Data zero, and then behaves like one without a record.
  Host().LimitAllocations(std::nullopt);
  EXPECT_EQ(Raised(), "OutOfMemoryException: Failed to allocate 220 bytes of memory for device mode.");
  EXPECT_EQ(Host().Get<HostInteger>(d, "Data"), 0);
  EXPECT_EQ(Host().Get<HostInteger>(d, "Size"), 0);
  EXPECT_EQ(Raised(), "NilObjectException: data is nil");
  Host().Drop(d);
}

TEST_F(DeviceMode, NamesKeep31UnitsAndEmptyClears) {
  HostObject d = NewDeviceMode();
  const size_t offsets[] = {offsetof(DEVMODEW, dmDeviceName), offsetof(DEVMODEW, dmFormName)};
  const char* names[] = {"DeviceName", "FormName"};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(names[i]);
    std::string forty = "0123456789abcdefghijABCDEFGHIJ!@#$%^&*()";
    SetName(d, names[i], forty);
    // The field has 32 units, 64 bytes. A setter stores at most 31 of them, so of these forty
    // characters the last nine are lost and bytes 62 and 63 remain as the terminator.
    EXPECT_EQ(Name(d, names[i]), forty.substr(0, 31));
    std::string field = RecordAt(d).substr(offsets[i], 64);
    EXPECT_EQ(field.substr(62), std::string(2, '\0')) << "the last unit stays zero";

    // The literals are split because a "c" right after \xBC would be taken as another hex digit.
    // The name has 9 units, 18 bytes, which leaves 46 bytes of the field that must be zero again
    // after the longer name before it.
    SetName(d, names[i], "Dr\xC3\xBC" "cker \xE2\x82\xAC");  // "Drücker €"
    EXPECT_EQ(Name(d, names[i]), "Dr\xC3\xBC" "cker \xE2\x82\xAC");
    field = RecordAt(d).substr(offsets[i], 64);
    EXPECT_EQ(field.substr(0, 4), std::string("D\0r\0", 4));
    EXPECT_EQ(field.substr(18), std::string(46, '\0')) << "a shorter name clears the rest";

    SetName(d, names[i], "");
    // Read with Get rather than Name, because Name turns nil into an empty string and would hide
    // the difference.
    EXPECT_EQ(Host().Get<HostString>(d, names[i]), nullptr) << "an empty name reads as nil";
    EXPECT_EQ(RecordAt(d).substr(offsets[i], 64), std::string(64, '\0'));
  }
  EXPECT_EQ(Raised(), "");
  Host().Drop(d);
}

// A record from outside may fill a name field without a terminator.
TEST_F(DeviceMode, AFullNameFieldIsNotReadPastItsEnd) {
  std::string record(220, '\0');
  WriteLE(record, 68, 2, 220);
  // Fills all 32 units of both names without a zero: units 0 to 25 are the alphabet and 26 to 31
  // are its first six letters again. A lost, shifted or additional unit therefore shows in the
  // text.
  for (size_t unit = 0; unit < 32; ++unit) {
    WriteLE(record, 2 * unit, 2, 'A' + unit % 26);
    WriteLE(record, 102 + 2 * unit, 2, 'a' + unit % 26);
  }
  WriteLE(record, 64, 2, 'X');   // dmSpecVersion, right behind the device name
  WriteLE(record, 166, 2, 'Y');  // dmLogPixels, right behind the form name
  HostObject block = Block(record);
  // The record has to come in as raw data, since the name setters keep the last unit zero and
  // could not produce a full field.
  HostObject d = Host().CallShared<HostObject>(kDeviceMode, kFromRawDataBlock, block, HostBoolean{1});
  Host().Drop(block);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(Name(d, "DeviceName"), "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEF");
  EXPECT_EQ(Name(d, "FormName"), "abcdefghijklmnopqrstuvwxyzabcdef");
  // The ANSI form and the setup string's device name line carry all 32 characters, no more.
  auto ansi = RawData(d, false);
  ASSERT_TRUE(ansi);
  // In the ANSI form the name takes bytes 0 to 31 and dmSpecVersion follows at 32, so the X stands
  // directly behind the last letter with no terminator between.
  EXPECT_EQ(ansi->substr(0, 34), "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEF" + std::string("X\0", 2));
  auto setup = TakeString(Host().Call<HostString>(d, kSetupString, int32_t{2500}));
  ASSERT_TRUE(setup);
  EXPECT_THAT(*setup, EndsWith("\r\nDeviceName=ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEF\r\n"));
  Host().Drop(d);
}

TEST_F(DeviceMode, RawDataInBothForms) {
  HostObject d = NewDeviceMode();
  auto wide = RawData(d, true);
  ASSERT_TRUE(wide);
  EXPECT_EQ(wide->size(), 220u);
  EXPECT_EQ(ReadLE(*wide, 68, 2), 220u);
  // Each of the two names shrinks from 64 bytes to 32, so the record goes from 220 bytes to 156.
  // dmSize moves from offset 68 to 36, behind the shorter device name, and must state the new
  // size.
  auto ansi = RawData(d, false);
  ASSERT_TRUE(ansi);
  EXPECT_EQ(ansi->size(), 156u);
  EXPECT_EQ(ReadLE(*ansi, 36, 2), 156u);
  EXPECT_EQ(ansi->substr(0, 32), std::string(32, '\0'));
  std::string expected(156, '\0');
  expected[36] = static_cast<char>(156);
  EXPECT_EQ(*ansi, expected);
  Host().Drop(d);
}

// A record with driver data and every kind of field set, as a host program would carry one.
std::string FilledRecord() {
  // 220 bytes of record and 8 of driver data. dmSize and dmDriverExtra below have to add up to
  // this length, because the raw data is measured by them.
  std::string record(228, '\0');
  const char device[] = "PDF Writer";
  const char form[] = "A4";
  // Only the low byte of each unit is written; the high bytes and the terminator are the zeros the
  // string was filled with.
  for (size_t i = 0; device[i]; ++i) record[2 * i] = device[i];
  for (size_t i = 0; form[i]; ++i) record[102 + 2 * i] = form[i];
  WriteLE(record, 64, 2, 0x0401);   // dmSpecVersion
  WriteLE(record, 66, 2, 7);        // dmDriverVersion
  WriteLE(record, 68, 2, 220);      // dmSize
  WriteLE(record, 70, 2, 8);        // dmDriverExtra
  WriteLE(record, 72, 4, 0x0001A303);  // dmFields
  WriteLE(record, 76, 2, 2);        // dmOrientation
  WriteLE(record, 78, 2, 9);        // dmPaperSize
  WriteLE(record, 86, 2, 3);        // dmCopies
  // 0xFFFC is -4 in a signed 16-bit field, which is how PrintQuality reads it back.
  WriteLE(record, 90, 2, 0xFFFC);   // dmPrintQuality
  WriteLE(record, 96, 2, 600);      // dmYResolution
  WriteLE(record, 166, 2, 300);     // dmLogPixels
  WriteLE(record, 168, 4, 32);      // dmBitsPerPel
  WriteLE(record, 180, 4, 1);       // dmNup
  WriteLE(record, 200, 4, 0x100);   // dmDitherType
  WriteLE(record, 216, 4, 77);      // dmPanningHeight
  for (size_t i = 0; i < 8; ++i) record[220 + i] = static_cast<char>(0xF0 + i);
  return record;
}

TEST_F(DeviceMode, RawDataComesBackThroughBothOverloadsOfFromRawData) {
  const std::string record = FilledRecord();
  HostObject block = Block(record);
  HostObject d = Host().CallShared<HostObject>(kDeviceMode, kFromRawDataBlock, block, HostBoolean{1});
  Host().Drop(block);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(RawData(d), record);
  EXPECT_EQ(Name(d, "DeviceName"), "PDF Writer");
  EXPECT_EQ(Host().Get<HostInteger>(d, "PrintQuality"), -4);

  auto ansi = RawData(d, false);
  ASSERT_TRUE(ansi);
  // 156 bytes of ANSI record and the same 8 bytes of driver data, which are copied without
  // conversion.
  ASSERT_EQ(ansi->size(), 164u);
  EXPECT_EQ(ansi->substr(0, 11), std::string("PDF Writer\0", 11));
  EXPECT_EQ(ansi->substr(156), record.substr(220)) << "the driver data follows the ANSI record";

  for (const char* overload : {kFromRawDataBlock, kFromRawDataString}) {
    SCOPED_TRACE(overload);
    for (bool unicode : {true, false}) {
      const std::string& bytes = unicode ? record : *ansi;
      // Compares addresses, not text, so the list above must hold these very constants.
      bool isBlock = overload == kFromRawDataBlock;
      void* data = isBlock ? static_cast<void*>(Block(bytes)) : static_cast<void*>(Text(bytes));
      HostObject copy = isBlock ? Host().CallShared<HostObject>(kDeviceMode, overload,
                                                                static_cast<HostObject>(data),
                                                                HostBoolean{unicode})
                                : Host().CallShared<HostObject>(kDeviceMode, overload,
                                                                static_cast<HostString>(data),
                                                                HostBoolean{unicode});
      // The source is dropped before the copy is read, so the new object may not refer to the
      // block or string it was made from. Both forms must give the same wide record, with dmSize
      // back at 220.
      Host().Drop(data);
      ASSERT_NE(copy, nullptr) << unicode;
      EXPECT_EQ(RawData(copy), record) << unicode;
      Host().Drop(copy);
    }
  }
  EXPECT_EQ(Raised(), "");
  Host().Drop(d);
}

TEST_F(DeviceMode, RecordWhoseSizeIsZeroHasNoRawData) {
  HostObject d = NewDeviceMode();
  // The wide form takes its length from dmSize plus dmDriverExtra, here 0 + 0, so there is nothing
  // to return.
  Host().Set<HostInteger>(d, "Size", 0);
  EXPECT_EQ(RawData(d, true), std::nullopt);
  auto ansi = RawData(d, false);
  ASSERT_TRUE(ansi) << "the ANSI form has a size of its own";
  EXPECT_EQ(ansi->size(), 156u);
  EXPECT_EQ(Raised(), "");
  Host().Drop(d);
}

// A program may announce more bytes than its object holds: nothing past the block is read.
TEST_F(DeviceMode, RawDataReadsNoFurtherThanTheRecordsBlock) {
  HostObject d = NewDeviceMode();
  // The setter changes the field only and does not enlarge the block. The record now announces 220
  // + 65535 bytes while 220 exist, and the wide form is cut to those.
  Host().Set<HostInteger>(d, "DriverExtra", 65535);
  EXPECT_EQ(RawData(d, true)->size(), 220u);
  auto ansi = RawData(d, false);
  ASSERT_TRUE(ansi);
  // The ANSI form keeps the announced length instead, and zeros stand in for the driver data that
  // does not exist.
  EXPECT_EQ(ansi->size(), 156u + 65535u);
  EXPECT_EQ(ansi->substr(156), std::string(65535, '\0'));
  Host().Drop(d);
}

// length counts bytes in the form handed over, but expectedSize and zeroFrom count in the wide
// record. An ANSI piece of 40 bytes, 32 of name and 8 of versions and lengths, thus fills the wide
// record up to 64 + 8 = 72.
struct ShortData {
  const char* what;
  bool unicode;
  size_t length;        // bytes of the filled record handed over
  size_t expectedSize;  // of the new object's RawData(true); 0: nil
  size_t zeroFrom;      // the new record holds the filled one's bytes up to here, then zeros
};

// Data that ends before the record it announces gives the bytes that are there; data that
// cannot even say how long it is gives nil.
TEST_F(DeviceMode, FromRawDataOfShortDataReadsOnlyWhatIsThere) {
  const std::string record = FilledRecord();
  HostObject block = Block(record);
  HostObject full = Host().CallShared<HostObject>(kDeviceMode, kFromRawDataBlock, block, HostBoolean{1});
  Host().Drop(block);
  const std::string ansi = RawData(full, false).value_or("");
  Host().Drop(full);
  ASSERT_EQ(ansi.size(), 164u);
  // dmDriverExtra ends at byte 72 in the wide form and at 40 in the ANSI form. One byte less gives
  // nil; from there on the new record has its full announced size of 220 + 8 = 228.
  const ShortData cases[] = {
      {"wide, nothing", true, 0, 0, 0},
      {"wide, without dmDriverExtra", true, 71, 0, 0},
      {"wide, the lengths only", true, 72, 228, 72},
      {"wide, half the record", true, 110, 228, 110},
      {"wide, without the driver data", true, 220, 228, 220},
      {"ANSI, without dmDriverExtra", false, 39, 0, 0},
      {"ANSI, the name, versions and lengths", false, 40, 228, 72},
      {"ANSI, without the driver data", false, 156, 228, 220},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string& source = c.unicode ? record : ansi;
    // A length of zero hands over a nil block, not an empty one.
    HostObject data = c.length ? Block(source.substr(0, c.length)) : nullptr;
    HostObject d = Host().CallShared<HostObject>(kDeviceMode, kFromRawDataBlock, data, HostBoolean{c.unicode});
    Host().Drop(data);
    if (!c.expectedSize) {
      EXPECT_EQ(d, nullptr);
      // The check above lets the test go on when it fails, so an object that should not exist is
      // still dropped.
      Host().Drop(d);
      continue;
    }
    ASSERT_NE(d, nullptr);
    auto bytes = RawData(d);
    Host().Drop(d);
    std::string expected = record.substr(0, c.zeroFrom) + std::string(228 - c.zeroFrom, '\0');
    if (c.zeroFrom == 72) WriteLE(expected, 70, 2, 8);
    EXPECT_EQ(bytes, expected);
  }
  HostObject none = Host().CallShared<HostObject>(kDeviceMode, kFromRawDataString, HostString{nullptr}, HostBoolean{1});
  EXPECT_EQ(none, nullptr);
  // Raised() was not asked since the loop began, so this covers every short case as well as the
  // nil string: data that is too short is answered with nil or zeros, not with an exception.
  EXPECT_EQ(Raised(), "");
}

}  // namespace
