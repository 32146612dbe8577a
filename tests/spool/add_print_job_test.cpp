// WindowsAddPrintJobZRQ against Wine's real spooler and the CUPS queues behind it: RawCap keeps
// the bytes of each job, PDF turns PostScript into a PDF.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <windows.h>
#include <winspool.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "support/printer_fixture.h"
#include "support/spool_output.h"
#include "support/members.h"

using ::testing::Values;

namespace {

constexpr char kClass[] = "WindowsAddPrintJobZRQ";
constexpr auto& kOpen = member::raw_job::OpenPrinter;
constexpr auto& kStartDoc = member::raw_job::StartDocPrinter;
constexpr auto& kStartDocToPath = member::raw_job::StartDocPrinterToPath;
constexpr auto& kStartDocToFile = member::raw_job::StartDocPrinterToFile;
constexpr auto& kWritePrinter = member::raw_job::WritePrinter;
constexpr auto& kWriteJob = member::raw_job::WriteJob;

// Every byte value, with CR, LF, CR LF and runs of zeros and 0xFF between a unique marker.
std::string BinaryPayload(const std::string& marker, size_t randomBytes = 0) {
  std::string bytes = marker + "\r\n";
  for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
  bytes += std::string(16, '\0') + "\r\r\n\n" + std::string(16, '\xFF');
  std::mt19937 random(12345);
  for (size_t i = 0; i < randomBytes; ++i) bytes += static_cast<char>(random() & 0xFF);
  return bytes + marker;
}

std::string PostScriptPage(const std::string& marker) {
  return "%!PS-Adobe-3.0\n/Helvetica findfont 20 scalefont setfont\n72 700 moveto (" + marker +
         ") show\nshowpage\n";
}

// A file name of its own in the temporary folder, as a Windows path.
std::string TempFile(const char* prefix) {
  wchar_t folder[MAX_PATH];
  DWORD n = GetTempPathW(MAX_PATH, folder);
  return std::string(folder, folder + n) + spool_output::UniqueName(prefix) + ".prn";
}

// True when nobody holds the file open without sharing it.
bool FileIsFree(const std::wstring& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  return true;
}

std::wstring Widen(const std::string& utf8) {
  wchar_t buffer[MAX_PATH * 2];
  int n = MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, buffer, MAX_PATH * 2);
  return std::wstring(buffer, n > 0 ? n - 1 : 0);
}

class RawJob : public PrinterTest {
 protected:
  HostObject NewJob() { return Host().New(kClass); }
  // Makes the string, passes it, gives it back.
  template <typename R>
  R CallWith(HostObject job, const char* declaration, const std::string& text) {
    HostString s = Text(text);
    R result = Host().Call<R>(job, declaration, s);
    Host().Drop(s);
    return result;
  }
  bool Open(HostObject job, const std::string& printer) { return CallWith<HostBoolean>(job, kOpen, printer) != 0; }
  bool StartDoc(HostObject job, const std::string& title, const char* datatype = "RAW") {
    HostString name = Text(title), type = Text(datatype);
    bool ok = Host().Call<HostBoolean>(job, kStartDoc, name, type) != 0;
    Host().Drop(name);
    Host().Drop(type);
    return ok;
  }
  bool Boolean(HostObject job, const char* declaration) { return Host().Call<HostBoolean>(job, declaration) != 0; }

  // A spool-file job on RawCap with a few bytes written and its file still open.
  struct SpoolFile {
    int32_t id = 0;
    std::optional<std::string> path;
  };
  SpoolFile WriteSpoolFile(HostObject job) {
    EXPECT_TRUE(Open(job, "RawCap"));
    EXPECT_TRUE(Boolean(job, member::raw_job::AddJob));
    EXPECT_EQ(CallWith<HostInteger>(job, kWriteJob, "never printed"), 13);
    return {Integer(job, "JobID"), StringProperty(job, "JobPath")};
  }

  int32_t Integer(HostObject job, const char* property) { return Host().Get<HostInteger>(job, property); }
  void ExpectStatus(HostObject job, int32_t code) {
    EXPECT_EQ(Integer(job, "lastError"), code);
    if (code > 0)
      EXPECT_EQ(StringProperty(job, "lastErrorMessage"), SystemText(static_cast<DWORD>(code)));
    else
      EXPECT_EQ(StringProperty(job, "lastErrorMessage"), std::nullopt);
  }

  // The whole document route for one page of data; every step must succeed.
  void PrintDocument(HostObject job, const std::string& printer, const std::string& title, const std::string& data) {
    ASSERT_TRUE(Open(job, printer));
    ASSERT_TRUE(StartDoc(job, title));
    EXPECT_GT(Integer(job, "JobID"), 0);
    ASSERT_TRUE(Boolean(job, member::raw_job::StartPagePrinter));
    // One, not the byte count.
    EXPECT_EQ(CallWith<HostInteger>(job, kWritePrinter, data), 1);
    ExpectStatus(job, 0);
    ASSERT_TRUE(Boolean(job, member::raw_job::EndPagePrinter));
    ASSERT_TRUE(Boolean(job, member::raw_job::EndDocPrinter));
    ExpectStatus(job, 0);
  }

  // The whole spool-file route; every step must succeed, and the job keeps its id and path.
  void PrintSpoolFile(HostObject job, const std::string& printer, const std::string& data) {
    ASSERT_TRUE(Open(job, printer));
    ASSERT_TRUE(Boolean(job, member::raw_job::AddJob));
    ExpectStatus(job, 0);
    const int32_t id = Integer(job, "JobID");
    const auto path = StringProperty(job, "JobPath");
    EXPECT_GT(id, 0);
    ASSERT_TRUE(path.has_value());
    // The spooler's file exists and the object holds it open without sharing.
    EXPECT_FALSE(FileIsFree(Widen(*path)));
    EXPECT_EQ(CallWith<HostInteger>(job, kWriteJob, data), static_cast<int32_t>(data.size()));
    ExpectStatus(job, 0);
    ASSERT_TRUE(Boolean(job, member::raw_job::ScheduleJob));
    ExpectStatus(job, 0);
    EXPECT_EQ(Integer(job, "JobID"), id);
    EXPECT_EQ(StringProperty(job, "JobPath"), path);
  }
};

enum class Route { Document, SpoolFile };

struct CaptureCase {
  Route route;
  size_t randomBytes;
};

class RawCapture : public RawJob, public ::testing::WithParamInterface<CaptureCase> {};

TEST_P(RawCapture, BytesArriveExactly) {
  const std::string data = BinaryPayload(spool_output::UniqueName("zrq-raw"), GetParam().randomBytes);
  const auto before = spool_output::Names(spool_output::CaptureFolder());
  HostObject job = NewJob();
  if (GetParam().route == Route::Document)
    PrintDocument(job, "RawCap", spool_output::UniqueName("zrq-raw-doc"), data);
  else
    PrintSpoolFile(job, "RawCap", data);
  Host().Drop(job);
  EXPECT_TRUE(spool_output::WaitForCapture(before, data));
}

INSTANTIATE_TEST_SUITE_P(Routes, RawCapture,
                         Values(CaptureCase{Route::Document, 0}, CaptureCase{Route::SpoolFile, 0},
                                CaptureCase{Route::Document, 6 << 20}, CaptureCase{Route::SpoolFile, 6 << 20}));

class PostScriptToPdf : public RawJob, public ::testing::WithParamInterface<Route> {};

