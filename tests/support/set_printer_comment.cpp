// Another process that changes a printer: sets its comment with SetPrinterW at level 2, as an
// administrator's tool would. Arguments: the printer's name, the new comment. Exit status 0
// when the spooler took it.
#include <windows.h>
#include <winspool.h>

#include <cstdio>
#include <cwchar>
#include <vector>

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) return 2;
  PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
  HANDLE printer = nullptr;
  if (!OpenPrinterW(argv[1], &printer, &defaults)) return 3;
  DWORD needed = 0;
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  std::vector<BYTE> record(needed);
  int status = 4;
  if (needed && GetPrinterW(printer, 2, record.data(), needed, &needed)) {
    auto* info = reinterpret_cast<PRINTER_INFO_2W*>(record.data());
    info->pComment = argv[2];
    info->pSecurityDescriptor = nullptr;
    status = SetPrinterW(printer, 2, record.data(), 0) ? 0 : 5;
  }
  ClosePrinter(printer);
  return status;
}
