// DeletePrinter against Wine's spooler, which succeeds and hides the printer from the rest of
// the process: a program of its own, so that no other test loses the queue.
#include <gtest/gtest.h>

#include <windows.h>
#include <winspool.h>

#include <cstdint>

#include "support/printer_test.h"

namespace {

class PrinterDeletion : public PrinterTest {};

TEST_F(PrinterDeletion, DeleteOfAClosedHandleFailsAndTheStatusFollowsEachCall) {
  HostObject printer = NewPrinter("RawCap");
  HANDLE real = HandleOf(printer);
  SetHandle(printer, nullptr);
  EXPECT_FALSE(Host().Call<HostBoolean>(printer, "DeletePrinter as boolean"));
  EXPECT_EQ(Lasterror(printer), ERROR_INVALID_HANDLE);
  EXPECT_EQ(LasterrorMessage(printer), SystemText(ERROR_INVALID_HANDLE));
  SetHandle(printer, real);
  // Wine hides the printer from this process only.
  EXPECT_TRUE(Host().Call<HostBoolean>(printer, "DeletePrinter as boolean"));
  EXPECT_EQ(Lasterror(printer), 0);
  EXPECT_EQ(LasterrorMessage(printer), std::nullopt);
  Host().Drop(printer);
}

}  // namespace
