#include "printers/printer.h"

#include <winspool.h>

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
  // Locking before releasing keeps the string alive when the new name is the one already held.
  REALLockString(name);
  ReleaseField(printer.PrinterName);
  printer.PrinterName = name;
}

Outcome<HostBoolean> QueueControl(PrinterData& printer, DWORD command) {
  return CallResult(SetPrinterW(SpoolerHandle(printer), 0, nullptr, command));
}

// The output room GETTECHNOLOGY is given; the buffer behind it is twice that.
constexpr int kTechnologyBytes = 260;

// Asks the driver of the printer named in PrinterName now, through a device context on it:
// answer(dc) once the driver says it supports the escape.
template <typename T, typename Answer>
Outcome<T> AskDriverEscape(PrinterData& printer, DWORD escape, Answer&& answer) {
  rbText name(printer.PrinterName);
  const wchar_t* device = name.UTF16();
  if (RaiseIfFailed({&name})) return kRaised;
  SetLastError(0);
  CreatedDC dc = CreateDCFor(device);
  // Wine's CreateDCW fails for a name it does not know without a code.
  if (!dc) return WindowsError(GetLastError() ? GetLastError() : DWORD{ERROR_INVALID_PRINTER_NAME});
  if (ExtEscape(dc.Get(), QUERYESCSUPPORT, sizeof escape, reinterpret_cast<LPCSTR>(&escape), 0, nullptr) <= 0)
    return LastWindowsError();
  return answer(dc.Get());
}

}  // namespace

Outcome<HostArray> EmptyPrinterList(Failure failure) {
  HostArray list = NewObjectArray();
  if (!list) return ListResult(WhyNoArray(), list);
  return FailedWith(failure, list);
}

HWND ParentWindow(HostObject parent) {
  return parent ? static_cast<HWND>(HandleOfWindow(parent)) : nullptr;
}

Outcome<Nothing> PrinterConstructor(PrinterData& printer, HostString name, HostBoolean admin) {
  if (name) {
    rbText text(name);
    const wchar_t* wide = text.UTF16();
    if (RaiseIfFailed({&text})) return kRaised;
    PrinterHandle handle = OpenPrinterHandle(wide, admin);
    if (handle) {
      printer.Handle = HandleValue(handle.Release());
      KeepName(printer, name);
      return UnreportedSuccess();
    }
  }
  RaiseHostException("NilObjectException", "Failed to initialize printer.");
  return kRaised;
}

// Nil means "not opened": an object the host cannot make is memory, which the shared methods'
// policy raises.
Outcome<HostObject> PrinterOpen(HostString name, HostBoolean admin) {
  if (!name) return kNotAttempted;
  rbText text(name);
  const wchar_t* wide = text.UTF16();
  if (RaiseIfFailed({&text})) return kRaised;
  PrinterHandle handle = OpenPrinterHandle(wide, admin);
  if (!handle) return LastWindowsError();
  // Without an object nobody would close the handle: the holder does.
  HostObject object = PluginNewInstance(kPrinterClassName);
  if (!object) return kOutOfMemory;
  PrinterData& printer = PrinterCalls::Instance(object);
  printer.Handle = HandleValue(handle.Release());
  KeepName(printer, name);
  return Success(object);
}

void PrinterDestructor(HostObject self) {
  PrinterData& printer = PrinterCalls::Instance(self);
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
Outcome<HostString> PrinterGetDefault() {
  DWORD size = 0;
  GetDefaultPrinterW(nullptr, &size);
  OwnedBlock buffer(AllocBlock(int64_t{size} * 2 + kZeroTailBytes));
  if (!buffer) return kOutOfMemory;
  if (!GetDefaultPrinterW(static_cast<wchar_t*>(buffer.Get()), &size)) return LastWindowsError();
  HostString name = TextFromBytes(buffer.Get(), int64_t{size} * 2 - 2, HostEncodingUTF16);
  if (!name && size > 1) return kOutOfMemory;
  return Success(name);
}

// A shared method has no object to keep an error: the code is the result.
Outcome<HostInteger> PrinterSetDefault(HostString name) {
  rbText text(name);
  const wchar_t* wide = text.UTF16();
  if (RaiseIfFailed({&text})) return FailedWith(kRaised, HostInteger{ERROR_NOT_ENOUGH_MEMORY});
  if (SetDefaultPrinterW(wide)) return Success(HostInteger{0});
  const DWORD code = GetLastError();
  return FailedWith(WindowsError(code), static_cast<HostInteger>(code));
}

Outcome<HostBoolean> PrinterDeleteConnection(HostString name) {
  rbText text(name);
  const wchar_t* wide = text.UTF16();
  if (RaiseIfFailed({&text})) return kRaised;
  return CallResult(DeletePrinterConnectionW(const_cast<wchar_t*>(wide)));
}

Outcome<HostString> PrinterTechnology(PrinterData& printer) {
  return AskDriverEscape<HostString>(printer, GETTECHNOLOGY, [](HDC dc) -> Outcome<HostString> {
    // The driver writes at most kTechnologyBytes; the zeros behind them end the text.
    char technology[2 * kTechnologyBytes] = {};
    if (ExtEscape(dc, GETTECHNOLOGY, 0, nullptr, kTechnologyBytes, technology) <= 0) return LastWindowsError();
    RecordTexts copies;
    HostString text = copies.Ansi(technology, HostEncodingWindowsLatin1);
    return copies.Complete() ? Success(text) : FailedWith(kOutOfMemory, text);
  });
}

Outcome<HostBoolean> PrinterPassesPostScript(PrinterData& printer) {
  return AskDriverEscape<HostBoolean>(printer, POSTSCRIPT_PASSTHROUGH, [](HDC) { return Success<HostBoolean>(true); });
}
