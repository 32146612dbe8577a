// A printer that grows between the two calls of a fetch, for real: another process lengthens
// its comment with SetPrinterW at level 2 right after the plug-in's size query. Wine then fails
// EnumPrintersW and GetPrinterW with ERROR_INSUFFICIENT_BUFFER and the larger size, and the
// plug-in must ask again. A patched import only times the other process; the spooler's
// answers are Wine's own.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <windows.h>
#include <winspool.h>

#include <string>
#include <vector>

#include "support/printer_fixture.h"
#include "support/members.h"

namespace {

constexpr wchar_t kQueue[] = L"RawCap";

// Runs the comment setter next to this program and waits for it; true when it set the comment.
bool SetCommentFromAnotherProcess(const std::wstring& comment) {
  std::wstring line = L"set-printer-comment.exe " + std::wstring(kQueue) + L" \"" + comment + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
    return false;
  WaitForSingleObject(process.hProcess, 30000);
  DWORD status = 1;
  GetExitCodeProcess(process.hProcess, &status);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return status == 0;
}

std::wstring CommentNow() {
  HANDLE printer = nullptr;
  if (!OpenPrinterW(const_cast<wchar_t*>(kQueue), &printer, nullptr)) return L"";
  DWORD needed = 0;
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  std::vector<BYTE> record(needed);
  std::wstring comment;
  if (needed && GetPrinterW(printer, 2, record.data(), needed, &needed)) {
    const wchar_t* c = reinterpret_cast<PRINTER_INFO_2W*>(record.data())->pComment;
    comment = c ? c : L"";
  }
  ClosePrinter(printer);
  return comment;
}

// Each call the plug-in made, with Wine's answer.
struct SeenCall {
  bool buffer;
  BOOL result;
  DWORD error;
  DWORD needed;
};
struct Growth {
  std::wstring comment;  // set by the other process after the first size query
  bool grown = false;
  std::vector<SeenCall> calls;
  ImportPatch* patch = nullptr;
};
Growth* growth = nullptr;

void AfterCall(bool buffer, BOOL result, DWORD needed) {
  const DWORD error = result ? 0 : GetLastError();
  growth->calls.push_back({buffer, result, error, needed});
  if (!buffer && !growth->grown) {
    growth->grown = true;
    EXPECT_TRUE(SetCommentFromAnotherProcess(growth->comment));
  }
  SetLastError(error);
}

BOOL WINAPI EnumPrintersTimed(DWORD flags, LPWSTR name, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed,
                              LPDWORD returned) {
  BOOL result = growth->patch->OriginalAs<decltype(&EnumPrintersW)>()(flags, name, level, buffer, size, needed, returned);
  AfterCall(buffer != nullptr, result, *needed);
  return result;
}
BOOL WINAPI GetPrinterTimed(HANDLE printer, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed) {
  BOOL result = growth->patch->OriginalAs<decltype(&GetPrinterW)>()(printer, level, buffer, size, needed);
  AfterCall(buffer != nullptr, result, *needed);
  return result;
}

class GrowingPrinter : public PrinterTest {
 protected:
  void SetUp() override {
    PrinterTest::SetUp();
    original_ = CommentNow();
    growth_.comment = L"zrq comment grown by another process " + std::to_wstring(GetCurrentProcessId()) +
                      std::wstring(200, L'+');
    growth = &growth_;
  }
  void TearDown() override {
    growth = nullptr;
    EXPECT_TRUE(SetCommentFromAnotherProcess(original_));
    EXPECT_EQ(CommentNow(), original_);
    PrinterTest::TearDown();
  }
  void Time(const char* function, void* timed) {
    growth_.patch = &Host().PatchImport("winspool.drv", function, timed);
    ASSERT_TRUE(growth_.patch->Active());
  }
  // The size query, Wine's refusal of the old size with a larger one, and the fetch that fits.
  void ExpectAskedAgain() {
    ASSERT_EQ(growth_.calls.size(), 3u);
    EXPECT_FALSE(growth_.calls[0].buffer);
    EXPECT_TRUE(growth_.calls[1].buffer);
    EXPECT_FALSE(growth_.calls[1].result);
    EXPECT_EQ(growth_.calls[1].error, DWORD{ERROR_INSUFFICIENT_BUFFER});
    EXPECT_GT(growth_.calls[1].needed, growth_.calls[0].needed);
    EXPECT_TRUE(growth_.calls[2].result);
  }

  std::wstring original_;
  Growth growth_;
};

TEST_F(GrowingPrinter, ListingAsksAgainAndShowsTheNewComment) {
  Time("EnumPrintersW", reinterpret_cast<void*>(&EnumPrintersTimed));
  HostArray list = Host().CallShared<HostArray>("WindowsPrinterInfoZRQ", member::printer_info::LocalPrinters);
  ExpectAskedAgain();
  int found = 0;
  for (HostObject info : Host().Values().LiveArray(list, "test")->items)
    if (StringProperty(info, "PrinterName") == "RawCap") {
      ++found;
      EXPECT_EQ(StringProperty(info, "Comment"), Utf8(growth_.comment.c_str()));
    }
  EXPECT_EQ(found, 1);
  Host().Drop(list);
}

TEST_F(GrowingPrinter, OpenPrinterRecordAsksAgain) {
  HostObject printer = NewPrinter("RawCap");
  ASSERT_NE(printer, nullptr);
  Time("GetPrinterW", reinterpret_cast<void*>(&GetPrinterTimed));
  EXPECT_EQ(TakeText(Host().Call<HostString>(printer, member::printer::StatusText)), "ready");
  EXPECT_EQ(Lasterror(printer), 0);
  ExpectAskedAgain();
  // The settings read through the same fetch, now that the printer holds still.
  growth_.calls.clear();
  HostObject settings = Host().Call<HostObject>(printer, member::printer::GetPrinterSettings);
  EXPECT_NE(settings, nullptr);
  EXPECT_EQ(growth_.calls.size(), 2u);
  Host().Drop(settings);
  Host().Drop(printer);
}

}  // namespace
