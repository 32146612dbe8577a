// The printer handle holder, against Wine's real spooler.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <windows.h>
#include <winspool.h>

#include <optional>
#include <utility>

#include "printers/printer_handle.h"
#include "support/spooler_test.h"

namespace {

using ::testing::ElementsAre;

using Spooler = SpoolerTest;

TEST_F(Spooler, HolderClosesTheHandleItOpened) {
  {
    PrinterHandle pdf = OpenPrinterHandle(L"PDF", false);
    ASSERT_TRUE(pdf);
    EXPECT_EQ(Watch().OpenHandles(), 1u);
  }
  EXPECT_EQ(Watch().OpenHandles(), 0u);
  ASSERT_EQ(Watch().Opens().size(), 1u);
  EXPECT_EQ(Watch().Opens()[0].name, L"PDF");
}

TEST_F(Spooler, WatchReportsAHandleLeftOpen) {
  HANDLE raw = OpenPrinterHandle(L"PDF", false).Release();
  ASSERT_NE(raw, nullptr);
  EXPECT_EQ(Watch().Problems().size(), 1u);
  ClosePrinter(raw);
  EXPECT_TRUE(Watch().Problems().empty());
}

TEST_F(Spooler, HolderAsksForAdministrationOnlyWhenTold) {
  PrinterHandle user = OpenPrinterHandle(L"PDF", false);
  PrinterHandle admin = OpenPrinterHandle(L"PDF", true);
  ASSERT_TRUE(user);
  ASSERT_TRUE(admin);
  ASSERT_EQ(Watch().Opens().size(), 2u);
  EXPECT_EQ(Watch().Opens()[0].access, std::nullopt);
  EXPECT_EQ(Watch().Opens()[1].access, DWORD{PRINTER_ACCESS_ADMINISTER});
}

TEST_F(Spooler, FailedOpenLeavesTheSpoolersErrorAndNothingToClose) {
  PrinterHandle unknown = OpenPrinterHandle(L"No such printer ZRQ", false);
  EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_PRINTER_NAME});
  EXPECT_FALSE(unknown);
  unknown = PrinterHandle();
  EXPECT_TRUE(Watch().Closes().empty());
}

TEST_F(Spooler, ReleasedAndMovedHandlesAreClosedOnce) {
  PrinterHandle first = OpenPrinterHandle(L"PDF", false);
  PrinterHandle second = std::move(first);
  EXPECT_FALSE(first);
  HANDLE raw = second.Release();
  EXPECT_FALSE(second);
  EXPECT_EQ(Watch().OpenHandles(), 1u);
  PrinterHandle adopted(raw);
  adopted = OpenPrinterHandle(L"RawCap", false);
  EXPECT_THAT(Watch().Closes(), ElementsAre(raw));
}

}  // namespace
