/*
 * Drives the plug-in through one printer object and two raw jobs and prints what came back. The
 * run first checks that the build has the classes and methods it needs, then opens the queue once;
 * that printer object serves both the state lines and the wait for the first job. The first job
 * goes through the document calls, the second through AddJob and is aborted before it is
 * scheduled. Failures add up in one member, which becomes the result, so a failed first job
 * doesn't keep the second from running.
 */
#include "job_control_demo.h"

#include <windows.h>

#include <cstdio>
#include <string>

namespace {

constexpr const char* kPrinter = "WindowsPrinterZRQ";
constexpr const char* kRawJob = "WindowsAddPrintJobZRQ";
// Declarations serve as lookup keys: HostClassImpl::FindMethod compares the whole text, so an
// instance method's string must match the registered one exactly, capitals and spaces included.
constexpr const char* kStatusText = "StatusText as String";
constexpr const char* kWait = "WaitForJob(JobID as Integer, TimeoutMs as Integer) as Integer";
constexpr const char* kAbort = "AbortJob as Boolean";
constexpr const char* kOpen = "OpenPrinter(PrinterName as string, admin as boolean = false) as WindowsPrinterZRQ";
// The capture queue: nothing of the demonstration's jobs reaches it (one goes to a file, one
// is cancelled).
constexpr const char* kQueue = "RawCap";

class JobControlDemo {
 public:
  explicit JobControlDemo(DemoProgram& p) : p_(p), host_(p.Host()) {}

  int Run() {
    std::printf("\nPrinter state in words, a raw job waited for and one cancelled\n");
    for (const char* c : {kPrinter, kRawJob})
      if (!p_.HasClass(c)) return Skip(c);
    for (const char* m : {kStatusText, kWait}) if (!p_.HasMethod(kPrinter, m)) return Skip(m);
    if (!p_.HasMethod(kRawJob, kAbort)) return Skip(kAbort);
    Held<HostString> queue = p_.Text(kQueue);
    // The admin argument is passed outright as 0, the same value as the default in the
    // declaration.
    Held<HostObject> printer(host_.CallShared<HostObject>(kPrinter, kOpen, queue.get(), HostBoolean{0}));
    if (!printer) return Fail("OpenPrinter gives nil for RawCap");
    ShowState(printer.get());
    WaitForAJob(printer.get());
    CancelAJob();
    return failures_;
  }

 private:
  // Gives 0, so that a build without the class or method counts as having no failures.
  int Skip(const char* what) {
    std::printf("  skipped: this build has no %s\n", what);
    return 0;
  }
  // Gives the new total, so Run can return it directly: 1 when the printer can't be opened.
  int Fail(const std::string& what) {
    std::printf("  FAILED: %s\n", what.c_str());
    return ++failures_;
  }
  // The property names are parameters because the printer spells them Lasterror and
  // LasterrorMessage, the job lastError and lastErrorMessage, and property lookup is
  // case-sensitive.
  std::string Error(HostObject o, const char* code, const char* message) {
    return "error " + std::to_string(host_.Get<int32_t>(o, code)) + " (" + p_.StringProperty(o, message) + ")";
  }
  std::string YesNo(HostObject printer, const char* question) {
    return host_.Call<HostBoolean>(printer, question) ? "yes" : "no";
  }
  bool Call(HostObject job, const char* declaration) { return host_.Call<HostBoolean>(job, declaration) != 0; }

  void ShowState(HostObject printer) {
    Held<HostString> words(host_.Call<HostString>(printer, kStatusText));
    std::printf("  %s: %s, offline %s, paused %s, needs attention %s\n", kQueue, p_.Utf8(words.get()).c_str(),
                YesNo(printer, "IsOffline as Boolean").c_str(), YesNo(printer, "IsPaused as Boolean").c_str(),
                YesNo(printer, "NeedsAttention as Boolean").c_str());
    // A nil list is printed with the printer's error but isn't counted as a failure.
    Held<HostString> datatypes(host_.Call<HostString>(printer, "Datatypes as String"));
    if (datatypes)
      std::printf("  datatypes of its print processor: %s\n", p_.Utf8(datatypes.get()).c_str());
    else
      std::printf("  datatypes of its print processor: not listed, %s\n", Error(printer, "Lasterror", "LasterrorMessage").c_str());
  }