TEST_P(PostScriptToPdf, MarkerIsInThePdf) {
  const std::string title = spool_output::UniqueName("zrq-ps");
  const std::string marker = "Marker" + title.substr(title.find('-'));
  const auto before = spool_output::Names(spool_output::PdfFolder());
  HostObject job = NewJob();
  if (GetParam() == Route::Document)
    PrintDocument(job, "PDF", title, PostScriptPage(marker));
  else
    PrintSpoolFile(job, "PDF", PostScriptPage(marker));
  Host().Drop(job);
  EXPECT_TRUE(spool_output::WaitForPdfText(before, marker));
}

INSTANTIATE_TEST_SUITE_P(Routes, PostScriptToPdf, Values(Route::Document, Route::SpoolFile));

TEST_F(RawJob, CallsWithNothingToDoLeaveMinusOneAndNoMessage) {
  HostObject job = NewJob();
  // Make a message first, so that its release shows.
  EXPECT_FALSE(Open(job, "NoSuchPrinterZRQ"));
  EXPECT_EQ(CallWith<HostInteger>(job, kWriteJob, "data"), 0);
  ExpectStatus(job, -1);
  EXPECT_FALSE(Open(job, "NoSuchPrinterZRQ"));
  Host().Call(job, member::raw_job::ClosePrinter);
  ExpectStatus(job, -1);

  ASSERT_TRUE(Open(job, "RawCap"));
  ASSERT_TRUE(Boolean(job, member::raw_job::AddJob));
  ASSERT_TRUE(Boolean(job, member::raw_job::ScheduleJob));
  EXPECT_EQ(CallWith<HostInteger>(job, kWriteJob, "after the job went"), 0);
  ExpectStatus(job, -1);
  Host().Drop(job);
}

TEST_F(RawJob, EmptyWriteJobOnAnOpenFileWritesNothingAndSucceeds) {
  HostObject job = NewJob();
  ASSERT_TRUE(Open(job, "RawCap"));
  ASSERT_TRUE(Boolean(job, member::raw_job::AddJob));
  EXPECT_EQ(CallWith<HostInteger>(job, kWriteJob, ""), 0);
  ExpectStatus(job, 0);
  // The host's empty text is nil.
  EXPECT_EQ(Host().Call<HostInteger>(job, kWriteJob, HostString{nullptr}), 0);
  ExpectStatus(job, 0);
  Host().Drop(job);
}

TEST_F(RawJob, UnknownPrinterGivesTheSpoolersCodeAndText) {
  HostObject job = NewJob();
  EXPECT_FALSE(Open(job, "NoSuchPrinterZRQ"));
  EXPECT_EQ(Integer(job, "PrinterHandle"), 0);
  ExpectStatus(job, ERROR_INVALID_PRINTER_NAME);
  EXPECT_NE(StringProperty(job, "lastErrorMessage").value_or(""), "");
  // A success afterwards leaves no message behind.
  EXPECT_TRUE(Open(job, "RawCap"));
  EXPECT_NE(Integer(job, "PrinterHandle"), 0);
  ExpectStatus(job, 0);
  Host().Drop(job);
}

// The handle is the object's to give back: a program that set one Wine's spooler does not know
// still finds the object without a printer, and no error, after ClosePrinter.
TEST_F(RawJob, ClosePrinterSaysTheSpoolersRefusalAndStillLetsTheHandleGo) {
  HostObject job = NewJob();
  Host().Set<HostInteger>(job, "PrinterHandle", HostInteger{0x4321});
  Host().Call(job, member::raw_job::ClosePrinter);
  ExpectStatus(job, ERROR_INVALID_HANDLE);
  EXPECT_EQ(Integer(job, "PrinterHandle"), 0);
  Host().Drop(job);
}

TEST_F(RawJob, FailedStartDocLeavesNoJob) {
  HostObject job = NewJob();
  ASSERT_TRUE(Open(job, "RawCap"));
  ASSERT_TRUE(StartDoc(job, spool_output::UniqueName("zrq-first")));
  ASSERT_NE(Integer(job, "JobID"), 0);
  // A second document while one is open.
  EXPECT_FALSE(StartDoc(job, spool_output::UniqueName("zrq-second")));
  ExpectStatus(job, ERROR_INVALID_PRINTER_STATE);
  EXPECT_EQ(Integer(job, "JobID"), 0);
  ASSERT_TRUE(Boolean(job, member::raw_job::EndDocPrinter));

  // A job path from AddJob goes as well, here with no printer behind the handle.
  ASSERT_TRUE(Boolean(job, member::raw_job::AddJob));
  ASSERT_TRUE(StringProperty(job, "JobPath").has_value());
  Host().Call(job, member::raw_job::ClosePrinter);
  EXPECT_FALSE(StartDoc(job, spool_output::UniqueName("zrq-third")));
  ExpectStatus(job, ERROR_INVALID_HANDLE);
  EXPECT_EQ(Integer(job, "JobID"), 0);
  EXPECT_EQ(StringProperty(job, "JobPath"), std::nullopt);
  Host().Drop(job);
}

TEST_F(RawJob, OutOfOrderCallsFailWithTheSpoolersCode) {
  HostObject job = NewJob();
  ASSERT_TRUE(Open(job, "RawCap"));
  EXPECT_EQ(CallWith<HostInteger>(job, kWritePrinter, "no document"), 0);
  ExpectStatus(job, ERROR_SPL_NO_STARTDOC);
  EXPECT_FALSE(Boolean(job, member::raw_job::EndDocPrinter));
  ExpectStatus(job, ERROR_SPL_NO_STARTDOC);
  Host().Drop(job);
}

enum class OutputTarget { PathString, FolderItem };

class OutputFile : public RawJob, public ::testing::WithParamInterface<OutputTarget> {};

TEST_P(OutputFile, GetsTheExactBytes) {
  const std::string path = TempFile("zrq-out");
  const std::string data = BinaryPayload(spool_output::UniqueName("zrq-file"), 4096);
  HostObject job = NewJob();
  ASSERT_TRUE(Open(job, "RawCap"));
  HostString name = Text(spool_output::UniqueName("zrq-to-file")), type = Text("RAW");
  bool started = false;
  if (GetParam() == OutputTarget::PathString) {
    HostString file = Text(path);
    started = Host().Call<HostBoolean>(job, kStartDocToPath, name, file, type) != 0;
    Host().Drop(file);
  } else {
    HostObject item = Host().Builtins().NewFolderItem(path);
    started = Host().Call<HostBoolean>(job, kStartDocToFile, name, item, type) != 0;
    Host().Drop(item);
  }
  Host().Drop(name);
  Host().Drop(type);
  ASSERT_TRUE(started);
  ExpectStatus(job, 0);
  EXPECT_GT(Integer(job, "JobID"), 0);
  ASSERT_TRUE(Boolean(job, member::raw_job::StartPagePrinter));
  EXPECT_EQ(CallWith<HostInteger>(job, kWritePrinter, data), 1);
  ASSERT_TRUE(Boolean(job, member::raw_job::EndPagePrinter));
  ASSERT_TRUE(Boolean(job, member::raw_job::EndDocPrinter));
  Host().Drop(job);
  std::string written;
  EXPECT_TRUE(spool_output::ReadFile(Widen(path), written));
  EXPECT_EQ(written, data);
  DeleteFileW(Widen(path).c_str());
}

INSTANTIATE_TEST_SUITE_P(Targets, OutputFile, Values(OutputTarget::PathString, OutputTarget::FolderItem));

