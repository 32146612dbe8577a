// The spooler's two-call fetch, against Wine's real spooler and answers scripted in its place.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <windows.h>
#include <winspool.h>

#include <string>
#include <vector>

#include "printers/change_notification.h"
#include "printers/printer_handle.h"
#include "printers/spooler_fetch.h"
#include "support/spooler_test.h"

namespace {

using Spooler = SpoolerTest;

// A holder whose none is INVALID_HANDLE_VALUE: Wine refuses every change notification with it,
// a refusal with null is none too, and neither is ever closed.
TEST_F(Spooler, RefusedChangeNotificationsHoldNone) {
  PrinterHandle pdf = OpenPrinterHandle(L"PDF", false);
  ASSERT_TRUE(pdf);
  ASSERT_EQ(FindFirstPrinterChangeNotification(pdf.Get(), PRINTER_CHANGE_JOB, 0, nullptr), INVALID_HANDLE_VALUE);
  ChangeNotification refused = ChangeNotificationFor(pdf.Get(), PRINTER_CHANGE_JOB);
  EXPECT_FALSE(refused);
  EXPECT_EQ(refused.Get(), INVALID_HANDLE_VALUE);
  EXPECT_EQ(refused.Release(), INVALID_HANDLE_VALUE);
  ChangeNotification none;
  EXPECT_FALSE(none);
  EXPECT_EQ(none.Get(), INVALID_HANDLE_VALUE);
  none = std::move(refused);
  EXPECT_FALSE(none);
}

TEST_F(Spooler, FetchesAPrinterRecordWithSpareZeroBytes) {
  PrinterHandle pdf = OpenPrinterHandle(L"PDF", false);
  ASSERT_TRUE(pdf);
  SpoolerRecord record = FetchSpoolerRecord(
      [&](BYTE* buffer, DWORD size, DWORD* needed) {
        return GetPrinterW(pdf.Get(), 2, buffer, size, needed);
      },
      {.spare = 10});
  ASSERT_TRUE(record);
  auto* info = static_cast<PRINTER_INFO_2W*>(record.block.Get());
  EXPECT_STREQ(info->pPrinterName, L"PDF");
  ASSERT_NE(info->pDevMode, nullptr);
  auto* begin = static_cast<BYTE*>(record.block.Get());
  auto* devMode = reinterpret_cast<BYTE*>(info->pDevMode);
  EXPECT_GE(devMode, begin);
  EXPECT_LE(devMode + info->pDevMode->dmSize + info->pDevMode->dmDriverExtra, begin + record.size);
  EXPECT_EQ(GlobalSize(record.block.Get()), record.size + 10);
  for (DWORD i = record.size; i < record.size + 10; ++i) EXPECT_EQ(begin[i], 0) << i;
}

TEST_F(Spooler, ListsPrintersIntoABlockOfExactlyTheSize) {
  DWORD returned = 0;
  SpoolerRecord list = FetchSpoolerRecord([&](BYTE* buffer, DWORD size, DWORD* needed) {
    return EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, buffer, size, needed, &returned);
  });
  ASSERT_TRUE(list);
  EXPECT_EQ(GlobalSize(list.block.Get()), list.size);
  EXPECT_GE(returned, 2u);
}

TEST_F(Spooler, LevelTheSpoolerRefusesFailsAtTheSizeQuery) {
  PrinterHandle pdf = OpenPrinterHandle(L"PDF", false);
  SpoolerRecord record = FetchSpoolerRecord([&](BYTE* buffer, DWORD size, DWORD* needed) {
    return GetPrinterW(pdf.Get(), 3, buffer, size, needed);
  });
  EXPECT_EQ(record.failed, FetchStep::Size);
  EXPECT_EQ(record.error, DWORD{ERROR_INVALID_LEVEL});
  EXPECT_FALSE(record.block);
  EXPECT_EQ(Host().LiveBlocks(), 0u);
}

// Answers of a spooler call that Wine's spooler does not give on demand.
struct ScriptedCase {
  const char* name;
  BOOL sizeResult;
  DWORD sizeError;
  DWORD size;
  BOOL fetchResult;
  DWORD fetchError;
  bool strict;
  FetchStep failed;
  DWORD error;
};

class ScriptedFetch : public Spooler, public ::testing::WithParamInterface<ScriptedCase> {};

