// The capture queue's state in the plug-in's words, a raw job waited for with WaitForJob, and
// one cancelled with AbortJob. Nothing reaches the queue's captures: the waited-for job's
// bytes go to a file that is deleted, the cancelled job is deleted before it is scheduled.
#include <windows.h>

#include <cstdio>
#include <string>

#include "demo_context.h"
#include "support/members.h"

namespace {

constexpr const char* kQueue = "RawCap";
constexpr const char* kStatusText = member::printer::StatusText;
constexpr const char* kWait = member::printer::WaitForJob;
constexpr const char* kAbort = member::raw_job::AbortJob;
constexpr const char* kOpenQueue = member::raw_job::OpenPrinter;

std::string YesNo(SimHost& host, HostObject printer, const char* question) {
  return host.Call<HostBoolean>(printer, question) ? "yes" : "no";
}

// Only shows what the open printer answers. A nil list of datatypes is printed with the printer's
// last error and does not count as a failure.
void ShowState(DemoContext& demo, HostObject printer) {
  SimHost& host = demo.Host();
  DemoProgram& p = demo.Program();
  Held<HostString> words(host, host.Call<HostString>(printer, kStatusText));
  std::printf("  %s: %s, offline %s, paused %s, needs attention %s\n", kQueue, p.Utf8(words.get()).c_str(),
              YesNo(host, printer, member::printer::IsOffline).c_str(), YesNo(host, printer, member::printer::IsPaused).c_str(),
              YesNo(host, printer, member::printer::NeedsAttention).c_str());
  Held<HostString> datatypes(host, host.Call<HostString>(printer, member::printer::Datatypes));
  // Both branches take c_str() of a temporary string; the temporaries live until the whole printf
  // statement ends, so the pointer is valid during the call.
  std::printf("  datatypes of its print processor: %s\n",
              datatypes ? p.Utf8(datatypes.get()).c_str() : ("not listed, " + demo.PrinterError(printer)).c_str());
}

// A raw job whose bytes the spooler writes to a file of the demonstration's own.
void WaitForAJob(DemoContext& demo, HostObject printer) {
  SimHost& host = demo.Host();
  DemoProgram& p = demo.Program();
  const TempFile output = DemoTempFile(L"winprintzrq-demo-wait.prn");
  const std::wstring& path = output.path;
  Held<HostObject> job(host, host.New(kRawJob));
  Held<HostString> queue = p.Text(kQueue), doc = p.Text(demo.Title("waited-for")), file = p.Text(output.utf8),
                   type = p.Text("RAW"), data = p.Text("a job to wait for\r\n");
  // The chain stops at the first call that gives false, or 0 for WritePrinter, and keeps that
  // step's name for the message. The order is the spooler's own: open, start the document, write,
  // end it.
  const char* failed = nullptr;
  if (!host.Call<HostBoolean>(job.get(), kOpenQueue, queue.get()))
    failed = "OpenPrinter";
  else if (!host.Call<HostBoolean>(
               job.get(), member::raw_job::StartDocPrinterToPath,
               doc.get(), file.get(), type.get()))
    failed = "StartDocPrinter";
  else if (!host.Call<HostInteger>(job.get(), member::raw_job::WritePrinter, data.get()))
    failed = "WritePrinter";
  else if (!host.Call<HostBoolean>(job.get(), member::raw_job::EndDocPrinter))
    failed = "EndDocPrinter";
  if (failed) {
    // The output file may exist already when a later step fails, so this way out deletes it too.
    DeleteFileW(path.c_str());
    // A raw job names its error properties lastError and lastErrorMessage, so the defaults of
    // PrinterError, which suit the printer object, are replaced here.
    return demo.Fail(std::string(failed) + ": " + demo.PrinterError(job.get(), "lastError", "lastErrorMessage"));
  }
  // The ID comes from the job object, but the wait is asked of the printer object, so the ID is
  // what links the two.
  const HostInteger id = host.Get<HostInteger>(job.get(), "JobID");
  const HostInteger status = host.Call<HostInteger>(printer, kWait, id, HostInteger{10000});
  // Deleted only after the wait, since the spooler may be writing to the file until the job is
  // done. It comes before the status check so that a failed wait leaves no file behind either.
  DeleteFileW(path.c_str());
  // A negative status means the wait itself failed, and the error is then the printer's, not the
  // job's. Zero is a good result, worded below as a job that has left the queue.
  if (status < 0) return demo.Fail("WaitForJob: " + demo.PrinterError(printer));
  std::printf("  a raw job to a file, waited for with WaitForJob: done, status %lld%s\n",
              static_cast<long long>(status), status == 0 ? " (it left the queue)" : "");
}

// A spool-file job written and then given up instead of scheduled.
void CancelAJob(DemoContext& demo) {
  SimHost& host = demo.Host();
  DemoProgram& p = demo.Program();
  Held<HostObject> job(host, host.New(kRawJob));
  Held<HostString> queue = p.Text(kQueue), data = p.Text("never printed\r\n");
  // AddJob needs the open printer, and the || keeps it from being called when OpenPrinter gives
  // false.
  if (!host.Call<HostBoolean>(job.get(), kOpenQueue, queue.get()) ||
      !host.Call<HostBoolean>(job.get(), member::raw_job::AddJob))
    return demo.Fail("AddJob: " + demo.PrinterError(job.get(), "lastError", "lastErrorMessage"));
  // Read before AbortJob, so that the check afterwards does not depend on what the object still
  // holds once the job is cancelled.
  const std::wstring path = DemoProgram::Wide(p.StringProperty(job.get(), "JobPath"));
  host.Call<HostInteger>(job.get(), member::raw_job::WriteJob, data.get());
  if (!host.Call<HostBoolean>(job.get(), kAbort))
    return demo.Fail("AbortJob: " + demo.PrinterError(job.get(), "lastError", "lastErrorMessage"));
  // GetFileAttributesW gives INVALID_FILE_ATTRIBUTES when there is no file at the path, which is
  // the result wanted here.
  const bool gone = GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES;
  std::printf("  a raw job through AddJob, cancelled with AbortJob: deleted, JobID now %lld, spool file %s\n",
              static_cast<long long>(host.Get<HostInteger>(job.get(), "JobID")), gone ? "gone" : "still there");
  // Counted as a failure without returning, so that ClosePrinter below still runs.
  if (!gone) demo.Fail("the cancelled job's spool file is still there");
  host.Call(job.get(), member::raw_job::ClosePrinter);
}

}  // namespace

void ShowJobControl(DemoContext& demo) {
  std::printf("\nPrinter state in words, a raw job waited for and one cancelled\n");
  // Checked before any call, so a build that lacks one of these classes or methods skips the whole
  // part instead of failing halfway.
  if (!demo.Needs({kPrinter, kRawJob}, {{kPrinter, kStatusText}, {kPrinter, kWait}, {kRawJob, kAbort}})) return;
  Held<HostString> queue = demo.Program().Text(kQueue);
  SimHost& host = demo.Host();
  Held<HostObject> printer(host, host.CallShared<HostObject>(kPrinter, kOpenPrinter, queue.get(), HostBoolean{0}));
  if (!printer) return demo.Fail("OpenPrinter gives nil for RawCap");
  // The three steps report through demo and return nothing, so a failure in one does not keep the
  // next from running. CancelAJob takes no printer because its raw job opens the queue itself.
  ShowState(demo, printer.get());
  WaitForAJob(demo, printer.get());
  CancelAJob(demo);
}