TEST_F(RawJob, DestroyingTheObjectClosesItsFileAndPrinter) {
  const DWORD handlesBefore = [] {
    DWORD n = 0;
    GetProcessHandleCount(GetCurrentProcess(), &n);
    return n;
  }();
  HostObject job = NewJob();
  ASSERT_TRUE(Open(job, "RawCap"));
  ASSERT_TRUE(Boolean(job, member::raw_job::AddJob));
  ASSERT_TRUE(CallWith<HostInteger>(job, kWriteJob, "left unscheduled") > 0);
  const std::wstring path = Widen(StringProperty(job, "JobPath").value_or(""));
  auto printer = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(Integer(job, "PrinterHandle")));
  ASSERT_FALSE(FileIsFree(path));
  Host().Drop(job);

  EXPECT_TRUE(FileIsFree(path));
  DWORD handlesAfter = 0;
  GetProcessHandleCount(GetCurrentProcess(), &handlesAfter);
  EXPECT_LE(handlesAfter, handlesBefore);
  EXPECT_EQ(Watch().OpenHandles(), 0u);
  EXPECT_THAT(Watch().Closes(), ::testing::ElementsAre(printer));
  DeleteFileW(path.c_str());
}

TEST_F(RawJob, ANewJobOrPrinterClosesTheOpenSpoolFileButClosePrinterDoesNot) {
  HostObject job = NewJob();
  ASSERT_TRUE(Open(job, "RawCap"));
  ASSERT_TRUE(Boolean(job, member::raw_job::AddJob));
  const std::wstring first = Widen(StringProperty(job, "JobPath").value_or(""));
  ASSERT_FALSE(FileIsFree(first));
  // The earlier job is neither scheduled nor deleted; its file is closed.
  ASSERT_TRUE(Boolean(job, member::raw_job::AddJob));
  const std::wstring second = Widen(StringProperty(job, "JobPath").value_or(""));
  EXPECT_NE(second, first);
  EXPECT_TRUE(FileIsFree(first));
  EXPECT_FALSE(FileIsFree(second));
  Host().Call(job, member::raw_job::ClosePrinter);
  ExpectStatus(job, 0);
  EXPECT_EQ(Integer(job, "PrinterHandle"), 0);
  EXPECT_FALSE(FileIsFree(second));
  ASSERT_TRUE(Open(job, "RawCap"));
  EXPECT_TRUE(FileIsFree(second));
  EXPECT_EQ(CallWith<HostInteger>(job, kWriteJob, "no file any more"), 0);
  ExpectStatus(job, -1);
  Host().Drop(job);
  for (const std::wstring& path : {first, second}) DeleteFileW(path.c_str());
}

// Each call goes to the spooler even without a printer handle, and its answer is the result
// and the status. (Wine's StartPagePrinter and EndPagePrinter accept a null handle.)
struct NoHandleCase {
  const char* declaration;
  BOOL (*direct)();
};

class WithoutPrinter : public RawJob, public ::testing::WithParamInterface<NoHandleCase> {};

TEST_P(WithoutPrinter, CallReachesTheSpoolerAndReportsItsCode) {
  SetLastError(0);
  const bool succeeds = GetParam().direct() != FALSE;
  const DWORD expected = succeeds ? 0 : GetLastError();
  ASSERT_TRUE(succeeds || expected != 0);
  HostObject job = NewJob();
  const std::string declaration = GetParam().declaration;
  if (declaration.find("as integer") != std::string::npos)
    EXPECT_EQ(CallWith<HostInteger>(job, GetParam().declaration, "data"), succeeds ? 1 : 0);
  else
    EXPECT_EQ(Boolean(job, GetParam().declaration), succeeds);
  ExpectStatus(job, static_cast<int32_t>(expected));
  Host().Drop(job);
}

INSTANTIATE_TEST_SUITE_P(
    Calls, WithoutPrinter,
    Values(NoHandleCase{member::raw_job::AddJob,
                        [] {
                          BYTE buffer[1032] = {};
                          DWORD needed = 0;
                          return AddJobW(nullptr, 1, buffer, sizeof buffer, &needed);
                        }},
           NoHandleCase{member::raw_job::ScheduleJob, [] { return ScheduleJob(nullptr, 0); }},
           NoHandleCase{member::raw_job::StartPagePrinter, [] { return StartPagePrinter(nullptr); }},
           NoHandleCase{member::raw_job::EndPagePrinter, [] { return EndPagePrinter(nullptr); }},
           NoHandleCase{member::raw_job::EndDocPrinter, [] { return EndDocPrinter(nullptr); }},
           NoHandleCase{kWritePrinter, [] {
                          char data[] = "data";
                          DWORD written = 0;
                          return WritePrinter(nullptr, data, 4, &written);
                        }}));

// What the two write routines hand to Windows, seen by patching WriteFile and WritePrinter.
struct SeenWrite {
  const void* bytes;
  DWORD count;
};
std::vector<SeenWrite>* seenWrites = nullptr;
ImportPatch* writeFilePatch = nullptr;
ImportPatch* writePrinterPatch = nullptr;

BOOL WINAPI WriteFileSeen(HANDLE file, LPCVOID bytes, DWORD count, LPDWORD written, LPOVERLAPPED overlapped) {
  seenWrites->push_back({bytes, count});
  return writeFilePatch->OriginalAs<decltype(&WriteFile)>()(file, bytes, count, written, overlapped);
}

BOOL WINAPI WritePrinterSeen(HANDLE printer, LPVOID bytes, DWORD count, LPDWORD written) {
  seenWrites->push_back({bytes, count});
  return writePrinterPatch->OriginalAs<decltype(&WritePrinter)>()(printer, bytes, count, written);
}

TEST_F(RawJob, PatchedWritesSeeOneCallWithTheStringsOwnBytes) {
  std::vector<SeenWrite> seen;
  seenWrites = &seen;
  writeFilePatch = &Host().PatchImport("kernel32.dll", "WriteFile", reinterpret_cast<void*>(&WriteFileSeen));
  writePrinterPatch =
      &Host().PatchImport("winspool.drv", "WritePrinter", reinterpret_cast<void*>(&WritePrinterSeen));
  const std::string data = BinaryPayload(spool_output::UniqueName("zrq-seen"), 1 << 20);
  HostString s = Text(data);
  const void* own = Host().Values().LiveString(s, "test")->bytes.data();
  const std::string path = TempFile("zrq-seen");
  HostObject job = NewJob();
  ASSERT_TRUE(Open(job, "RawCap"));
  ASSERT_TRUE(Boolean(job, member::raw_job::AddJob));
  EXPECT_EQ(Host().Call<HostInteger>(job, kWriteJob, s), static_cast<int32_t>(data.size()));
  HostString name = Text("zrq-seen"), file = Text(path), type = Text("RAW");
  ASSERT_TRUE(Host().Call<HostBoolean>(job, kStartDocToPath, name, file, type));
  EXPECT_EQ(Host().Call<HostInteger>(job, kWritePrinter, s), 1);
  ASSERT_TRUE(Boolean(job, member::raw_job::EndDocPrinter));
  for (HostString t : {s, name, file, type}) Host().Drop(t);
  Host().Drop(job);
  seenWrites = nullptr;
  ASSERT_EQ(seen.size(), 2u);
  for (const SeenWrite& write : seen) {
    EXPECT_EQ(write.bytes, own);
    EXPECT_EQ(write.count, data.size());
  }
  DeleteFileW(Widen(path).c_str());
}

// What OpenPrinterW and StartDocPrinterW receive: null and "" are different arguments to the
// spooler (no name: the local print server; no datatype: the driver's default).
struct SeenText {
  bool null;
  std::wstring text;
};
SeenText Seen(const wchar_t* text) { return {text == nullptr, text ? text : L""}; }
std::vector<SeenText> seenTexts;