TEST_P(ScriptedFetch, StopsAtTheRightStep) {
  const ScriptedCase& c = GetParam();
  int calls = 0;
  SpoolerRecord record = FetchSpoolerRecord(
      [&](BYTE* buffer, DWORD, DWORD* needed) {
        ++calls;
        if (!buffer) {
          *needed = c.size;
          SetLastError(c.sizeError);
          return c.sizeResult;
        }
        SetLastError(c.fetchError);
        return c.fetchResult;
      },
      {.spare = 10, .strictSizeQuery = c.strict});
  EXPECT_EQ(record.failed, c.failed);
  EXPECT_EQ(record.error, c.error);
  EXPECT_EQ(static_cast<bool>(record.block), c.failed == FetchStep::Done);
  EXPECT_EQ(calls, c.failed == FetchStep::Done || c.failed == FetchStep::Record ? 2 : 1);
  record = SpoolerRecord();
  EXPECT_EQ(Host().LiveBlocks(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ScriptedFetch,
    ::testing::Values(
        ScriptedCase{"ShortBuffer", FALSE, ERROR_INSUFFICIENT_BUFFER, 100, TRUE, 0, true,
                     FetchStep::Done, 0},
        ScriptedCase{"NoSizeWithError", FALSE, ERROR_ACCESS_DENIED, 0, TRUE, 0, false,
                     FetchStep::Size, ERROR_ACCESS_DENIED},
        ScriptedCase{"OtherErrorWithSizeLenient", FALSE, ERROR_ACCESS_DENIED, 100, TRUE, 0, false,
                     FetchStep::Done, 0},
        ScriptedCase{"OtherErrorWithSizeStrict", FALSE, ERROR_ACCESS_DENIED, 100, TRUE, 0, true,
                     FetchStep::Size, ERROR_ACCESS_DENIED},
        ScriptedCase{"SizeTooBigForABlock", FALSE, ERROR_INSUFFICIENT_BUFFER, 0x80000000u, TRUE,
                     0, false, FetchStep::Memory, 0},
        ScriptedCase{"SecondCallFails", FALSE, ERROR_INSUFFICIENT_BUFFER, 100, FALSE,
                     ERROR_NOT_ENOUGH_MEMORY, false, FetchStep::Record, ERROR_NOT_ENOUGH_MEMORY}),
    [](const auto& info) { return std::string(info.param.name); });

// A printer or queue that grows between the calls: each answer of the spooler in turn.
struct SpoolerAnswer {
  BOOL result;
  DWORD needed;
  DWORD error;
};
struct GrowthCase {
  const char* name;
  std::vector<SpoolerAnswer> answers;  // the size query first
  FetchStep failed;
  DWORD size;  // the size of the last call with a buffer
};

class GrowingFetch : public Spooler, public ::testing::WithParamInterface<GrowthCase> {};

TEST_P(GrowingFetch, AsksAgainWithTheNewSizeABoundedNumberOfTimes) {
  const GrowthCase& c = GetParam();
  std::vector<DWORD> bufferSizes;
  SpoolerRecord record = FetchSpoolerRecord(
      [&](BYTE* buffer, DWORD size, DWORD* needed) {
        const SpoolerAnswer& a = c.answers.at(bufferSizes.size());
        bufferSizes.push_back(buffer ? size : 0);
        *needed = a.needed;
        if (a.result && buffer) buffer[size - 1] = 0x5A;
        SetLastError(a.error);
        return a.result;
      },
      {.spare = 10});
  EXPECT_EQ(record.failed, c.failed);
  EXPECT_EQ(bufferSizes.size(), c.answers.size());
  EXPECT_EQ(record.size, c.size);
  // Every call with a buffer was given the size the call before it asked for.
  for (size_t i = 1; i < bufferSizes.size(); ++i) EXPECT_EQ(bufferSizes[i], c.answers[i - 1].needed) << i;
  if (c.failed == FetchStep::Done) {
    ASSERT_TRUE(record.block);
    EXPECT_EQ(GlobalSize(record.block.Get()), c.size + 10);
    EXPECT_EQ(static_cast<BYTE*>(record.block.Get())[c.size - 1], 0x5A);
  } else {
    EXPECT_FALSE(record.block);
    EXPECT_EQ(record.error, c.answers.back().error);
  }
  record = SpoolerRecord();
  EXPECT_EQ(Host().LiveBlocks(), 0u);
}

constexpr SpoolerAnswer kShort(DWORD needed) { return {FALSE, needed, ERROR_INSUFFICIENT_BUFFER}; }
constexpr SpoolerAnswer kServed{TRUE, 0, 0};

INSTANTIATE_TEST_SUITE_P(
    Growth, GrowingFetch,
    ::testing::Values(
        GrowthCase{"GrowsOnce", {kShort(100), kShort(140), kServed}, FetchStep::Done, 140},
        GrowthCase{"GrowsUntilTheLastAttempt",
                   {kShort(100), kShort(140), kShort(180), kShort(220), kServed}, FetchStep::Done, 220},
        GrowthCase{"KeepsGrowing",
                   {kShort(100), kShort(140), kShort(180), kShort(220), kShort(260)}, FetchStep::Record, 220},
        // A short buffer that the spooler does not size larger: asking again would change nothing.
        GrowthCase{"ShortWithoutALargerSize", {kShort(100), kShort(100)}, FetchStep::Record, 100},
        GrowthCase{"OtherFailureAfterGrowth",
                   {kShort(100), kShort(140), {FALSE, 0, ERROR_INVALID_HANDLE}}, FetchStep::Record, 140}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Spooler, GrowthBeyondAnyBlockStopsAtMemoryWithNothingHeld) {
  int calls = 0;
  SpoolerRecord record = FetchSpoolerRecord([&](BYTE*, DWORD, DWORD* needed) {
    *needed = calls++ == 0 ? 100 : 0x80000000u;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  });
  EXPECT_EQ(record.failed, FetchStep::Memory);
  EXPECT_EQ(record.error, 0u);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(Host().LiveBlocks(), 0u);
}

}  // namespace
