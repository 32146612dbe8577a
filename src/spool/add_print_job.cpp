#include "spool/add_print_job.h"

#include <winspool.h>

#include <cstddef>
#include <iterator>

#include "bridge/call_status.h"
#include "bridge/encodings.h"
#include "bridge/exceptions.h"
#include "bridge/holders.h"
#include "bridge/path.h"
#include "bridge/rb_text.h"
#include "bridge/string_builders.h"
#include "printers/print_processor.h"
#include "runtime/class_table.h"
#include "runtime/instance_data.h"

namespace {

AddPrintJobData& Data(HostObject self) { return *InstanceData<AddPrintJobData>(self, AddPrintJobClass); }

// The spooler's job ID is a DWORD: the 64-bit Integer holds its whole value, the 32-bit one its
// bits (an ID from 2^31 on reads negative there), which ScheduleJob and AbortJob give back as
// the same DWORD.
HostInteger JobIdOf(DWORD id) { return static_cast<HostInteger>(id); }

// Every method starts here: no message, and -1 until a system call has answered.
void Reset(AddPrintJobData& d) { BeginCallStatus(d.lastError, d.lastErrorMessage); }

// Records the failure of the system call just made, with the system's text for it.
void Fail(AddPrintJobData& d) { CallStatusFailed(d.lastError, d.lastErrorMessage, GetLastError()); }

bool Outcome(AddPrintJobData& d, bool ok) {
  if (ok)
    d.lastError = 0;
  else
    Fail(d);
  return ok;
}

// A nil argument goes to the spooler as a null pointer, not as an empty text.
const wchar_t* TextOrNull(HostString s, rbText& text) { return s ? text.UTF16() : nullptr; }

void CloseJobFile(AddPrintJobData& d) {
  Reset(d);
  if (!d.jobFileHandle) return;
  HANDLE file = d.jobFileHandle;
  d.jobFileHandle = nullptr;
  Outcome(d, CloseHandle(file));
}

void ClosePrinterHandle(AddPrintJobData& d) {
  Reset(d);
  if (!d.printerHandle) return;
  HANDLE printer = d.printerHandle;
  d.printerHandle = nullptr;
  d.documentOpen = false;
  Outcome(d, ::ClosePrinter(printer));
}

// Deletes a job that AddJob made instead of scheduling it. Wine's spooler keeps the file of a
// deleted job; Windows has removed it already.
BOOL DeleteSpoolJob(HANDLE printer, DWORD jobID, const wchar_t* path) {
  if (!SetJobW(printer, jobID, 0, nullptr, JOB_CONTROL_DELETE)) return FALSE;
  DeleteFileW(path);
  return TRUE;
}

HostBoolean JobAdd(HostObject self) {
  AddPrintJobData& d = Data(self);
  Reset(d);
  ReleaseField(d.jobPath);
  d.jobID = 0;
  CloseJobFile(d);
  // One call: a path that does not fit makes AddJobW fail, and that is reported.
  alignas(ADDJOB_INFO_1W) BYTE buffer[1032] = {};
  DWORD needed = 0;
  if (!AddJobW(d.printerHandle, 1, buffer, sizeof buffer, &needed)) return Outcome(d, false);
  const auto* info = reinterpret_cast<const ADDJOB_INFO_1W*>(buffer);
  d.jobPath = WString2RB(info->Path);
  // A job whose path the program cannot be given could be neither written nor aborted by it.
  if (!d.jobPath) {
    DeleteSpoolJob(d.printerHandle, info->JobId, info->Path);
    RaiseOutOfMemory();
    return false;
  }
  d.jobID = JobIdOf(info->JobId);
  HANDLE file = CreateFileW(info->Path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return Outcome(d, false);
  d.jobFileHandle = file;
  return Outcome(d, true);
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

HostInteger JobWrite(HostObject self, HostString data) {
  AddPrintJobData& d = Data(self);
  Reset(d);
  if (!d.jobFileHandle) return 0;
  rbData bytes(data);
  DWORD total = 0;
  Outcome(d, WriteAll(bytes, total, [&](const BYTE* from, DWORD count, DWORD* written) {
    return WriteFile(d.jobFileHandle, from, count, written, nullptr);
  }));
  return static_cast<HostInteger>(total);
}

HostBoolean JobSchedule(HostObject self) {
  AddPrintJobData& d = Data(self);
  Reset(d);
  CloseJobFile(d);  // the spooler reads the file only once it is closed
  // The job ID is a DWORD: one the program set that is no 32-bit word is refused.
  if (!FitsInt32OrUint32(d.jobID)) {
    Reset(d);
    return false;
  }
  return Outcome(d, ScheduleJob(d.printerHandle, static_cast<DWORD>(d.jobID)));
}

HostBoolean JobOpenPrinter(HostObject self, HostString printerName) {
  AddPrintJobData& d = Data(self);
  Reset(d);
  rbText name(printerName);
  const wchar_t* wide = TextOrNull(printerName, name);
  if (RaiseIfFailed({&name})) return false;
  CloseJobFile(d);
  ClosePrinterHandle(d);
  HANDLE printer = nullptr;
  if (!OpenPrinterW(const_cast<wchar_t*>(wide), &printer, nullptr)) return Outcome(d, false);
  d.printerHandle = printer;
  return Outcome(d, true);
}

void JobClosePrinter(HostObject self) { ClosePrinterHandle(Data(self)); }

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

// Memory that runs out leaves the system's text for the code.
void ExplainRefusedDatatype(AddPrintJobData& d, const wchar_t* datatype) {
  const Datatypes accepted = PrinterDatatypes(d.printerHandle);
  bool failed = accepted.OutOfMemory();
  HostString message = nullptr;
  if (!failed)
    message = BuildTwoPassText<wchar_t>(HostEncodingUTF16, failed,
                                        [&](TextSink<wchar_t>& text) { return WriteRefusal(text, datatype, accepted); });
  if (failed) {
    RaiseOutOfMemory();
    return;
  }
  ReleaseField(d.lastErrorMessage);
  d.lastErrorMessage = message;
}

HostBoolean StartDoc(AddPrintJobData& d, HostString docName, const wchar_t* outputFile, HostString datatype) {
  rbText name(docName), type(datatype);
  DOC_INFO_1W info{const_cast<wchar_t*>(TextOrNull(docName, name)), const_cast<wchar_t*>(outputFile),
                   const_cast<wchar_t*>(TextOrNull(datatype, type))};
  if (RaiseIfFailed({&name, &type})) return false;
  ReleaseField(d.jobPath);
  d.jobID = 0;
  DWORD job = StartDocPrinterW(d.printerHandle, 1, reinterpret_cast<BYTE*>(&info));
  if (job) d.jobID = JobIdOf(job);
  d.documentOpen = job != 0;
  const bool refusedDatatype = !job && GetLastError() == ERROR_INVALID_DATATYPE;
  Outcome(d, job != 0);
  if (refusedDatatype) ExplainRefusedDatatype(d, info.pDatatype);
  return job != 0;
}

HostBoolean StartDocToPath(HostObject self, HostString docName, HostString outputFilePath, HostString datatype) {
  AddPrintJobData& d = Data(self);
  Reset(d);
  rbText path(outputFilePath);
  const wchar_t* outputFile = TextOrNull(outputFilePath, path);
  if (RaiseIfFailed({&path})) return false;
  return StartDoc(d, docName, outputFile, datatype);
}

// The FolderItem forms reset the status as well, so a success never keeps an old message.
HostBoolean StartDocToFile(HostObject self, HostString docName, HostObject outputFile, HostString datatype) {
  AddPrintJobData& d = Data(self);
  Reset(d);
  Path path(outputFile);
  if (path.Failed()) {
    RaiseOutOfMemory();
    return false;
  }
  return StartDoc(d, docName, path.UnixFilePathUTF16(), datatype);
}

HostBoolean StartDocToPrinter(HostObject self, HostString docName, HostString datatype) {
  return StartDocToFile(self, docName, nullptr, datatype);
}

template <BOOL(WINAPI* Call)(HANDLE)>
HostBoolean PrinterCall(HostObject self) {
  AddPrintJobData& d = Data(self);
  Reset(d);
  return Outcome(d, Call(d.printerHandle));
}

// A document that failed to end may still be there to abort.
HostBoolean JobEndDoc(HostObject self) {
  AddPrintJobData& d = Data(self);
  Reset(d);
  if (!Outcome(d, EndDocPrinter(d.printerHandle))) return false;
  d.documentOpen = false;
  return true;
}

// The declaration promises 1 or 0, unlike WriteJob, which gives the count.
HostInteger JobWritePrinter(HostObject self, HostString data) {
  AddPrintJobData& d = Data(self);
  Reset(d);
  rbData bytes(data);
  DWORD total = 0;
  // The spooler only reads the buffer; the host's own bytes go to it as they are.
  return Outcome(d, WriteAll(bytes, total, [&](const BYTE* from, DWORD count, DWORD* written) {
    return WritePrinter(d.printerHandle, const_cast<BYTE*>(from), count, written);
  })) ? 1 : 0;
}

HostBoolean JobFlush(HostObject self, HostInteger bytes, HostInteger sleepMs) {
  AddPrintJobData& d = Data(self);
  Reset(d);
  DWORD count = 0, sleep = 0;
  if (!StoreIfUint32(bytes, count) || !StoreIfUint32(sleepMs, sleep)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return Outcome(d, false);
  }
  // Zeros: what a printer left waiting for the rest of a page takes as filler.
  // No filler is memory that cannot be had, said as the class's other members say it.
  OwnedBlock filler(AllocBlock(count ? int64_t{count} : 1));
  if (!filler) {
    RaiseOutOfMemory();
    return false;
  }
  DWORD written = 0;
  return Outcome(d, FlushPrinter(d.printerHandle, filler.Get(), count, &written, sleep));
}

HostBoolean JobAbort(HostObject self) {
  AddPrintJobData& d = Data(self);
  Reset(d);
  // No job, or a document already ended or closed with its printer: AbortPrinter would answer
  // for nothing (Wine's says TRUE, even for handle 0).
  if (!d.jobPath && (d.jobID == 0 || !d.documentOpen)) return false;
  bool ended;
  if (d.jobPath) {
    // The spool-file route: the job AddJob made is deleted instead of scheduled. The path is
    // copied first: without it the file would stay behind a job reported deleted.
    rbText path(d.jobPath);
    const wchar_t* file = path.UTF16();
    if (RaiseIfFailed({&path})) return false;
    CloseJobFile(d);
    // As for ScheduleJob: a job ID the program set that is no 32-bit word names no job.
    if (!FitsInt32OrUint32(d.jobID)) {
      Reset(d);
      return false;
    }
    ended = DeleteSpoolJob(d.printerHandle, static_cast<DWORD>(d.jobID), file);
  } else {
    // The document route: the spooler drops what was written and ends the document.
    ended = AbortPrinter(d.printerHandle);
  }
  if (!Outcome(d, ended)) return false;
  d.documentOpen = false;
  ReleaseField(d.jobPath);
  d.jobID = 0;
  return true;
}

void Destroy(HostObject self) {
  AddPrintJobData& d = Data(self);
  CloseJobFile(d);
  ClosePrinterHandle(d);
  ReleaseField(d.lastErrorMessage);
  ReleaseField(d.jobPath);
}

// Console-safe throughout: raw jobs need no user interface.
constexpr uint32_t kMethodFlags = ConsoleSafe;
constexpr uint32_t kPropertyFlags = ConsoleSafe | RuntimeOnlyFlag;

const PropertyMember properties[] = {
    FieldProperty("JobPath", "String", offsetof(AddPrintJobData, jobPath), kPropertyFlags),
    FieldProperty("JobID", "Integer", offsetof(AddPrintJobData, jobID), kPropertyFlags),
    FieldProperty("lastError", "Integer", offsetof(AddPrintJobData, lastError), kPropertyFlags),
    FieldProperty("lastErrorMessage", "String", offsetof(AddPrintJobData, lastErrorMessage), kPropertyFlags),
    FieldProperty("PrinterHandle", "Integer", offsetof(AddPrintJobData, printerHandle), kPropertyFlags),
};

const MethodMember methods[] = {
    MethodEntry(&JobAdd, "AddJob as boolean", kMethodFlags),
    MethodEntry(&JobWrite, "WriteJob(data as string) as integer", kMethodFlags),
    MethodEntry(&JobSchedule, "ScheduleJob as boolean", kMethodFlags),
    MethodEntry(&JobOpenPrinter, "OpenPrinter(PrinterName as string) as boolean", kMethodFlags),
    MethodEntry(&JobClosePrinter, "ClosePrinter", kMethodFlags),
    MethodEntry(&PrinterCall<StartPagePrinter>, "StartPagePrinter as boolean", kMethodFlags),
    MethodEntry(&JobWritePrinter, "WritePrinter(data as string) as integer", kMethodFlags),
    MethodEntry(&JobEndDoc, "EndDocPrinter as boolean", kMethodFlags),
    MethodEntry(&PrinterCall<EndPagePrinter>, "EndPagePrinter as boolean", kMethodFlags),
    MethodEntry(&StartDocToPath,
                "StartDocPrinter(DocName as string, OutputFilePath as string, Datatype as string) as boolean",
                kMethodFlags),
    MethodEntry(&StartDocToFile,
                "StartDocPrinter(DocName as string, OutputFile as folderitem, Datatype as string) as boolean",
                kMethodFlags),
    MethodEntry(&StartDocToPrinter, "StartDocPrinter(DocName as string, Datatype as string) as boolean",
                kMethodFlags),
    MethodEntry(&JobAbort, "AbortJob as Boolean", kMethodFlags),
    MethodEntry(&JobFlush, "FlushJob(Bytes as Integer, SleepMs as Integer) as Boolean", kMethodFlags),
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