BOOL WINAPI OpenPrinterSeen(LPWSTR name, LPHANDLE printer, LPPRINTER_DEFAULTSW) {
  seenTexts.push_back(Seen(name));
  *printer = nullptr;
  SetLastError(ERROR_INVALID_PRINTER_NAME);
  return FALSE;
}
DWORD WINAPI StartDocSeen(HANDLE, DWORD, LPBYTE info) {
  const auto* doc = reinterpret_cast<const DOC_INFO_1W*>(info);
  for (const wchar_t* text : {doc->pDocName, doc->pOutputFile, doc->pDatatype}) seenTexts.push_back(Seen(text));
  SetLastError(ERROR_INVALID_HANDLE);
  return 0;
}

TEST_F(RawJob, PatchedSpoolerGetsNullForNilTextsAndTheTextOtherwise) {
  Host().PatchImport("winspool.drv", "OpenPrinterW", reinterpret_cast<void*>(&OpenPrinterSeen));
  Host().PatchImport("winspool.drv", "StartDocPrinterW", reinterpret_cast<void*>(&StartDocSeen));
  HostObject job = NewJob();
  HostString name = Text("RawCap"), doc = Text("Doc"), path = Text("C:\\out.prn"), type = Text("RAW");
  seenTexts.clear();
  EXPECT_FALSE(Host().Call<HostBoolean>(job, kOpen, HostString{}));
  EXPECT_FALSE(Host().Call<HostBoolean>(job, kOpen, name));
  EXPECT_FALSE(Host().Call<HostBoolean>(job, kStartDoc, HostString{}, HostString{}));
  EXPECT_FALSE(Host().Call<HostBoolean>(job, kStartDocToPath, HostString{}, HostString{}, HostString{}));
  EXPECT_FALSE(Host().Call<HostBoolean>(job, kStartDocToPath, doc, path, type));
  EXPECT_FALSE(Host().Call<HostBoolean>(job, kStartDocToFile, HostString{}, HostObject{}, HostString{}));
  const std::vector<std::pair<bool, std::wstring>> expected = {
      {true, L""},  {false, L"RawCap"},                                      // OpenPrinter
      {true, L""},  {true, L""}, {true, L""},                                // StartDocPrinter(nil, nil)
      {true, L""},  {true, L""}, {true, L""},                                // to a path, all nil
      {false, L"Doc"}, {false, L"C:\\out.prn"}, {false, L"RAW"},            // to a path
      {true, L""},  {true, L""}, {true, L""},                                // to a FolderItem, all nil
  };
  ASSERT_EQ(seenTexts.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(seenTexts[i].null, expected[i].first) << i;
    EXPECT_EQ(seenTexts[i].text, expected[i].second) << i;
  }
  for (HostString t : {name, doc, path, type}) Host().Drop(t);
  Host().Drop(job);
}

// AddJobW answers from a table: a record with its path, or a failure with a size.
struct AddJobAnswer {
  const wchar_t* path;  // null: fail with ERROR_INSUFFICIENT_BUFFER and ask for 2000 bytes
  std::vector<DWORD> bufferSizes = {};  // the sizes of the calls made
  DWORD jobId = 77;
};
AddJobAnswer* addJobAnswer = nullptr;

