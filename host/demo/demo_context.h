// What every part of the demonstration shares: the program, the run's tag, its failures, and
// the words in which it shows numbers. Each part is a function of its own file that takes the
// context; the main flow calls it with one line.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "demo_program.h"
#include "host_interface.h"
#include "support/members.h"

inline constexpr const char* kDeviceMode = "WindowsDeviceModeZRQ";
inline constexpr const char* kPrinter = "WindowsPrinterZRQ";
inline constexpr const char* kPrinterInfo = "WindowsPrinterInfoZRQ";
inline constexpr const char* kRawJob = "WindowsAddPrintJobZRQ";
inline constexpr const char* kGraphicsInfo = "WindowsGraphicsInfoZRQ";
inline constexpr const char* kSetupString = member::device_mode::SetupString;
inline constexpr const char* kFromSetupString = member::device_mode::FromSetupString;
inline constexpr const char* kOpenPrinter =
    member::printer::OpenPrinter;
inline constexpr const char* kGetSettings = member::printer::GetPrinterSettings;

using Table = std::vector<std::vector<std::string>>;
void PrintTable(const Table& rows);

// A file of the demonstration's own in the temporary folder, for a job's bytes that must not
// reach a queue: its path, and the same as UTF-8 for the plug-in.
struct TempFile {
  std::wstring path;
  std::string utf8;
};
TempFile DemoTempFile(const wchar_t* name);

class DemoContext {
 public:
  DemoContext(SimHost& host, std::string tag) : program_(host), host_(host), tag_(std::move(tag)) {}

  SimHost& Host() { return host_; }
  DemoProgram& Program() { return program_; }
  int Failures() const { return failures_; }

  // A step that cannot go on: one clear line, and the run ends with a failure code.
  void Fail(const std::string& what);
  // The object's own account of its last failure: "error N (text)".
  std::string PrinterError(HostObject printer, const char* code = "Lasterror",
                           const char* message = "LasterrorMessage");
  // Whether this build registers the classes and methods a step needs; a line when not.
  bool Needs(const std::vector<const char*>& classes,
             const std::vector<std::pair<const char*, const char*>>& methods = {});
  bool NeedsPageMethods();
  // A document title that lets the run find its own output among others'.
  std::string Title(const char* what) const { return "WinPrintZRQ-demo-" + tag_ + "-" + what; }

  // Numbers as a program would show them: the constant's name, or words.
  std::string Paper(HostInteger size);
  std::string Orientation(HostInteger orientation);
  std::string Settings(HostObject devMode);

 private:
  DemoProgram program_;
  SimHost& host_;
  std::string tag_;
  int failures_ = 0;
};

// The parts, each in its own file.
void ShowSetupStringRoundTrip(DemoContext& demo, HostString printerName);
void PrintMixedOrientation(DemoContext& demo, const std::string& printerName);
void SendRawToCapture(DemoContext& demo, const std::string& printerName);
// The capture queue's state in words, a raw job waited for and one cancelled.
void ShowJobControl(DemoContext& demo);
// A watcher reporting a raw job's life while the program goes on.
void ShowWatchedJob(DemoContext& demo);
// What the drivers of this printer and of the office printer's queue offer.
void ShowPrinterCapabilities(DemoContext& demo, const std::string& printerName);
// The printer's attribute bits in words ("none" for no bit); its status words are the
// plug-in's own (StatusText).
std::string PrinterAttributeWords(HostInteger attributes);
