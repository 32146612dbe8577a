// The status words of printers and jobs: pure code, run natively and under Wine.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "printers/status_words.h"

#ifdef _WIN32
#include <windows.h>
#include <winspool.h>
#endif

namespace {

struct Word {
  uint32_t bit;
  const char* word;
};

// Every PRINTER_STATUS_ bit of the Windows SDK and the word it must give.
constexpr Word kPrinterBits[] = {
    {0x1, "paused"},          {0x2, "error"},          {0x4, "pending deletion"}, {0x8, "paper jam"},
    {0x10, "paper out"},      {0x20, "manual feed"},   {0x40, "paper problem"},   {0x80, "offline"},
    {0x100, "I/O active"},    {0x200, "busy"},         {0x400, "printing"},       {0x800, "output bin full"},
    {0x1000, "not available"}, {0x2000, "waiting"},    {0x4000, "processing"},    {0x8000, "initializing"},
    {0x10000, "warming up"},  {0x20000, "toner low"},  {0x40000, "no toner"},     {0x80000, "page punt"},
    {0x100000, "user intervention"}, {0x200000, "out of memory"}, {0x400000, "door open"},
    {0x800000, "server unknown"}, {0x1000000, "power save"}, {0x2000000, "server offline"},
    {0x4000000, "driver update needed"},
};
constexpr Word kJobBits[] = {
    {0x1, "paused"},    {0x2, "error"},     {0x4, "deleting"},  {0x8, "spooling"},  {0x10, "printing"},
    {0x20, "offline"},  {0x40, "paper out"}, {0x80, "printed"}, {0x100, "deleted"},
    {0x200, "blocked by the device queue"}, {0x400, "user intervention"}, {0x800, "restarting"},
    {0x1000, "complete"}, {0x2000, "retained"}, {0x4000, "rendering locally"},
};

#ifdef _WIN32
static_assert(kPrinterBits[4].bit == PRINTER_STATUS_PAPER_OUT && kPrinterBits[7].bit == PRINTER_STATUS_OFFLINE &&
              kPrinterBits[20].bit == PRINTER_STATUS_USER_INTERVENTION && kPrinterBits[24].bit == PRINTER_STATUS_POWER_SAVE);
static_assert(kJobBits[6].bit == JOB_STATUS_PAPEROUT && kJobBits[9].bit == JOB_STATUS_BLOCKED_DEVQ &&
              kJobBits[12].bit == JOB_STATUS_COMPLETE);
#endif

TEST(StatusWords, EveryKnownBitHasItsWord) {
  for (const Word& w : kPrinterBits) EXPECT_EQ(PrinterStatusWords(w.bit).View(), w.word) << std::hex << w.bit;
  for (const Word& w : kJobBits) EXPECT_EQ(JobStatusWords(w.bit).View(), w.word) << std::hex << w.bit;
}

TEST(StatusWords, NoBitsAndCombinations) {
  struct Case {
    uint32_t bits;
    const char* printer;
    const char* job;
  };
  const Case cases[] = {
      {0, "ready", ""},
      {0x11, "paused, paper out", "paused, printing"},
      // Bit order, whatever order the table would suggest.
      {0x400080, "offline, door open", "printed, 0x400000"},
      {0x8000000, "0x8000000", "0x8000000"},
      {0x80000000, "0x80000000", "0x80000000"},
      {0x88000001, "paused, 0x8000000, 0x80000000", "paused, 0x8000000, 0x80000000"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PrinterStatusWords(c.bits).View(), c.printer) << std::hex << c.bits;
    EXPECT_EQ(JobStatusWords(c.bits).View(), c.job) << std::hex << c.bits;
  }
}

TEST(StatusWords, AllBitsSetGiveEveryWordOnceAndTheRestInHex) {
  std::string printer, job;
  for (const Word& w : kPrinterBits) printer += std::string(printer.empty() ? "" : ", ") + w.word;
  for (const Word& w : kJobBits) job += std::string(job.empty() ? "" : ", ") + w.word;
  EXPECT_EQ(PrinterStatusWords(0xFFFFFFFF).View(), printer + ", 0x8000000, 0x10000000, 0x20000000, 0x40000000, 0x80000000");
  EXPECT_EQ(JobStatusWords(0x7FFF).View(), job);
  EXPECT_EQ(JobStatusWords(0x8000).View(), "0x8000");
}

TEST(StatusWords, OfflinePausedAndAttention) {
  EXPECT_FALSE(StatusShowsOffline(0, 0));
  EXPECT_TRUE(StatusShowsOffline(0x80, 0));
  EXPECT_TRUE(StatusShowsOffline(0, 0x400));  // PRINTER_ATTRIBUTE_WORK_OFFLINE
  EXPECT_FALSE(StatusShowsOffline(0xFFFFFF7F, 0xFFFFFBFF));
  EXPECT_TRUE(StatusShowsPaused(0x1));
  EXPECT_FALSE(StatusShowsPaused(0xFFFFFFFE));
  uint32_t attention = 0;
  for (const char* word : {"paper out", "paper jam", "paper problem", "no toner", "door open", "output bin full",
                           "user intervention", "error"})
    for (const Word& w : kPrinterBits)
      if (std::string(w.word) == word) attention |= w.bit;
  for (int shift = 0; shift < 32; ++shift) {
    const uint32_t bit = uint32_t{1} << shift;
    EXPECT_EQ(StatusNeedsAttention(bit), (attention & bit) != 0) << std::hex << bit;
  }
}

TEST(StatusWords, AJobIsFinishedWhenPrintedFailedOrDeleted) {
  for (int shift = 0; shift < 32; ++shift) {
    const uint32_t bit = uint32_t{1} << shift;
    const bool finished = bit == 0x80 || bit == 0x2 || bit == 0x100;
    EXPECT_EQ(JobStatusIsFinal(bit), finished) << std::hex << bit;
  }
  EXPECT_FALSE(JobStatusIsFinal(0));
}

}  // namespace
