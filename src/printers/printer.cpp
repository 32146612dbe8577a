#include "printers/printer.h"

#include <winspool.h>

#include "bridge/call_status.h"
#include "bridge/encodings.h"
#include "bridge/exceptions.h"
#include "bridge/holders.h"
#include "bridge/host_objects.h"
#include "bridge/rb_text.h"
#include "bridge/string_builders.h"
#include "bridge/windows_outcome.h"
#include "bridge/values.h"
#include "printers/created_dc.h"
#include "printers/printer_handle.h"
#include "runtime/host_functions.h"

namespace {

void KeepName(PrinterData& printer, HostString name) {
  REALLockString(name);
  ReleaseField(printer.PrinterName);
  printer.PrinterName = name;
}

Outcome<HostBoolean> QueueControl(PrinterData& printer, DWORD command) {
  return CallResult(SetPrinterW(SpoolerHandle(printer), 0, nullptr, command));
}

// The output room GETTECHNOLOGY is given; the buffer behind it is twice that.
constexpr int kTechnologyBytes = 260;

// Whether the printer's driver supports an escape; the status is set when it does not.
bool DriverSupports(PrinterData& printer, HDC dc, DWORD escape) {
  if (ExtEscape(dc, QUERYESCSUPPORT, sizeof escape, reinterpret_cast<LPCSTR>(&escape), 0, nullptr) > 0)
    return true;
  PrinterCallFailed(printer, GetLastError());
  return false;
}

}  // namespace

void BeginPrinterCall(PrinterData& printer) { BeginCallStatus(printer.Lasterror, printer.LasterrorMessage); }

void PrinterCallFailed(PrinterData& printer, DWORD code) {
  CallStatusFailed(printer.Lasterror, printer.LasterrorMessage, code);
}

HostObject PrinterCallResult(PrinterData& printer, HostObject result) {
  ReportPrinterList(printer, result != nullptr);
  return result;
}

DWORD ListOutcomeError(ListOutcome outcome) {
  switch (outcome) {
    case ListOutcome::Whole: return 0;
    case ListOutcome::OutOfMemory: return ERROR_NOT_ENOUGH_MEMORY;
    // The host function asked for by name is not there, as GetProcAddress says it.
    case ListOutcome::HostLacksFunction: return ERROR_PROC_NOT_FOUND;
  }
  return ERROR_NOT_ENOUGH_MEMORY;
}

void ReportPrinterList(PrinterData& printer, ListOutcome outcome) {
  if (outcome == ListOutcome::Whole)
    PrinterCallSucceeded(printer);
  else
    PrinterCallFailed(printer, ListOutcomeError(outcome));
}

void ReportPrinterList(PrinterData& printer, bool whole) {
  ReportPrinterList(printer, whole ? ListOutcome::Whole : ListOutcome::OutOfMemory);
}

HostArray EmptyPrinterList(PrinterData& printer) {
  HostArray list = NewObjectArray();
  if (!list) PrinterCallFailed(printer, ListOutcomeError(WhyNoArray()));
  return list;
}

HostBoolean ReportPrinterCall(PrinterData& printer, BOOL succeeded) {
  if (!succeeded) {
    PrinterCallFailed(printer, GetLastError());
    return false;
  }
  PrinterCallSucceeded(printer);
  return true;
}

HWND ParentWindow(HostObject parent) {
  return parent ? static_cast<HWND>(HandleOfWindow(parent)) : nullptr;
}

void PrinterConstructor(HostObject self, HostString name, HostBoolean admin) {
  PrinterData& printer = Printer(self);
  BeginPrinterCall(printer);
  if (name) {
    rbText text(name);
    const wchar_t* wide = text.UTF16();
    if (RaiseIfFailed({&text})) return;
    PrinterHandle handle = PrinterHandle::Open(wide, admin);
    if (handle) {
      printer.Handle = HandleValue(handle.Release());
      KeepName(printer, name);
      return;
    }
  }
  RaiseHostException("NilObjectException", "Failed to initialize printer.");
}

