// Watches the printer handles that the host's watched module opens and closes, by patching
// its OpenPrinterW and ClosePrinter imports; every call still reaches the real spooler.
#pragma once

#include <windows.h>
#include <winspool.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "sim_host.h"

struct OpenPrinterCall {
  std::optional<std::wstring> name;  // none: a null name
  std::optional<DWORD> access;       // none: no defaults were passed
  bool succeeded = false;
};

class PrinterHandleWatch {
 public:
  // Patches the imports of the module the host watches (Load or AttachToProgram first).
  explicit PrinterHandleWatch(SimHost& host);
  ~PrinterHandleWatch();
  PrinterHandleWatch(const PrinterHandleWatch&) = delete;
  PrinterHandleWatch& operator=(const PrinterHandleWatch&) = delete;

  // Whether the module imports both functions, so that the watch sees its calls.
  bool Active() const { return openPatch_->Active() && closePatch_->Active(); }
  // Handles opened through the patch and not yet closed.
  size_t OpenHandles() const { return open_.size(); }
  const std::vector<OpenPrinterCall>& Opens() const { return opens_; }
  // The handles ClosePrinter was called with, in order (null and foreign ones included).
  const std::vector<HANDLE>& Closes() const { return closes_; }
  // One line per handle still open.
  std::vector<std::string> Problems() const;

 private:
  static BOOL WINAPI Open(LPWSTR name, LPHANDLE handle, LPPRINTER_DEFAULTSW defaults);
  static BOOL WINAPI Close(HANDLE handle);

  ImportPatch* openPatch_;
  ImportPatch* closePatch_;
  std::multiset<HANDLE> open_;
  std::vector<OpenPrinterCall> opens_;
  std::vector<HANDLE> closes_;
};
