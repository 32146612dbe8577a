// WindowsPrinterZRQ, an open printer: its instance data and the status convention that all
// its instance methods share. The methods live in several files; the class table in
// printer_class.cpp lists them all.
#pragma once

#include <windows.h>

#include <cstdint>

#include "bridge/call_boundary.h"
#include "bridge/values.h"
#include "printers/printer_class.h"
#include "runtime/definitions.h"

struct PrinterData {
  HostString PrinterName;       // the object holds a reference
  HostString LasterrorMessage;  // the object holds a reference
  HostInteger Lasterror;
  HostInteger Handle;  // the whole spooler handle, 0 when none
};
static_assert(sizeof(PrinterData) == 4 * kWord);

inline constexpr char kPrinterClassName[] = "WindowsPrinterZRQ";

PrinterData& Printer(HostObject self);

// Every instance method reports in Lasterror and its message, memory that ran out as 8 too.
struct PrinterCalls
    : CallsOf<PrinterData, PrinterClass,
              StatusEndings<PrinterData, &PrinterData::Lasterror, &PrinterData::LasterrorMessage,
                            MemoryReport::InStatus>> {};
PrinterCalls CallPolicy(PrinterData*);

inline HANDLE SpoolerHandle(const PrinterData& printer) { return reinterpret_cast<HANDLE>(printer.Handle); }
inline HostInteger HandleValue(HANDLE handle) { return reinterpret_cast<HostInteger>(handle); }

// On entry of every instance method: Lasterror -1, no message.
void BeginPrinterCall(PrinterData& printer);
// After a Windows call the method relies on failed: its code and the system's text for it.
void PrinterCallFailed(PrinterData& printer, DWORD code);
inline void PrinterCallSucceeded(PrinterData& printer) { printer.Lasterror = 0; }
// The result object of a call whose Windows part succeeded; without one (the host could not
// make it) the call failed for want of memory.
HostObject PrinterCallResult(PrinterData& printer, HostObject result);
// The same for a result list that the host could make whole or not.
void ReportPrinterList(PrinterData& printer, bool whole);
// The error of a list the host did not make whole: ERROR_NOT_ENOUGH_MEMORY, or
// ERROR_PROC_NOT_FOUND when the host lacks a function it takes (an older runtime); 0 for Whole.
DWORD ListOutcomeError(ListOutcome outcome);
// Records how a result list came out: success when whole, its error otherwise.
void ReportPrinterList(PrinterData& printer, ListOutcome outcome);
// The empty list of a call whose status is said already; nil with ListOutcomeError's code when
// the host cannot make even that.
HostArray EmptyPrinterList(PrinterData& printer);
// Records the outcome of a Windows call that returns a BOOL; call it right after that call.
HostBoolean ReportPrinterCall(PrinterData& printer, BOOL succeeded);

// The window handle of a parent argument; null for nil.
HWND ParentWindow(HostObject parent);

// Opening and closing, queue control, the default printer, connections and driver questions.
void PrinterConstructor(HostObject self, HostString name, HostBoolean admin);
void PrinterDestructor(HostObject self);
HostObject PrinterOpen(HostString name, HostBoolean admin);
Outcome<HostBoolean> PrinterPause(PrinterData& printer);
Outcome<HostBoolean> PrinterResume(PrinterData& printer);
Outcome<HostBoolean> PrinterPurge(PrinterData& printer);
Outcome<HostBoolean> PrinterDelete(PrinterData& printer);
HostString PrinterGetDefault();
HostInteger PrinterSetDefault(HostString name);
HostBoolean PrinterDeleteConnection(HostString name);
HostString PrinterTechnology(HostObject self);
HostBoolean PrinterPassesPostScript(HostObject self);