HostObject PrinterOpen(HostString name, HostBoolean admin) {
  if (!name) return nullptr;
  rbText text(name);
  const wchar_t* wide = text.UTF16();
  if (RaiseIfFailed({&text})) return nullptr;
  PrinterHandle handle = PrinterHandle::Open(wide, admin);
  if (!handle) return nullptr;
  // Without an object nobody would close the handle: the holder does. Nil means "not opened":
  // an object the host cannot make is memory, said by the exception.
  HostObject object = PluginNewInstance(kPrinterClassName);
  if (!object) {
    RaiseOutOfMemory();
    return nullptr;
  }
  PrinterData& printer = Printer(object);
  printer.Handle = HandleValue(handle.Release());
  KeepName(printer, name);
  return object;
}

void PrinterDestructor(HostObject self) {
  PrinterData& printer = Printer(self);
  ReleaseField(printer.PrinterName);
  ReleaseField(printer.LasterrorMessage);
  ClosePrinter(SpoolerHandle(printer));
  printer.Handle = 0;
}

Outcome<HostBoolean> PrinterPause(PrinterData& printer) { return QueueControl(printer, PRINTER_CONTROL_PAUSE); }
Outcome<HostBoolean> PrinterResume(PrinterData& printer) { return QueueControl(printer, PRINTER_CONTROL_RESUME); }
Outcome<HostBoolean> PrinterPurge(PrinterData& printer) { return QueueControl(printer, PRINTER_CONTROL_PURGE); }

Outcome<HostBoolean> PrinterDelete(PrinterData& printer) { return CallResult(DeletePrinter(SpoolerHandle(printer))); }

// No default printer is nil without an error; memory that ran out is the exception, never "no
// default printer".
HostString PrinterGetDefault() {
  DWORD size = 0;
  GetDefaultPrinterW(nullptr, &size);
  OwnedBlock buffer(AllocBlock(int64_t{size} * 2 + kZeroTailBytes));
  if (!buffer) {
    RaiseOutOfMemory();
    return nullptr;
  }
  if (!GetDefaultPrinterW(static_cast<wchar_t*>(buffer.Get()), &size)) return nullptr;
  HostString name = TextFromBytes(buffer.Get(), int64_t{size} * 2 - 2, HostEncodingUTF16);
  if (!name && size > 1) RaiseOutOfMemory();
  return name;
}

HostInteger PrinterSetDefault(HostString name) {
  rbText text(name);
  const wchar_t* wide = text.UTF16();
  if (RaiseIfFailed({&text})) return ERROR_NOT_ENOUGH_MEMORY;
  if (SetDefaultPrinterW(wide)) return 0;
  return static_cast<HostInteger>(GetLastError());
}

HostBoolean PrinterDeleteConnection(HostString name) {
  rbText text(name);
  const wchar_t* wide = text.UTF16();
  if (RaiseIfFailed({&text})) return false;
  return DeletePrinterConnectionW(const_cast<wchar_t*>(wide)) != FALSE;
}

HostString PrinterTechnology(HostObject self) {
  PrinterData& printer = Printer(self);
  BeginPrinterCall(printer);
  CreatedDC dc(printer.PrinterName);
  if (dc.Raised()) return nullptr;
  if (!dc.DC()) {
    PrinterCallFailed(printer, GetLastError());
    return nullptr;
  }
  if (!DriverSupports(printer, dc.DC(), GETTECHNOLOGY)) return nullptr;
  // The driver writes at most kTechnologyBytes; the zeros behind them end the text.
  char technology[2 * kTechnologyBytes] = {};
  if (ExtEscape(dc.DC(), GETTECHNOLOGY, 0, nullptr, kTechnologyBytes, technology) <= 0) {
    PrinterCallFailed(printer, GetLastError());
    return nullptr;
  }
  RecordTexts copies;
  HostString text = copies.Ansi(technology, HostEncodingWindowsLatin1);
  ReportPrinterList(printer, copies.Complete());
  return text;
}

HostBoolean PrinterPassesPostScript(HostObject self) {
  PrinterData& printer = Printer(self);
  BeginPrinterCall(printer);
  CreatedDC dc(printer.PrinterName);
  if (!dc.DC()) return false;
  if (!DriverSupports(printer, dc.DC(), POSTSCRIPT_PASSTHROUGH)) return false;
  PrinterCallSucceeded(printer);
  return true;
}