  // A raw job whose bytes the spooler writes to a file of its own, waited for until done.
  void WaitForAJob(HostObject printer) {
    wchar_t folder[MAX_PATH];
    const DWORD n = GetTempPathW(MAX_PATH, folder);
    // GetTempPathW ends the folder with a backslash, so the file name can follow directly.
    const std::wstring path = std::wstring(folder, n) + L"winprintzrq-demo-wait.prn";
    // One UTF-16 unit takes at most three bytes in UTF-8, hence 260 * 3 = 780 bytes. The length -1
    // below makes the terminating zero part of the conversion.
    char utf8[MAX_PATH * 3] = {};
    WideCharToMultiByte(CP_UTF8, 0, path.c_str(), -1, utf8, sizeof utf8, nullptr, nullptr);
    Held<HostObject> job(host_.New(kRawJob));
    Held<HostString> queue = p_.Text(kQueue), doc = p_.Text("WinPrintZRQ demonstration, waited for"),
                     file = p_.Text(utf8), type = p_.Text("RAW"), data = p_.Text("a job to wait for\r\n");
    // Keeps the name of the first step that gives zero. The else-if chain then makes no further
    // call, so the job's error properties still belong to that step when they are read.
    const char* failed = nullptr;
    if (!host_.Call<HostBoolean>(job.get(), "OpenPrinter(PrinterName as string) as boolean", queue.get()))
      failed = "OpenPrinter";
    else if (!host_.Call<HostBoolean>(job.get(),
                                      "StartDocPrinter(DocName as string, OutputFilePath as string, Datatype as string) "
                                      "as boolean",
                                      doc.get(), file.get(), type.get()))
      failed = "StartDocPrinter";
    else if (!host_.Call<int32_t>(job.get(), "WritePrinter(data as string) as integer", data.get()))
      failed = "WritePrinter";
    else if (!Call(job.get(), "EndDocPrinter as boolean"))
      failed = "EndDocPrinter";
    if (failed) {
      DeleteFileW(path.c_str());
      Fail(std::string(failed) + ": " + Error(job.get(), "lastError", "lastErrorMessage"));
      return;
    }
    const int32_t id = host_.Get<int32_t>(job.get(), "JobID");
    // The wait is asked of the printer object, with the job named only by its number, for at most
    // 10000 ms. A negative result is treated as failure and zero is printed as a job that has left
    // the queue.
    const HostInteger status = host_.Call<HostInteger>(printer, kWait, HostInteger{id}, HostInteger{10000});
    // Deleted only after the wait, since the spooler may still be writing the file before that;
    // this also cleans up when the wait failed.
    DeleteFileW(path.c_str());
    if (status < 0) {
      Fail("WaitForJob: " + Error(printer, "Lasterror", "LasterrorMessage"));
      return;
    }
    std::printf("  a raw job to a file, waited for with WaitForJob: done, status %lld%s\n",
                static_cast<long long>(status), status == 0 ? " (it left the queue)" : "");
  }

  // A spool-file job written and then given up instead of scheduled.
  void CancelAJob() {
    Held<HostObject> job(host_.New(kRawJob));
    Held<HostString> queue = p_.Text(kQueue), data = p_.Text("never printed\r\n");
    if (!host_.Call<HostBoolean>(job.get(), "OpenPrinter(PrinterName as string) as boolean", queue.get()) ||
        !Call(job.get(), "AddJob as boolean")) {
      Fail("AddJob: " + Error(job.get(), "lastError", "lastErrorMessage"));
      return;
    }
    // The path is fetched while the job still exists, because it is needed after AbortJob to look
    // for the spool file.
    const std::wstring path = DemoProgram::Wide(p_.StringProperty(job.get(), "JobPath"));
    host_.Call<int32_t>(job.get(), "WriteJob(data as string) as integer", data.get());
    if (!Call(job.get(), kAbort)) {
      Fail("AbortJob: " + Error(job.get(), "lastError", "lastErrorMessage"));
      return;
    }
    // The attribute query fails when nothing is at the path, which is how a deleted spool file
    // shows.
    const bool gone = GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES;
    std::printf("  a raw job through AddJob, cancelled with AbortJob: deleted, JobID now %d, spool file %s\n",
                host_.Get<int32_t>(job.get(), "JobID"), gone ? "gone" : "still there");
    if (!gone) Fail("the cancelled job's spool file is still there");
    host_.Call(job.get(), "ClosePrinter");
  }

  // Both references are borrowed, so the program and its host must outlive this object.
  DemoProgram& p_;
  SimHost& host_;
  int failures_ = 0;
};

}  // namespace

// A fresh object for each call starts the failure count at zero.
int DemonstrateJobControl(DemoProgram& p) { return JobControlDemo(p).Run(); }
