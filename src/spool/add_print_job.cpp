#include "spool/add_print_job.h"

#include <winspool.h>

#include <utility>

#include "bridge/encodings.h"
#include "bridge/holders.h"
#include "bridge/path.h"
#include "bridge/rb_text.h"
#include "bridge/string_builders.h"
#include "bridge/windows_outcome.h"
#include "printers/print_processor.h"
#include "printers/printer_handle.h"
#include "runtime/class_table.h"
#include "runtime/instance_data.h"

namespace {

// The spooler's job ID is a DWORD: the 64-bit Integer holds its whole value, the 32-bit one its
// bits (an ID from 2^31 on reads negative there), which ScheduleJob and AbortJob give back as
// the same DWORD.
HostInteger JobIdOf(DWORD id) { return static_cast<HostInteger>(id); }

HANDLE Spooler(const AddPrintJobData& d) { return reinterpret_cast<HANDLE>(d.printerHandle); }

// A nil argument goes to the spooler as a null pointer, not as an empty text.
const wchar_t* TextOrNull(HostString s, rbText& text) { return s ? text.UTF16() : nullptr; }

// Whether a step of a sequence failed: the first failure is the one reported.
bool StepFailed(const Outcome<HostBoolean>& step) { return step.ended == Ended::WindowsFailed; }

// Not attempted when no spool file is open.
Outcome<HostBoolean> CloseJobFile(AddPrintJobData& d) {
  if (!d.jobFileHandle) return kNotAttempted;
  return CallResult(CloseHandle(std::exchange(d.jobFileHandle, nullptr)));
}

// The object's handle is gone whatever the spooler answers; ClosePrinter reports the answer.
BOOL ClosePrinterHandle(AddPrintJobData& d) {
  if (!d.printerHandle) return TRUE;
  d.documentOpen = false;
  return ::ClosePrinter(reinterpret_cast<HANDLE>(std::exchange(d.printerHandle, 0)));
}

// Deletes a job that AddJob made instead of scheduling it. Wine's spooler keeps the file of a
// deleted job; Windows has removed it already.
BOOL DeleteSpoolJob(HANDLE printer, DWORD jobID, const wchar_t* path) {
  if (!SetJobW(printer, jobID, 0, nullptr, JOB_CONTROL_DELETE)) return FALSE;
  DeleteFileW(path);
  return TRUE;
}

Outcome<HostBoolean> JobAdd(AddPrintJobData& d) {
  ReleaseField(d.jobPath);
  d.jobID = 0;
  if (Outcome<HostBoolean> closed = CloseJobFile(d); StepFailed(closed)) return closed;
  // One call: a path that does not fit makes AddJobW fail, and that is reported.
  alignas(ADDJOB_INFO_1W) BYTE buffer[1032] = {};
  DWORD needed = 0;
  if (!AddJobW(Spooler(d), 1, buffer, sizeof buffer, &needed)) return LastWindowsError();
  const auto* info = reinterpret_cast<const ADDJOB_INFO_1W*>(buffer);
  d.jobPath = WString2RB(info->Path);
  // A job whose path the program cannot be given could be neither written nor aborted by it.
  if (!d.jobPath) {
    DeleteSpoolJob(Spooler(d), info->JobId, info->Path);
    return kOutOfMemory;
  }
  d.jobID = JobIdOf(info->JobId);
  HANDLE file = CreateFileW(info->Path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return LastWindowsError();
  d.jobFileHandle = file;
  return Success<HostBoolean>(true);
}

// Hands every byte to write(bytes, count, &written), which may take fewer than given: the rest
// goes in further calls. False after a failed call, or one that took nothing of what is left
// (ERROR_WRITE_FAULT then), with total the bytes taken before.
template <typename Write>
bool WriteAll(const rbData& data, DWORD& total, Write&& write) {
  const auto* bytes = static_cast<const BYTE*>(data.Data());
  const DWORD size = static_cast<DWORD>(data.Size());
  total = 0;
  do {
    DWORD written = 0;
    if (!write(bytes + total, size - total, &written)) return false;
    if (written == 0 && size > total) {
      SetLastError(ERROR_WRITE_FAULT);
      return false;
    }
    // A port monitor that claims more than it was given has taken it all.
    total += written < size - total ? written : size - total;
  } while (total < size);
  return true;
}

Outcome<HostInteger> JobWrite(AddPrintJobData& d, HostString data) {
  if (!d.jobFileHandle) return kNotAttempted;
  rbData bytes(data);
  DWORD total = 0;
  const bool whole = WriteAll(bytes, total, [&](const BYTE* from, DWORD count, DWORD* written) {
    return WriteFile(d.jobFileHandle, from, count, written, nullptr);
  });
  // A short count is never a success: it comes with the error.
  if (!whole) return FailedWith(LastWindowsError(), static_cast<HostInteger>(total));
  return Success(static_cast<HostInteger>(total));
}

Outcome<HostBoolean> JobSchedule(AddPrintJobData& d) {
  // The spooler reads the file only once it is closed; a file that did not close is not handed on.
  if (Outcome<HostBoolean> closed = CloseJobFile(d); StepFailed(closed)) return closed;
  // The job ID is a DWORD: one the program set that is no 32-bit word is refused.
  if (!FitsInt32OrUint32(d.jobID)) return kNotAttempted;
  return CallResult(ScheduleJob(Spooler(d), static_cast<DWORD>(d.jobID)));
}

Outcome<HostBoolean> JobOpenPrinter(AddPrintJobData& d, HostString printerName) {
  rbText name(printerName);
  const wchar_t* wide = TextOrNull(printerName, name);
  if (RaiseIfFailed({&name})) return kRaised;
  const Outcome<HostBoolean> closed = CloseJobFile(d);
  ClosePrinterHandle(d);
  if (StepFailed(closed)) return closed;
  PrinterHandle printer = OpenPrinterHandle(wide, false);
  if (!printer) return LastWindowsError();
  d.printerHandle = reinterpret_cast<HostInteger>(printer.Release());
  return Success<HostBoolean>(true);
}

Outcome<Nothing> JobClosePrinter(AddPrintJobData& d) {
  if (!d.printerHandle) return kNotAttempted;
  if (!ClosePrinterHandle(d)) return LastWindowsError();
  return Success();
}

// XPS-only drivers refuse RAW: the message says so and names what the print processor accepts.
bool WriteRefusal(TextSink<wchar_t>& text, const wchar_t* datatype, const Datatypes& accepted) {
  if (!datatype) {
    text.Append(L"The printer driver does not accept its default datatype.");
  } else if (_wcsicmp(datatype, L"RAW") == 0) {
    text.Append(L"The printer driver does not accept raw data (datatype \"RAW\").");
  } else {
    text.Append(L"The printer driver does not accept the datatype \"");
    text.Append(datatype);
    text.Append(L"\".");
  }
  TextSink<wchar_t> names;
  WriteDatatypeNames(accepted, names);
  if (names.Length() > 0) {
    text.Append(L" It accepts: ");
    WriteDatatypeNames(accepted, text);
    text.Append(L".");
  } else {
    text.Append(L" Its print processor does not list the datatypes it accepts.");
  }
  return true;
}

// The refusal said with what the print processor accepts; memory that runs out leaves the
// system's text for the code.
Failure RefusedDatatype(AddPrintJobData& d, const wchar_t* datatype, Failure refused) {
  const Datatypes accepted = PrinterDatatypes(Spooler(d));
  bool failed = accepted.OutOfMemory();
  HostString message = nullptr;
  if (!failed)
    message = BuildTwoPassText<wchar_t>(HostEncodingUTF16, failed,
                                        [&](TextSink<wchar_t>& text) { return WriteRefusal(text, datatype, accepted); });
  if (failed) return OutOfMemoryAfter(refused.code);
  return SaidAs(refused, message);
}

Outcome<HostBoolean> StartDoc(AddPrintJobData& d, HostString docName, const wchar_t* outputFile, HostString datatype) {
  rbText name(docName), type(datatype);
  DOC_INFO_1W info{const_cast<wchar_t*>(TextOrNull(docName, name)), const_cast<wchar_t*>(outputFile),
                   const_cast<wchar_t*>(TextOrNull(datatype, type))};
  if (RaiseIfFailed({&name, &type})) return kRaised;
  ReleaseField(d.jobPath);
  d.jobID = 0;
  DWORD job = StartDocPrinterW(Spooler(d), 1, reinterpret_cast<BYTE*>(&info));
  d.documentOpen = job != 0;
  if (job) {
    d.jobID = JobIdOf(job);
    return Success<HostBoolean>(true);
  }
  const Failure refused = LastWindowsError();
  if (refused.code == ERROR_INVALID_DATATYPE) return RefusedDatatype(d, info.pDatatype, refused);
  return refused;
}

Outcome<HostBoolean> StartDocToPath(AddPrintJobData& d, HostString docName, HostString outputFilePath,
                                    HostString datatype) {
  rbText path(outputFilePath);
  const wchar_t* outputFile = TextOrNull(outputFilePath, path);
  if (RaiseIfFailed({&path})) return kRaised;
  return StartDoc(d, docName, outputFile, datatype);
}

Outcome<HostBoolean> StartDocToFile(AddPrintJobData& d, HostString docName, HostObject outputFile,
                                    HostString datatype) {
  Path path(outputFile);
  if (path.Failed()) return kOutOfMemory;
  return StartDoc(d, docName, path.UnixFilePathUTF16(), datatype);
}

Outcome<HostBoolean> StartDocToPrinter(AddPrintJobData& d, HostString docName, HostString datatype) {
  return StartDocToFile(d, docName, nullptr, datatype);
}

template <BOOL(WINAPI* Call)(HANDLE)>
Outcome<HostBoolean> PrinterCall(AddPrintJobData& d) {
  return CallResult(Call(Spooler(d)));
}

// A document that failed to end may still be there to abort.
Outcome<HostBoolean> JobEndDoc(AddPrintJobData& d) {
  const Outcome<HostBoolean> ended = CallResult(EndDocPrinter(Spooler(d)));
  if (ended.value) d.documentOpen = false;
  return ended;
}

// The declaration promises 1 or 0, unlike WriteJob, which gives the count.
Outcome<HostInteger> JobWritePrinter(AddPrintJobData& d, HostString data) {
  rbData bytes(data);
  DWORD total = 0;
  // The spooler only reads the buffer; the host's own bytes go to it as they are.
  if (!WriteAll(bytes, total, [&](const BYTE* from, DWORD count, DWORD* written) {
        return WritePrinter(Spooler(d), const_cast<BYTE*>(from), count, written);
      }))
    return LastWindowsError();
  return Success<HostInteger>(1);
}

Outcome<HostBoolean> JobFlush(AddPrintJobData& d, HostInteger bytes, HostInteger sleepMs) {
  DWORD count = 0, sleep = 0;
  if (!StoreIfUint32(bytes, count) || !StoreIfUint32(sleepMs, sleep)) return WindowsError(ERROR_INVALID_PARAMETER);
  // Zeros: what a printer left waiting for the rest of a page takes as filler.
  // No filler is memory that cannot be had, said as the class's other members say it.
  OwnedBlock filler(AllocBlock(count ? int64_t{count} : 1));
  if (!filler) return kOutOfMemory;
  DWORD written = 0;
  return CallResult(FlushPrinter(Spooler(d), filler.Get(), count, &written, sleep));
}

Outcome<HostBoolean> JobAbort(AddPrintJobData& d) {
  // No job, or a document already ended or closed with its printer: AbortPrinter would answer
  // for nothing (Wine's says TRUE, even for handle 0).
  if (!d.jobPath && (d.jobID == 0 || !d.documentOpen)) return kNotAttempted;
  Outcome<HostBoolean> ended;
  if (d.jobPath) {
    // The spool-file route: the job AddJob made is deleted instead of scheduled. The path is
    // copied first: without it the file would stay behind a job reported deleted.
    rbText path(d.jobPath);
    const wchar_t* file = path.UTF16();
    if (RaiseIfFailed({&path})) return kRaised;
    if (Outcome<HostBoolean> closed = CloseJobFile(d); StepFailed(closed)) return closed;
    // As for ScheduleJob: a job ID the program set that is no 32-bit word names no job.
    if (!FitsInt32OrUint32(d.jobID)) return kNotAttempted;
    ended = CallResult(DeleteSpoolJob(Spooler(d), static_cast<DWORD>(d.jobID), file));
  } else {
    // The document route: the spooler drops what was written and ends the document.
    ended = CallResult(AbortPrinter(Spooler(d)));
  }
  if (!ended.value) return ended;
  d.documentOpen = false;
  ReleaseField(d.jobPath);
  d.jobID = 0;
  return ended;
}

void Destroy(HostObject self) {
  AddPrintJobData& d = *InstanceData<AddPrintJobData>(self, AddPrintJobClass);
  static_cast<void>(CloseJobFile(d));
  ClosePrinterHandle(d);
  ReleaseField(d.lastErrorMessage);
  ReleaseField(d.jobPath);
}

// Console-safe throughout: raw jobs need no user interface.
constexpr uint32_t kMethodFlags = ConsoleSafe;
constexpr uint32_t kPropertyFlags = ConsoleSafe | RuntimeOnlyFlag;

const PropertyMember properties[] = {
    FieldProperty<&AddPrintJobData::jobPath>("JobPath", "String", kPropertyFlags),
    FieldProperty<&AddPrintJobData::jobID>("JobID", "Integer", kPropertyFlags),
    FieldProperty<&AddPrintJobData::lastError>("lastError", "Integer", kPropertyFlags),
    FieldProperty<&AddPrintJobData::lastErrorMessage>("lastErrorMessage", "String", kPropertyFlags),
    FieldProperty<&AddPrintJobData::printerHandle>("PrinterHandle", "Integer", kPropertyFlags),
};

const MethodMember methods[] = {
    Method<&JobAdd>("AddJob as boolean", kMethodFlags),
    Method<&JobWrite>("WriteJob(data as string) as integer", kMethodFlags),
    Method<&JobSchedule>("ScheduleJob as boolean", kMethodFlags),
    Method<&JobOpenPrinter>("OpenPrinter(PrinterName as string) as boolean", kMethodFlags),
    Method<&JobClosePrinter>("ClosePrinter", kMethodFlags),
    Method<&PrinterCall<StartPagePrinter>>("StartPagePrinter as boolean", kMethodFlags),
    Method<&JobWritePrinter>("WritePrinter(data as string) as integer", kMethodFlags),
    Method<&JobEndDoc>("EndDocPrinter as boolean", kMethodFlags),
    Method<&PrinterCall<EndPagePrinter>>("EndPagePrinter as boolean", kMethodFlags),
    Method<&StartDocToPath>(
        "StartDocPrinter(DocName as string, OutputFilePath as string, Datatype as string) as boolean", kMethodFlags),
    Method<&StartDocToFile>(
        "StartDocPrinter(DocName as string, OutputFile as folderitem, Datatype as string) as boolean", kMethodFlags),
    Method<&StartDocToPrinter>("StartDocPrinter(DocName as string, Datatype as string) as boolean", kMethodFlags),
    Method<&JobAbort>("AbortJob as Boolean", kMethodFlags),
    Method<&JobFlush>("FlushJob(Bytes as Integer, SleepMs as Integer) as Boolean", kMethodFlags),
};

const ConstantMember constants[] = {
    ConstantEntry("kDataFormatRAW = \"RAW\""),
    ConstantEntry("kDataFormatXPS_PASS = \"XPS_PASS\""),
};

}  // namespace

ClassDescriptor AddPrintJobClass = {
    .name = "WindowsAddPrintJobZRQ",
    .dataSize = sizeof(AddPrintJobData),
    .destructor = Routine(&Destroy),
    .flags = ConsoleSafe,
    .properties = properties,
    .methods = methods,
    .constants = constants,
};
