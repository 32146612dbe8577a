// Fixture for the printer classes: the plug-in loaded into a fresh host, its printer handles
// watched, and helpers to make and read host values. A test fails on a handle left open.
#pragma once

#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host_encodings.h"
#include "host_test.h"
#include "printer_handles.h"
#include "members.h"

// A spooler DWORD as the plug-in gives it: whole in the 64-bit Integer, its bits (negative from
// 2^31 on) in the 32-bit one.
inline HostInteger DwordValue(DWORD value) {
  return sizeof(HostInteger) == 8 ? static_cast<HostInteger>(value)
                                  : static_cast<HostInteger>(static_cast<int32_t>(value));
}

class PrinterTest : public HostTest {
 protected:
  void SetUp() override { Start(); }
  void TearDown() override {
    if (watch_)
      for (const auto& problem : watch_->Problems()) ADD_FAILURE() << problem;
    watch_.reset();
    HostTest::TearDown();
  }

  // Loads the plug-in into a host of this configuration; beforeMain may patch more imports.
  void Start(HostConfig config = {}, const std::function<void(SimHost&)>& beforeMain = {}) {
    watch_.reset();
    NewHost(std::move(config)).Load(beforeMain);
    watch_ = std::make_unique<PrinterHandleWatch>(Host());
    ASSERT_TRUE(watch_->Active());
  }
  PrinterHandleWatch& Watch() { return *watch_; }

  // A string as a program writes it; the caller's reference.
  HostString Text(std::string_view utf8) { return Host().Values().NewString(utf8, host_encoding::kUTF8); }
  // The bytes of a host string; none for nil. Gives back the reference.
  std::optional<std::string> TakeText(HostString s) {
    if (!s) return std::nullopt;
    std::string bytes = Host().Values().LiveString(s, "test")->bytes;
    Host().Drop(s);
    return bytes;
  }
  std::optional<std::string> StringProperty(HostObject o, std::string_view name) {
    return TakeText(Host().Get<HostString>(o, name));
  }
  HostInteger Lasterror(HostObject printer) { return Host().Get<HostInteger>(printer, "Lasterror"); }
  std::optional<std::string> LasterrorMessage(HostObject printer) {
    return StringProperty(printer, "LasterrorMessage");
  }

  // The record of a device mode object, where its Data property says it is.
  const DEVMODEW* RecordOf(HostObject devMode) {
    return reinterpret_cast<const DEVMODEW*>(
        static_cast<uintptr_t>(Host().Get<HostInteger>(devMode, "Data")));
  }
  HANDLE HandleOf(HostObject printer) {
    return reinterpret_cast<HANDLE>(Host().Get<HostInteger>(printer, "Handle"));
  }
  void SetHandle(HostObject printer, HANDLE handle) {
    Host().Set<HostInteger>(printer, "Handle", reinterpret_cast<HostInteger>(handle));
  }

  // New WindowsPrinterZRQ(name, admin); nil after an exception, which stays for the test.
  HostObject NewPrinter(std::string_view name, bool admin = false) {
    HostString text = Text(name);
    HostObject printer = Host().New("WindowsPrinterZRQ",
                                    member::printer::Constructor,
                                    text, HostBoolean{admin});
    Host().Drop(text);
    return printer;
  }
  // WindowsPrinterZRQ.OpenPrinter(name, admin).
  HostObject OpenPrinter(std::optional<std::string_view> name, bool admin = false) {
    HostString text = name ? Text(*name) : nullptr;
    HostObject printer = Host().CallShared<HostObject>(
        "WindowsPrinterZRQ",
        member::printer::OpenPrinter, text,
        HostBoolean{admin});
    Host().Drop(text);
    return printer;
  }

 private:
  std::unique_ptr<PrinterHandleWatch> watch_;
};

// A test of the capture queue, opened through the plug-in before the test and dropped after it.
class RawCapTest : public PrinterTest {
 protected:
  void SetUp() override {
    PrinterTest::SetUp();
    printer_ = NewPrinter("RawCap");
    ASSERT_NE(printer_, nullptr);
  }
  void TearDown() override {
    Host().Drop(printer_);
    PrinterTest::TearDown();
  }
  int32_t LastError() { return Lasterror(printer_); }

  HostObject printer_ = nullptr;
};

// The system's text for a Windows error code, as UTF-8; none when it has none.
std::optional<std::string> SystemText(DWORD code);
// A device mode for comparison: its two names up to their terminators (Wine leaves different
// bytes behind them from one answer to the next) and every other byte of the record and the
// driver's data. Empty for null.
std::string DevModeSettings(const DEVMODEW* devMode);
// A wide text as UTF-8.
std::string Utf8(const wchar_t* text);

// For a patched spooler call: names the bytes the answer needs, and fails with
// ERROR_INSUFFICIENT_BUFFER as Windows does when the buffer is missing or short.
bool SpoolerBufferFits(LPBYTE buffer, DWORD size, LPDWORD needed, DWORD bytes);
// GetPrinterW at level 2 as Windows answers it for a printer in this state (the rest of the
// record empty).
BOOL AnswerPrinterState(DWORD status, DWORD attributes, LPBYTE buffer, DWORD size, LPDWORD needed);
// EnumPrintProcessorDatatypesW at level 1 as Windows answers it with these names: the records,
// then the texts. A failed call sets *returned to a wrong count, which must not be read.
BOOL AnswerDatatypes(const std::vector<const wchar_t*>& names, LPBYTE buffer, DWORD size, LPDWORD needed,
                     LPDWORD returned);
