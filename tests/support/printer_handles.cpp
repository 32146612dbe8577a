/*
 * Records and forwards spooler calls through two static hooks, which find their watch through one
 * file-wide pointer. One watch at a time therefore receives calls, the one constructed last. Open
 * adds a handle once the real call has succeeded, Close takes it out likewise, and Problems
 * reports what remains.
 */
#include "printer_handles.h"
#include "members.h"

#include <winspool.h>

#include <cstdio>
#include <cstdlib>

namespace {
PrinterHandleWatch* watching = nullptr;

PrinterHandleWatch& Watching() {
  if (!watching) {
    std::fprintf(stderr, "PrinterHandleWatch: spooler call without a watch\n");
    std::abort();
  }
  return *watching;
}
}  // namespace

PrinterHandleWatch::PrinterHandleWatch(SimHost& host)
    : openPatch_(&host.PatchImport("winspool.drv", "OpenPrinterW", reinterpret_cast<void*>(&Open))),
      closePatch_(
          &host.PatchImport("winspool.drv", member::raw_job::ClosePrinter, reinterpret_cast<void*>(&Close))) {
  watching = this;
}

PrinterHandleWatch::~PrinterHandleWatch() {
  // A newer watch may have taken the pointer over, and it must keep receiving calls.
  if (watching == this) watching = nullptr;
}

std::vector<std::string> PrinterHandleWatch::Problems() const {
  std::vector<std::string> problems;
  for (HANDLE handle : open_) {
    char line[64];
    std::snprintf(line, sizeof line, "printer handle %p left open", handle);
    problems.push_back(line);
  }
  return problems;
}

BOOL WINAPI PrinterHandleWatch::Open(LPWSTR name, LPHANDLE handle, LPPRINTER_DEFAULTSW defaults) {
  PrinterHandleWatch& watch = Watching();
  OpenPrinterCall call;
  if (name) call.name = name;
  if (defaults) call.access = defaults->DesiredAccess;
  auto real = watch.openPatch_->OriginalAs<decltype(&OpenPrinterW)>();
  BOOL ok = real(name, handle, defaults);
  // Saved at once, since the bookkeeping below may change the last error that the caller goes on
  // to read.
  DWORD error = GetLastError();
  call.succeeded = ok != FALSE;
  watch.opens_.push_back(std::move(call));
  if (ok) watch.open_.insert(*handle);
  SetLastError(error);
  return ok;
}

BOOL WINAPI PrinterHandleWatch::Close(HANDLE handle) {
  PrinterHandleWatch& watch = Watching();
  watch.closes_.push_back(handle);
  auto real = watch.closePatch_->OriginalAs<decltype(&ClosePrinter)>();
  BOOL ok = real(handle);
  DWORD error = GetLastError();
  if (ok) {
    auto found = watch.open_.find(handle);
    // Erasing by iterator removes one entry; erasing by value would drop every equal handle in the
    // multiset.
    if (found != watch.open_.end()) watch.open_.erase(found);
  }
  SetLastError(error);
  return ok;
}
