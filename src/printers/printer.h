// WindowsPrinterZRQ, an open printer: its instance data and the call policy that all its
// instance methods share. The methods live in several files; the class table in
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

// Every instance method reports in Lasterror and its message, memory that ran out as 8 too.
struct PrinterCalls
    : CallsOf<PrinterData, PrinterClass,
              StatusEndings<PrinterData, &PrinterData::Lasterror, &PrinterData::LasterrorMessage,
                            MemoryReport::InStatus>> {};
PrinterCalls CallPolicy(PrinterData*);

inline HANDLE SpoolerHandle(const PrinterData& printer) { return reinterpret_cast<HANDLE>(printer.Handle); }
inline HostInteger HandleValue(HANDLE handle) { return reinterpret_cast<HostInteger>(handle); }


// The empty list of a list call that failed; nil with the host's own failure (memory, or 127
// when it lacks a function) when it cannot make even that.
Outcome<HostArray> EmptyPrinterList(Failure failure);

// The window handle of a parent argument; null for nil.
HWND ParentWindow(HostObject parent);

// Opening and closing, queue control, the default printer, connections and driver questions.
// A constructor that opens leaves Lasterror at -1.
Outcome<Nothing> PrinterConstructor(PrinterData& printer, HostString name, HostBoolean admin);
void PrinterDestructor(HostObject self);
Outcome<HostObject> PrinterOpen(HostString name, HostBoolean admin);
Outcome<HostBoolean> PrinterPause(PrinterData& printer);
Outcome<HostBoolean> PrinterResume(PrinterData& printer);
Outcome<HostBoolean> PrinterPurge(PrinterData& printer);
Outcome<HostBoolean> PrinterDelete(PrinterData& printer);
Outcome<HostString> PrinterGetDefault();
Outcome<HostInteger> PrinterSetDefault(HostString name);
Outcome<HostBoolean> PrinterDeleteConnection(HostString name);
Outcome<HostString> PrinterTechnology(PrinterData& printer);
Outcome<HostBoolean> PrinterPassesPostScript(PrinterData& printer);
