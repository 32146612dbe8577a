// The datatypes that a printer's print processor accepts (RAW, NT EMF 1.008, XPS_PASS...).
#pragma once

#include <windows.h>

#include <string>

struct Datatypes {
  std::wstring names;  // ", " between them, in the spooler's order
  DWORD error = 0;     // when the list could not be read; 0 when memory ran out
  bool read = false;
};

// EnumPrintProcessorDatatypesW for the print processor (and server) named in the printer's
// record.
Datatypes PrinterDatatypes(HANDLE printer);
