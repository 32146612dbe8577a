/*
 * Lists the datatypes a printer's print processor takes and joins their names into text.
 * PrinterDatatypes reads the printer's level 2 record, then asks that server and processor for the
 * list; failure at either step goes through Failed.
 */
#include "printers/print_processor.h"

#include <winspool.h>

#include <utility>

static_assert(sizeof(DATATYPES_INFO_1W) == sizeof(void*));

namespace {

Datatypes Failed(const SpoolerRecord& fetched) {
  Datatypes list;
  // error stays 0 here, which together with read == false is what OutOfMemory() tests.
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
  // The pName pointers point into the block, so it moves along with the count.
  return Datatypes{.list = std::move(fetched), .count = returned, .read = true};
}

void WriteDatatypeNames(const Datatypes& datatypes, TextSink<wchar_t>& out) {
  if (!datatypes.read) return;
  const auto* names = static_cast<const DATATYPES_INFO_1W*>(datatypes.list.block.Get());
  // A flag, not i > 0: a null first name followed by RAW and TEXT must give "RAW, TEXT".
  bool first = true;
  for (DWORD i = 0; i < datatypes.count; ++i) {
    if (!names[i].pName) continue;
    if (!first) out.Append(L", ");
    first = false;
    out.Append(names[i].pName);
  }
}