BOOL WINAPI AddJobAnswered(HANDLE, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed) {
  addJobAnswer->bufferSizes.push_back(size);
  if (level != 1 || !addJobAnswer->path) {
    *needed = 2000;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  auto* info = reinterpret_cast<ADDJOB_INFO_1W*>(buffer);
  info->JobId = addJobAnswer->jobId;
  info->Path = reinterpret_cast<LPWSTR>(buffer + sizeof(ADDJOB_INFO_1W));
  wcscpy(info->Path, addJobAnswer->path);
  *needed = static_cast<DWORD>(sizeof(ADDJOB_INFO_1W) + (wcslen(addJobAnswer->path) + 1) * 2);
  return TRUE;
}

class PatchedAddJob : public RawJob {
 protected:
  void TearDown() override {
    addJobAnswer = nullptr;
    RawJob::TearDown();
  }
  // An object with RawCap open, whose AddJobW calls the answer takes.
  HostObject JobAnsweredBy(AddJobAnswer& answer) {
    addJobAnswer = &answer;
    Host().PatchImport("winspool.drv", "AddJobW", reinterpret_cast<void*>(&AddJobAnswered));
    HostObject job = NewJob();
    EXPECT_TRUE(Open(job, "RawCap"));
    return job;
  }
};

TEST_F(PatchedAddJob, MakesOneCallAndReportsAPathThatDoesNotFit) {
  AddJobAnswer answer{nullptr};
  HostObject job = JobAnsweredBy(answer);
  EXPECT_FALSE(Boolean(job, member::raw_job::AddJob));
  ExpectStatus(job, ERROR_INSUFFICIENT_BUFFER);
  EXPECT_THAT(answer.bufferSizes, ::testing::ElementsAre(1032u));
  EXPECT_EQ(Integer(job, "JobID"), 0);
  EXPECT_EQ(StringProperty(job, "JobPath"), std::nullopt);
  Host().Drop(job);
}

TEST_F(PatchedAddJob, ToAPathThatCannotBeCreatedKeepsIdAndPath) {
  AddJobAnswer answer{L"Z:\\no\\such\\folder\\zrq\\00077.SPL"};
  HostObject job = JobAnsweredBy(answer);
  EXPECT_FALSE(Boolean(job, member::raw_job::AddJob));
  ExpectStatus(job, ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(Integer(job, "JobID"), 77);
  EXPECT_EQ(StringProperty(job, "JobPath"), "Z:\\no\\such\\folder\\zrq\\00077.SPL");
  // No file to write to.
  EXPECT_EQ(CallWith<HostInteger>(job, kWriteJob, "data"), 0);
  ExpectStatus(job, -1);
  Host().Drop(job);
}

// The spooler's job IDs are DWORDs; Wine's never reach 2^31. The 64-bit Integer holds the whole
// value, the 32-bit one its bits (negative from 2^31 on), and either way ScheduleJob and AbortJob
// hand the spooler the same DWORD back.
std::vector<std::string>* jobCalls = nullptr;
BOOL WINAPI ScheduleJobSeen(HANDLE, DWORD id) {
  jobCalls->push_back("ScheduleJob " + std::to_string(id));
  return TRUE;
}
BOOL WINAPI SetJobOfId(HANDLE, DWORD id, DWORD, LPBYTE, DWORD command) {
  jobCalls->push_back("SetJob " + std::to_string(id) + " " + std::to_string(command));
  return TRUE;
}
DWORD WINAPI StartDocOfHighId(HANDLE, DWORD, LPBYTE) { return 0x80000005; }

TEST_F(PatchedAddJob, JobIdsFromTwoToThe31OnKeepTheirValue) {
  constexpr bool k64Bit = sizeof(HostInteger) == 8;
  std::vector<std::string> calls;
  jobCalls = &calls;
  const std::string path = TempFile("zrq-high-id");
  const std::wstring widePath = Widen(path);
  AddJobAnswer answer{widePath.c_str(), {}, 0xFFFFFFF0};
  HostObject job = JobAnsweredBy(answer);
  Host().PatchImport("winspool.drv", "ScheduleJob", reinterpret_cast<void*>(&ScheduleJobSeen));
  Host().PatchImport("winspool.drv", "SetJobW", reinterpret_cast<void*>(&SetJobOfId));
  Host().PatchImport("winspool.drv", "StartDocPrinterW", reinterpret_cast<void*>(&StartDocOfHighId));
  ASSERT_TRUE(Boolean(job, member::raw_job::AddJob));
  EXPECT_EQ(Host().Get<HostInteger>(job, "JobID"), k64Bit ? HostInteger(4294967280) : HostInteger{-16});
  EXPECT_TRUE(Boolean(job, member::raw_job::ScheduleJob));
  EXPECT_TRUE(Boolean(job, member::raw_job::AbortJob));  // deletes the job and its file
  EXPECT_THAT(calls, ::testing::ElementsAre("ScheduleJob 4294967280", "SetJob 4294967280 " +
                                                                           std::to_string(JOB_CONTROL_DELETE)));
  EXPECT_EQ(GetFileAttributesW(widePath.c_str()), INVALID_FILE_ATTRIBUTES);
  ASSERT_TRUE(StartDoc(job, "zrq-high-id"));
  EXPECT_EQ(Host().Get<HostInteger>(job, "JobID"), k64Bit ? HostInteger(2147483653) : HostInteger{-2147483643});
  Host().Drop(job);
  jobCalls = nullptr;
}

TEST_F(RawJob, ClassAndEveryMemberAreRegisteredConsoleSafe) {
  const HostClassImpl* cls = Host().Classes().Find(kClass);
  ASSERT_NE(cls, nullptr);
  EXPECT_EQ(cls->flags, 4u);
  EXPECT_EQ(cls->members.methods.size(), 14u);
  for (const HostMethod& m : cls->members.methods) EXPECT_EQ(m.flags, 4u) << m.declaration;
  EXPECT_EQ(cls->members.properties.size(), 5u);
  for (const HostProperty& p : cls->members.properties) EXPECT_EQ(p.flags, 6u) << p.name;
  EXPECT_EQ(Host().Constant(kClass, "kDataFormatRAW"), "\"RAW\"");
  EXPECT_EQ(Host().Constant(kClass, "kDataFormatXPS_PASS"), "\"XPS_PASS\"");
}


constexpr auto& kFlush = member::raw_job::FlushJob;

TEST_F(RawJob, WineAbortOfTheSpoolFileRouteDeletesJobAndFile) {
  HostObject job = NewJob();
  ASSERT_TRUE(Open(job, "RawCap"));
  ASSERT_TRUE(Boolean(job, member::raw_job::AddJob));
  const std::wstring path = Widen(*StringProperty(job, "JobPath"));
  EXPECT_EQ(CallWith<HostInteger>(job, kWriteJob, "never printed"), 13);
  EXPECT_TRUE(Boolean(job, member::raw_job::AbortJob));
  ExpectStatus(job, 0);
  EXPECT_EQ(Integer(job, "JobID"), 0);
  EXPECT_EQ(StringProperty(job, "JobPath"), std::nullopt);
  // The file is closed and gone; the printer stays open for the next job.
  EXPECT_EQ(GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_NE(Integer(job, "PrinterHandle"), 0);
  const std::string data = BinaryPayload(spool_output::UniqueName("zrq-after-abort"));
  const auto before = spool_output::Names(spool_output::CaptureFolder());
  PrintSpoolFile(job, "RawCap", data);
  Host().Drop(job);
  EXPECT_TRUE(spool_output::WaitForCapture(before, data));
}

TEST_F(RawJob, WineAbortOfTheDocumentRouteSucceedsAndForgetsTheJob) {
  HostObject job = NewJob();
  ASSERT_TRUE(Open(job, "RawCap"));
  ASSERT_TRUE(StartDoc(job, spool_output::UniqueName("zrq-abort-doc")));
  ASSERT_GT(Integer(job, "JobID"), 0);
  // Wine's AbortPrinter answers TRUE and drops nothing (see the patched case for Windows).
  EXPECT_TRUE(Boolean(job, member::raw_job::AbortJob));
  ExpectStatus(job, 0);
  EXPECT_EQ(Integer(job, "JobID"), 0);
  Host().Call(job, member::raw_job::ClosePrinter);
  Host().Drop(job);
}

// AbortPrinter, SetJobW and FlushPrinter as Windows answers them, with what they were given.
struct JobEnd {
  std::vector<std::string> calls;
  BOOL answer = TRUE;
  DWORD error = 0;
  std::vector<BYTE> flushed;
  DWORD flushSleep = 0;
  // Wine's AddJobW, passed through: the ID and spool file of the last job it added.
  decltype(&AddJobW) addJob = nullptr;
  DWORD addedId = 0;
  std::wstring addedPath;
};
JobEnd* jobEnd = nullptr;

BOOL WINAPI AddJobPassed(HANDLE printer, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed) {
  const BOOL added = jobEnd->addJob(printer, level, buffer, size, needed);
  if (added) {
    const auto* info = reinterpret_cast<const ADDJOB_INFO_1W*>(buffer);
    jobEnd->addedId = info->JobId;
    jobEnd->addedPath = info->Path;
  }
  return added;
}

BOOL Answered(std::string call) {
  jobEnd->calls.push_back(std::move(call));
  SetLastError(jobEnd->error);
  return jobEnd->answer;
}
BOOL WINAPI AbortSeen(HANDLE) { return Answered("AbortPrinter"); }
BOOL WINAPI SetJobSeen(HANDLE, DWORD id, DWORD level, LPBYTE, DWORD command) {
  return Answered("SetJob " + std::to_string(id) + " " + std::to_string(level) + " " + std::to_string(command));
}
BOOL WINAPI FlushSeen(HANDLE, LPVOID bytes, DWORD count, LPDWORD written, DWORD sleep) {
  jobEnd->flushed.assign(static_cast<BYTE*>(bytes), static_cast<BYTE*>(bytes) + count);
  jobEnd->flushSleep = sleep;
  *written = count;
  return Answered("FlushPrinter " + std::to_string(count));
}

class PatchedJobEnd : public RawJob {
 protected:
  void SetUp() override {
    RawJob::SetUp();
    jobEnd = &end_;
    Host().PatchImport("winspool.drv", "AbortPrinter", reinterpret_cast<void*>(&AbortSeen));
    Host().PatchImport("winspool.drv", "SetJobW", reinterpret_cast<void*>(&SetJobSeen));
    end_.addJob = Host()
                      .PatchImport("winspool.drv", "AddJobW", reinterpret_cast<void*>(&AddJobPassed))
                      .OriginalAs<decltype(&AddJobW)>();
    // Wine's own FlushPrinter would end the process.
    ASSERT_TRUE(Host().PatchImport("winspool.drv", "FlushPrinter", reinterpret_cast<void*>(&FlushSeen)).Active());
  }
  void TearDown() override {
    jobEnd = nullptr;
    RawJob::TearDown();
  }
  // SetJobW deleting the job, as the stand-in notes it.
  static std::string DeletedJob(DWORD id) {
    return "SetJob " + std::to_string(id) + " 0 " + std::to_string(JOB_CONTROL_DELETE);
  }
  JobEnd end_;
};

TEST_F(PatchedJobEnd, AbortPrinterDropsTheDocumentAndTheObjectIsReadyAgain) {
  HostObject job = NewJob();
  ASSERT_TRUE(Open(job, "RawCap"));
  ASSERT_TRUE(StartDoc(job, spool_output::UniqueName("zrq-aborted")));
  EXPECT_EQ(CallWith<HostInteger>(job, kWritePrinter, "half a label"), 1);
  end_.answer = FALSE;
  end_.error = ERROR_INVALID_HANDLE;
  const int32_t id = Integer(job, "JobID");
  EXPECT_FALSE(Boolean(job, member::raw_job::AbortJob));
  ExpectStatus(job, ERROR_INVALID_HANDLE);
  EXPECT_EQ(Integer(job, "JobID"), id);  // still there to be deleted
  end_.answer = TRUE;
  EXPECT_TRUE(Boolean(job, member::raw_job::AbortJob));
  ExpectStatus(job, 0);
  EXPECT_EQ(Integer(job, "JobID"), 0);
  EXPECT_THAT(end_.calls, ::testing::ElementsAre("AbortPrinter", "AbortPrinter"));
  // Wine still holds the document that Windows would have dropped: end it here.
  EXPECT_TRUE(Boolean(job, member::raw_job::EndDocPrinter));
  Host().Drop(job);
}

TEST_F(PatchedJobEnd, SpoolFileJobIsDeletedNotScheduled) {
  HostObject job = NewJob();
  ASSERT_TRUE(Open(job, "RawCap"));
  ASSERT_TRUE(Boolean(job, member::raw_job::AddJob));
  const int32_t id = Integer(job, "JobID");
  const std::wstring path = Widen(*StringProperty(job, "JobPath"));
  end_.answer = FALSE;
  end_.error = ERROR_ACCESS_DENIED;
  EXPECT_FALSE(Boolean(job, member::raw_job::AbortJob));
  ExpectStatus(job, ERROR_ACCESS_DENIED);
  // The file is closed either way, but kept while the job could not be deleted.
  EXPECT_TRUE(FileIsFree(path));
  EXPECT_EQ(Integer(job, "JobID"), id);
  end_.answer = TRUE;
  EXPECT_TRUE(Boolean(job, member::raw_job::AbortJob));
  EXPECT_EQ(GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES);
  const std::string deleted = DeletedJob(static_cast<DWORD>(id));
  EXPECT_THAT(end_.calls, ::testing::ElementsAre(deleted, deleted));
  Host().Drop(job);
}

TEST_F(PatchedJobEnd, FlushSendsZerosAndTheSleepOrRefusesWhatDoesNotFit) {
  HostObject job = NewJob();
  ASSERT_TRUE(Open(job, "RawCap"));
  EXPECT_TRUE(Host().Call<HostBoolean>(job, kFlush, HostInteger{4096}, HostInteger{250}));
  ExpectStatus(job, 0);
  EXPECT_EQ(end_.flushed, std::vector<BYTE>(4096, 0));
  EXPECT_EQ(end_.flushSleep, 250u);
  EXPECT_TRUE(Host().Call<HostBoolean>(job, kFlush, HostInteger{0}, HostInteger{0}));
  end_.answer = FALSE;
  end_.error = ERROR_NOT_READY;
  EXPECT_FALSE(Host().Call<HostBoolean>(job, kFlush, HostInteger{16}, HostInteger{0}));
  ExpectStatus(job, ERROR_NOT_READY);
  for (auto [bytes, sleep] : {std::pair<HostInteger, HostInteger>{-1, 0}, {16, -1}}) {
    EXPECT_FALSE(Host().Call<HostBoolean>(job, kFlush, bytes, sleep));
    ExpectStatus(job, ERROR_INVALID_PARAMETER);
  }
  EXPECT_THAT(end_.calls, ::testing::ElementsAre("FlushPrinter 4096", "FlushPrinter 0", "FlushPrinter 16"));
  Host().Drop(job);
}

// No memory for the zeros (every native block refused, or more than a block can hold) is said as
// the class says memory that ran out: OutOfMemoryException, False, lastError -1, no call.
TEST_F(PatchedJobEnd, FlushWithoutMemoryForTheZerosRaisesOutOfMemory) {
  HostObject job = NewJob();
  ASSERT_TRUE(Open(job, "RawCap"));
  Host().LimitAllocations(0);
  EXPECT_FALSE(Host().Call<HostBoolean>(job, kFlush, HostInteger{16}, HostInteger{0}));
  Host().LimitAllocations(std::nullopt);
  EXPECT_EQ(Raised(), "OutOfMemoryException: Failed to allocate memory.");
  ExpectStatus(job, -1);
  if (sizeof(HostInteger) == 8) {  // a 32-bit Integer that fits a DWORD is below 2^31
    EXPECT_FALSE(Host().Call<HostBoolean>(job, kFlush, static_cast<HostInteger>(0xF0000000u), HostInteger{0}));
    EXPECT_EQ(Raised(), "OutOfMemoryException: Failed to allocate memory.");
    ExpectStatus(job, -1);
  }
  EXPECT_THAT(end_.calls, ::testing::IsEmpty());
  Host().Drop(job);
}

// Writes that take at most a few bytes per call, passed on to Windows: what arrives must be whole.
struct ShortWrites {
  DWORD most;
  int failOnCall = 0;  // this call (from 1) fails with ERROR_NOT_READY
  int zeroOnCall = 0;  // this call succeeds without taking a byte
  // This call passes all it is given on and claims overclaim bytes more (with DWORD wrap-around).
  int overclaimOnCall = 0;
  DWORD overclaim = 0;
  int calls = 0;
  std::string passed{};  // the bytes handed on to Windows
  ImportPatch* writeFile = nullptr;
  ImportPatch* writePrinter = nullptr;
};
ShortWrites* shortWrites = nullptr;

// Whether the patched call answers itself; otherwise count is what it passes on.
bool ShortAnswer(const void* bytes, DWORD& count, LPDWORD written, BOOL& answer) {
  ++shortWrites->calls;
  if (shortWrites->calls == shortWrites->failOnCall) {
    SetLastError(ERROR_NOT_READY);
    answer = FALSE;
    return true;
  }
  if (shortWrites->calls == shortWrites->zeroOnCall) {
    *written = 0;
    answer = TRUE;
    return true;
  }
  if (shortWrites->calls != shortWrites->overclaimOnCall) count = std::min(count, shortWrites->most);
  shortWrites->passed.append(static_cast<const char*>(bytes), count);
  return false;
}
// What Windows answered, with the claim made larger on the chosen call.
BOOL Claimed(DWORD count, LPDWORD written, BOOL answer) {
  if (answer && shortWrites->calls == shortWrites->overclaimOnCall) *written = count + shortWrites->overclaim;
  return answer;
}
BOOL WINAPI WriteFileShort(HANDLE file, LPCVOID bytes, DWORD count, LPDWORD written, LPOVERLAPPED overlapped) {
  BOOL answer;
  if (ShortAnswer(bytes, count, written, answer)) return answer;
  return Claimed(count, written,
                 shortWrites->writeFile->OriginalAs<decltype(&WriteFile)>()(file, bytes, count, written, overlapped));
}
BOOL WINAPI WritePrinterShort(HANDLE printer, LPVOID bytes, DWORD count, LPDWORD written) {
  BOOL answer;
  if (ShortAnswer(bytes, count, written, answer)) return answer;
  return Claimed(count, written,
                 shortWrites->writePrinter->OriginalAs<decltype(&WritePrinter)>()(printer, bytes, count, written));
}

class PatchedShortWrites : public RawJob {
 protected:
  void Patch(ShortWrites& writes) {
    shortWrites = &writes;
    writes.writeFile = &Host().PatchImport("kernel32.dll", "WriteFile", reinterpret_cast<void*>(&WriteFileShort));
    writes.writePrinter =
        &Host().PatchImport("winspool.drv", "WritePrinter", reinterpret_cast<void*>(&WritePrinterShort));
  }
  void TearDown() override {
    shortWrites = nullptr;
    RawJob::TearDown();
  }
};

class PatchedShortRoutes : public PatchedShortWrites, public ::testing::WithParamInterface<Route> {};

TEST_P(PatchedShortRoutes, TheRestIsWrittenAndEveryByteArrives) {
  ShortWrites writes{1000};
  Patch(writes);
  const std::string data = BinaryPayload(spool_output::UniqueName("zrq-short"), 4000);
  const auto before = spool_output::Names(spool_output::CaptureFolder());
  HostObject job = NewJob();
  if (GetParam() == Route::Document)
    PrintDocument(job, "RawCap", spool_output::UniqueName("zrq-short-doc"), data);
  else
    PrintSpoolFile(job, "RawCap", data);
  Host().Drop(job);
  EXPECT_EQ(writes.calls, static_cast<int>((data.size() + 999) / 1000));
  EXPECT_TRUE(spool_output::WaitForCapture(before, data));
}

INSTANTIATE_TEST_SUITE_P(Routes, PatchedShortRoutes, Values(Route::Document, Route::SpoolFile));

TEST_F(PatchedShortWrites, AFailureOrNoProgressPartWayIsNeverSuccess) {
  struct Case {
    int failOnCall, zeroOnCall;
    int32_t error;
  };
  ShortWrites writes{1000};
  Patch(writes);
  for (const Case& c : {Case{3, 0, ERROR_NOT_READY}, Case{0, 2, ERROR_WRITE_FAULT}}) {
    writes.failOnCall = c.failOnCall;
    writes.zeroOnCall = c.zeroOnCall;
    writes.calls = 0;
    const std::string data(5000, 'z');
    HostObject job = NewJob();
    ASSERT_TRUE(Open(job, "RawCap"));
    ASSERT_TRUE(Boolean(job, member::raw_job::AddJob));
    // WriteJob gives what was written before the failure.
    EXPECT_EQ(CallWith<HostInteger>(job, kWriteJob, data), (std::max(c.failOnCall, c.zeroOnCall) - 1) * 1000);
    ExpectStatus(job, c.error);
    EXPECT_TRUE(Boolean(job, member::raw_job::AbortJob));
    writes.calls = 0;
    HostString name = Text("zrq-short-fail"), file = Text(TempFile("zrq-short-fail")), type = Text("RAW");
    ASSERT_TRUE(Host().Call<HostBoolean>(job, kStartDocToPath, name, file, type));
    EXPECT_EQ(CallWith<HostInteger>(job, kWritePrinter, data), 0);
    ExpectStatus(job, c.error);
    EXPECT_TRUE(Boolean(job, member::raw_job::EndDocPrinter));
    DeleteFileW(Widen(*TakeText(file)).c_str());
    for (HostString t : {name, type}) Host().Drop(t);
    Host().Drop(job);
  }
}

// A port monitor or file system that claims to have written more than it was given has taken
// what it was given, no more: the count is the data's, and no byte goes twice or is left out.
TEST_F(PatchedShortWrites, AClaimOfMoreThanWasGivenCountsWhatWasGiven) {
  struct Case {
    const char* name;
    DWORD most;
    int overclaimOnCall;
    DWORD overclaim;
    int calls;
  };
  const std::string data = [] {
    std::string bytes(5000, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i % 251);
    return bytes;
  }();
  const DWORD size = static_cast<DWORD>(data.size());
  const Case cases[] = {
      {"one byte more on the only call", size, 1, 1, 1},
      {"2^31 more on the only call", size, 1, 0x80000000u, 1},
      // 1000, then the other 4000 claimed as 2^32 - 500: counted whole it would wrap to 500.
      {"after a short write, a claim that wraps past 2^32", 1000, 2, 0u - (size - 500), 2},
  };
  ShortWrites writes{0};
  Patch(writes);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writes.most = c.most;
    writes.overclaimOnCall = c.overclaimOnCall;
    writes.overclaim = c.overclaim;
    writes.calls = 0;
    writes.passed.clear();
    HostObject job = NewJob();
    ASSERT_TRUE(Open(job, "RawCap"));
    ASSERT_TRUE(Boolean(job, member::raw_job::AddJob));
    EXPECT_EQ(CallWith<HostInteger>(job, kWriteJob, data), static_cast<HostInteger>(size));
    ExpectStatus(job, 0);
    EXPECT_EQ(writes.calls, c.calls);
    EXPECT_TRUE(writes.passed == data) << writes.passed.size() << " bytes passed on";
    EXPECT_TRUE(Boolean(job, member::raw_job::AbortJob));

    writes.calls = 0;
    writes.passed.clear();
    const std::string path = TempFile("zrq-overclaim");
    HostString name = Text("zrq-overclaim"), file = Text(path), type = Text("RAW");
    ASSERT_TRUE(Host().Call<HostBoolean>(job, kStartDocToPath, name, file, type));
    EXPECT_EQ(CallWith<HostInteger>(job, kWritePrinter, data), 1);
    ExpectStatus(job, 0);
    EXPECT_TRUE(Boolean(job, member::raw_job::EndDocPrinter));
    EXPECT_EQ(writes.calls, c.calls);
    EXPECT_TRUE(writes.passed == data) << writes.passed.size() << " bytes passed on";
    std::string arrived;
    EXPECT_TRUE(spool_output::ReadFile(Widen(path), arrived));
    EXPECT_TRUE(arrived == data) << arrived.size() << " bytes in the file";
    DeleteFileW(Widen(path).c_str());
    for (HostString t : {name, file, type}) Host().Drop(t);
    Host().Drop(job);
  }
}

// StartDocPrinterW of a driver that takes no raw data, and the datatypes its processor lists.
std::vector<const wchar_t*>* listedDatatypes = nullptr;
DWORD WINAPI StartDocRefusingRaw(HANDLE, DWORD, LPBYTE) {
  SetLastError(ERROR_INVALID_DATATYPE);
  return 0;
}
BOOL WINAPI EnumDatatypesOf(LPWSTR, LPWSTR, DWORD, LPBYTE buffer, DWORD size, LPDWORD needed, LPDWORD returned) {
  return AnswerDatatypes(*listedDatatypes, buffer, size, needed, returned);
}

TEST_F(RawJob, PatchedDriverWithoutRawSaysSoAndNamesWhatItAccepts) {
  std::vector<const wchar_t*> names{L"NT EMF 1.008", L"XPS_PASS"};
  listedDatatypes = &names;
  Host().PatchImport("winspool.drv", "StartDocPrinterW", reinterpret_cast<void*>(&StartDocRefusingRaw));
  HostObject job = NewJob();
  ASSERT_TRUE(Open(job, "RawCap"));
  struct Case {
    const char* datatype;
    bool listed;
    const char* message;
  };
  const Case cases[] = {
      {"RAW", true, "The printer driver does not accept raw data (datatype \"RAW\"). It accepts: NT EMF 1.008, XPS_PASS."},
      {"raw", true, "The printer driver does not accept raw data (datatype \"RAW\"). It accepts: NT EMF 1.008, XPS_PASS."},
      {"TEXT", true, "The printer driver does not accept the datatype \"TEXT\". It accepts: NT EMF 1.008, XPS_PASS."},
      // Wine's spooler lists no datatypes.
      {"RAW", false,
       "The printer driver does not accept raw data (datatype \"RAW\"). Its print processor does not list the "
       "datatypes it accepts."},
  };
  for (const Case& c : cases) {
    ImportPatch listing;
    if (c.listed)
      listing = ImportPatch(Host().Module(), "winspool.drv", "EnumPrintProcessorDatatypesW",
                            reinterpret_cast<void*>(&EnumDatatypesOf));
    EXPECT_FALSE(StartDoc(job, "zrq-refused", c.datatype));
    EXPECT_EQ(Integer(job, "lastError"), ERROR_INVALID_DATATYPE);
    EXPECT_EQ(StringProperty(job, "lastErrorMessage"), c.message);
    EXPECT_EQ(Integer(job, "JobID"), 0);
  }
  Host().Drop(job);
  listedDatatypes = nullptr;
}

// Without a job (a new object, one with only a printer, or after the job was aborted) there is
// nothing to abort: False with lastError -1, and the spooler is not called.
TEST_F(PatchedJobEnd, AbortWithoutAJobCallsNothing) {
  HostObject job = NewJob();
  auto nothingToDo = [&](const char* when) {
    SCOPED_TRACE(when);
    const std::vector<std::string> before = end_.calls;
    EXPECT_FALSE(Boolean(job, member::raw_job::AbortJob));
    ExpectStatus(job, -1);
    EXPECT_EQ(end_.calls, before);
  };
  nothingToDo("a new object");
  ASSERT_TRUE(Open(job, "RawCap"));
  nothingToDo("a printer without a job");
  ASSERT_TRUE(StartDoc(job, spool_output::UniqueName("zrq-abort-twice")));
  EXPECT_TRUE(Boolean(job, member::raw_job::AbortJob));
  // Wine still holds the document that Windows would have dropped: end it here.
  EXPECT_TRUE(Boolean(job, member::raw_job::EndDocPrinter));
  nothingToDo("after the document was aborted");
  // JobID stays for WaitForJob once a document has ended, or its printer was closed: the job
  // has gone to the spooler, and there is no document left to abort.
  ASSERT_TRUE(StartDoc(job, spool_output::UniqueName("zrq-abort-ended")));
  EXPECT_TRUE(Boolean(job, member::raw_job::EndDocPrinter));
  EXPECT_NE(Integer(job, "JobID"), 0);
  nothingToDo("after the document ended");
  ASSERT_TRUE(StartDoc(job, spool_output::UniqueName("zrq-abort-closed")));
  Host().Call(job, member::raw_job::ClosePrinter);
  nothingToDo("after its printer was closed");
  ASSERT_TRUE(Open(job, "RawCap"));
  ASSERT_TRUE(Boolean(job, member::raw_job::AddJob));
  const std::string deleted = DeletedJob(end_.addedId);
  EXPECT_TRUE(Boolean(job, member::raw_job::AbortJob));
  nothingToDo("after the spool file's job was aborted");
  EXPECT_THAT(end_.calls, ::testing::ElementsAre("AbortPrinter", deleted));
  Host().Drop(job);
}

// A job whose path the host cannot make is not handed out as a success without a path: the
// job and its file are deleted, and AddJob raises OutOfMemoryException with lastError -1.
TEST_F(PatchedJobEnd, AddJobWhosePathTheHostCannotMakeLeavesNoJob) {
  HostObject job = NewJob();
  ASSERT_TRUE(Open(job, "RawCap"));
  Host().Failures().Start(FailurePlan{FailureKind::Host, 1, false, "REALBuildStringWithEncoding"});
  EXPECT_FALSE(Boolean(job, member::raw_job::AddJob));
  EXPECT_EQ(Host().Failures().Injected(), 1);
  Host().Failures().Start();
  EXPECT_EQ(Raised(), "OutOfMemoryException: Failed to allocate memory.");
  ExpectStatus(job, -1);
  EXPECT_EQ(Integer(job, "JobID"), 0);
  EXPECT_EQ(StringProperty(job, "JobPath"), std::nullopt);
  ASSERT_NE(end_.addedId, 0u);
  EXPECT_THAT(end_.calls, ::testing::ElementsAre(DeletedJob(end_.addedId)));
  EXPECT_EQ(GetFileAttributesW(end_.addedPath.c_str()), INVALID_FILE_ATTRIBUTES);
  // Nothing is left open: the next job goes as usual.
  ASSERT_TRUE(Boolean(job, member::raw_job::AddJob));
  EXPECT_TRUE(Boolean(job, member::raw_job::AbortJob));
  Host().Drop(job);
}

// AbortJob of a spool file whose path cannot be copied (no block for it) deletes nothing and
// says so before any call: the job, its open file and JobID stay, and a second AbortJob ends them.
TEST_F(PatchedJobEnd, AbortOfASpoolFileWithoutABlockForItsPathKeepsTheJob) {
  HostObject job = NewJob();
  const auto [id, path] = WriteSpoolFile(job);
  ASSERT_TRUE(path.has_value());
  Host().LimitAllocations(0);
  EXPECT_FALSE(Boolean(job, member::raw_job::AbortJob));
  Host().LimitAllocations(std::nullopt);
  EXPECT_EQ(Raised(), "OutOfMemoryException: Failed to allocate memory.");
  ExpectStatus(job, -1);
  EXPECT_EQ(Integer(job, "JobID"), id);
  EXPECT_EQ(StringProperty(job, "JobPath"), path);
  EXPECT_FALSE(FileIsFree(Widen(*path)));
  EXPECT_THAT(end_.calls, ::testing::IsEmpty());
  EXPECT_TRUE(Boolean(job, member::raw_job::AbortJob));
  ExpectStatus(job, 0);
  EXPECT_EQ(GetFileAttributesW(Widen(*path).c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_THAT(end_.calls, ::testing::ElementsAre(DeletedJob(static_cast<DWORD>(id))));
  Host().Drop(job);
}

// Wine closes every file it was given; the stand-in closes the spool file too but says it could
// not, as a close that fails does. The step that needed the file closed is not taken, and its
// error is the close's, not that of a later call.
ImportPatch* closePatch = nullptr;
BOOL WINAPI CloseHandleFailing(HANDLE handle) {
  closePatch->OriginalAs<decltype(&CloseHandle)>()(handle);
  SetLastError(ERROR_DISK_FULL);
  return FALSE;
}

class PatchedSpoolFileClose : public RawJob, public ::testing::WithParamInterface<const char*> {};

TEST_P(PatchedSpoolFileClose, FailsWithTheClosesErrorAndKeepsTheJob) {
  HostObject job = NewJob();
  const auto [id, path] = WriteSpoolFile(job);
  ASSERT_TRUE(path.has_value());
  {
    ImportPatch patch(Host().Module(), "kernel32.dll", "CloseHandle", reinterpret_cast<void*>(&CloseHandleFailing));
    ASSERT_TRUE(patch.Active());
    closePatch = &patch;
    EXPECT_FALSE(Boolean(job, GetParam()));
    closePatch = nullptr;
  }
  ExpectStatus(job, ERROR_DISK_FULL);
  EXPECT_EQ(Integer(job, "JobID"), id);
  EXPECT_EQ(StringProperty(job, "JobPath"), path);
  // The job was neither scheduled nor deleted: AbortJob ends it now.
  EXPECT_TRUE(Boolean(job, member::raw_job::AbortJob));
  ExpectStatus(job, 0);
  EXPECT_EQ(GetFileAttributesW(Widen(*path).c_str()), INVALID_FILE_ATTRIBUTES);
  Host().Drop(job);
}
INSTANTIATE_TEST_SUITE_P(Steps, PatchedSpoolFileClose, Values(member::raw_job::ScheduleJob, member::raw_job::AbortJob));

}  // namespace
