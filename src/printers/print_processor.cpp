#include "printers/print_processor.h"

#include <winspool.h>

#include "printers/spooler_fetch.h"

static_assert(sizeof(DATATYPES_INFO_1W) == sizeof(void*));

namespace {

Datatypes Failed(const SpoolerRecord& fetched) {
  Datatypes list;
  if (fetched.failed == FetchStep::Memory) return list;
  // Wine's spooler fails EnumPrintProcessorDatatypesW without a code of its own.
  list.error = fetched.error ? fetched.error : ERROR_NOT_SUPPORTED;
  return list;
}

}  // namespace

Datatypes PrinterDatatypes(HANDLE printer) {
  SpoolerRecord record = FetchPrinterRecord(printer, 2);
  if (!record) return Failed(record);
  const auto& info = *static_cast<const PRINTER_INFO_2W*>(record.block.Get());
  DWORD returned = 0;
  SpoolerRecord fetched = FetchSpoolerRecord([&](BYTE* buffer, DWORD size, DWORD* needed) {
    return EnumPrintProcessorDatatypesW(info.pServerName, info.pPrintProcessor, 1, buffer, size, needed, &returned);
  });
  if (!fetched) return Failed(fetched);
  Datatypes list;
  const auto* names = static_cast<const DATATYPES_INFO_1W*>(fetched.block.Get());
  for (DWORD i = 0; i < returned; ++i) {
    if (!names[i].pName) continue;
    if (!list.names.empty()) list.names += L", ";
    list.names += names[i].pName;
  }
  list.read = true;
  return list;
}
