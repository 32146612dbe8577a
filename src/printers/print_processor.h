// The datatypes that a printer's print processor accepts (RAW, NT EMF 1.008, XPS_PASS...).
#pragma once

#include <windows.h>

#include "bridge/text_sink.h"
#include "printers/spooler_fetch.h"

struct Datatypes {
  SpoolerRecord list;  // DATATYPES_INFO_1W records, count of them
  DWORD count = 0;
  DWORD error = 0;  // when the list could not be read; 0 when memory ran out
  bool read = false;

  bool OutOfMemory() const { return !read && error == 0; }
};

// EnumPrintProcessorDatatypesW for the print processor (and server) named in the printer's
// record.
Datatypes PrinterDatatypes(HANDLE printer);

// The names, ", " between them, in the spooler's order.
void WriteDatatypeNames(const Datatypes& datatypes, TextSink<wchar_t>& out);
