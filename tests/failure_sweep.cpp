// Every failure point, one at a time. For each scenario the plug-in's failure points are
// counted in a clean run, per kind: native allocations (GlobalAlloc, and the C runtime's malloc,
// calloc and realloc behind operator new, through the DLL's imports), host functions that make
// values, and spooler and GDI calls (import patches that fail as Windows does). Then each point
// fails in turn, once and then from there on, in a fresh host, and after each run: no leaked
// host reference, no native block, printer handle or DC left, a result that is the clean one or
// the member's neutral one, no exception but the documented ones, and the same call made again
// without failures gives the clean result.
//
// The parent runs each scenario in a child process (this program with --scenario), so that a
// crash is counted and the sweep goes on behind the injection that caused it.
#include <windows.h>
#include <cderr.h>
#include <commdlg.h>
#include <winspool.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "host_encodings.h"
#include "host_interface.h"
#include "sim_host.h"
#include "support/printer_handles.h"
#include "support/sweep_scenarios.h"

namespace {

// ---------------------------------------------------------------- failure points of Windows

SimHost* current = nullptr;
// Goes up in CountedCreateDC and down in CountedDeleteDC; Run's constructor sets it to 0 and
// Finish reports a value other than 0. As it is one global for the whole process, two Run objects
// must not be alive at the same time.
int liveDCs = 0;

// The patched functions of this file ask here before they do anything else, so one call through an
// import is one failure point. The caller's plan decides inside the host's Failures(). Without a
// current host the answer is false, and the patched function then behaves like the real one.
bool Fails(FailureKind kind, const char* function) {
  return current && current->Failures().Fails(kind, function);
}

// The Windows calls made to fail since the counted part began, with the code each left.
struct Injected {
  std::string function;
  DWORD code;
};
std::vector<Injected> injected;

// A Windows call that fails here sets this code, as Windows does.
bool FailsWith(const char* function, DWORD code) {
  if (!Fails(FailureKind::System, function)) return false;
  injected.push_back({function, code});
  SetLastError(code);
  return true;
}

// Codes that no member takes for anything but a failure of the call (ERROR_NOT_ENOUGH_MEMORY
// would be indistinguishable from memory that the plug-in itself could not have).
constexpr DWORD kSpoolerDown = RPC_S_SERVER_UNAVAILABLE;
constexpr DWORD kCallFailed = ERROR_GEN_FAILURE;

// One import of the DLL, failing as Windows fails when the plan says so.
template <size_t I, typename F>
struct SystemPoint;
template <size_t I, typename R, typename... A>
struct SystemPoint<I, R(WINAPI*)(A...)> {
  static inline void* original = nullptr;
  static inline const char* name = nullptr;
  static inline R failure{};
  static inline DWORD error = 0;
  static R WINAPI Call(A... args) {
    if (FailsWith(name, error)) return failure;
    return reinterpret_cast<R(WINAPI*)(A...)>(original)(args...);
  }
};

// The patch is kept as a function to be run later because each run has a new host, and the import
// has to be patched again in it.
struct SystemPatch {
  const char* dll;
  const char* function;
  std::function<void(SimHost&)> install;
};

template <size_t I, typename F>
SystemPatch Point(const char* dll, const char* function, decltype(SystemPoint<I, F>::failure) failure,
                  DWORD error = kSpoolerDown) {
  return {dll, function, [=](SimHost& host) {
            using P = SystemPoint<I, F>;
            P::name = function;
            P::failure = failure;
            P::error = error;
            ImportPatch& patch = host.PatchImport(dll, function, reinterpret_cast<void*>(&P::Call));
            P::original = patch.Original();
          }};
}

// DCs the plug-in made itself, to see each one deleted.
decltype(&CreateDCW) realCreateDC = nullptr;
decltype(&DeleteDC) realDeleteDC = nullptr;
HDC WINAPI CountedCreateDC(LPCWSTR driver, LPCWSTR device, LPCWSTR port, const DEVMODEW* mode) {
  if (FailsWith("CreateDCW", kCallFailed)) return nullptr;
  HDC dc = realCreateDC(driver, device, port, mode);
  if (dc) ++liveDCs;
  return dc;
}
BOOL WINAPI CountedDeleteDC(HDC dc) {
  BOOL ok = realDeleteDC(dc);
  if (ok) --liveDCs;
  return ok;
}

// Wine's SetJobW ends the process at level 2, its SetFormW always fails and it lists no data
// types: these stand in for the spooler's success there (the scenarios that reach them say
// "patched").
decltype(&SetJobW) realSetJob = nullptr;
BOOL WINAPI SetJobStandIn(HANDLE printer, DWORD id, DWORD level, BYTE* record, DWORD command) {
  if (FailsWith("SetJobW", kSpoolerDown)) return FALSE;
  return level == 2 ? TRUE : realSetJob(printer, id, level, record, command);
}
BOOL WINAPI SetFormStandIn(HANDLE, LPWSTR, DWORD, BYTE*) {
  if (FailsWith("SetFormW", kSpoolerDown)) return FALSE;
  return TRUE;
}
BOOL WINAPI DatatypesStandIn(LPWSTR, LPWSTR, DWORD, BYTE* buffer, DWORD size, DWORD* needed, DWORD* returned) {
  static constexpr wchar_t kRaw[] = L"RAW";
  *needed = sizeof(DATATYPES_INFO_1W) + sizeof kRaw;
  *returned = 0;
  if (FailsWith("EnumPrintProcessorDatatypesW", kSpoolerDown)) return FALSE;
  if (size < *needed) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  auto* name = reinterpret_cast<wchar_t*>(buffer + sizeof(DATATYPES_INFO_1W));
  std::memcpy(name, kRaw, sizeof kRaw);
  reinterpret_cast<DATATYPES_INFO_1W*>(buffer)->pName = name;
  *returned = 1;
  return TRUE;
}

// A common dialog that fails says why through CommDlgExtendedError.
bool dialogFailed = false;
decltype(&PageSetupDlgW) realPageSetup = nullptr;
decltype(&PrintDlgW) realPrintDialog = nullptr;
decltype(&CommDlgExtendedError) realDialogError = nullptr;
template <typename Record, auto* real>
BOOL WINAPI FailingDialog(Record* record) {
  // The dialog says why through CommDlgExtendedError, not GetLastError.
  if (Fails(FailureKind::System, "common dialog")) {
    injected.push_back({"common dialog", CDERR_MEMALLOCFAILURE});
    dialogFailed = true;
    return FALSE;
  }
  return (*real)(record);
}
DWORD WINAPI DialogError() { return std::exchange(dialogFailed, false) ? CDERR_MEMALLOCFAILURE : realDialogError(); }

using BoolOf1 = BOOL(WINAPI*)(HANDLE);
const std::vector<SystemPatch>& SystemPatches() {
  static const std::vector<SystemPatch> patches = {
      Point<0, decltype(&OpenPrinterW)>("winspool.drv", "OpenPrinterW", FALSE, ERROR_INVALID_PRINTER_NAME),
      Point<1, decltype(&GetPrinterW)>("winspool.drv", "GetPrinterW", FALSE),
      Point<2, decltype(&SetPrinterW)>("winspool.drv", "SetPrinterW", FALSE),
      Point<3, decltype(&EnumPrintersW)>("winspool.drv", "EnumPrintersW", FALSE),
      Point<4, decltype(&DocumentPropertiesW)>("winspool.drv", "DocumentPropertiesW", -1),
      Point<5, decltype(&EnumFormsW)>("winspool.drv", "EnumFormsW", FALSE),
      Point<6, decltype(&GetFormW)>("winspool.drv", "GetFormW", FALSE),
      Point<7, decltype(&EnumJobsW)>("winspool.drv", "EnumJobsW", FALSE),
      Point<8, decltype(&AddJobW)>("winspool.drv", "AddJobW", FALSE),
      Point<9, decltype(&ScheduleJob)>("winspool.drv", "ScheduleJob", FALSE),
      Point<10, decltype(&StartDocPrinterW)>("winspool.drv", "StartDocPrinterW", 0),
      Point<11, BoolOf1>("winspool.drv", "StartPagePrinter", FALSE),
      Point<12, decltype(&WritePrinter)>("winspool.drv", "WritePrinter", FALSE),
      Point<13, BoolOf1>("winspool.drv", "EndPagePrinter", FALSE),
      Point<14, BoolOf1>("winspool.drv", "EndDocPrinter", FALSE),
      Point<15, decltype(&GetDefaultPrinterW)>("winspool.drv", "GetDefaultPrinterW", FALSE),
      Point<16, decltype(&DeviceCapabilitiesW)>("winspool.drv", "DeviceCapabilitiesW", -1),
      Point<17, decltype(&ExtEscape)>("gdi32.dll", "ExtEscape", -1, kCallFailed),
      Point<18, decltype(&StartPage)>("gdi32.dll", "StartPage", SP_ERROR, kCallFailed),
      Point<19, decltype(&EndPage)>("gdi32.dll", "EndPage", SP_ERROR, kCallFailed),
      Point<20, decltype(&ResetDCW)>("gdi32.dll", "ResetDCW", nullptr, kCallFailed),
      Point<21, decltype(&CreateFileW)>("kernel32.dll", "CreateFileW", INVALID_HANDLE_VALUE, kCallFailed),
      Point<22, decltype(&WriteFile)>("kernel32.dll", "WriteFile", FALSE, ERROR_DISK_FULL),
      Point<23, decltype(&GlobalLock)>("kernel32.dll", "GlobalLock", nullptr, kCallFailed),
      // A handle that does not close: a spool file the spooler then finds still open.
      Point<24, BoolOf1>("kernel32.dll", "CloseHandle", FALSE, kCallFailed),
  };
  return patches;
}

// The C runtime's allocators as the DLL imports them.
void* (__cdecl* realMalloc)(size_t) = nullptr;
void* (__cdecl* realCalloc)(size_t, size_t) = nullptr;
void* (__cdecl* realRealloc)(void*, size_t) = nullptr;
// Like the real function, a refusal sets errno as well as returning null. Counted as Native, the
// same kind as calloc and realloc, so these allocators share one numbering: the second Native
// point may be a malloc and the third a realloc.
void* __cdecl CountedMalloc(size_t size) {
  if (Fails(FailureKind::Native, "malloc")) {
    errno = ENOMEM;
    return nullptr;
  }
  return realMalloc(size);
}
void* __cdecl CountedCalloc(size_t count, size_t size) {
  if (Fails(FailureKind::Native, "calloc")) {
    errno = ENOMEM;
    return nullptr;
  }
  return realCalloc(count, size);
}
// A refusal leaves the old block allocated and unchanged, because the real function is not called.
// As the C standard has it, the caller still owns that block; code that overwrites its only
// pointer with the null result would leak it.
void* __cdecl CountedRealloc(void* block, size_t size) {
  if (Fails(FailureKind::Native, "realloc")) {
    errno = ENOMEM;
    return nullptr;
  }
  return realRealloc(block, size);
}

// Handed to the host's Load, while the rows of SystemPatches are installed after Load has
// returned. Here are the imports that need a function of their own: allocators, counted DCs,
// spooler calls answered locally and dialogs. The real functions are kept in globals, since the
// patched ones have plain signatures and no place for a context.
void PatchFailurePoints(SimHost& host) {
  realMalloc = host.PatchImport("msvcrt.dll", "malloc", reinterpret_cast<void*>(&CountedMalloc))
                   .OriginalAs<void* (__cdecl*)(size_t)>();
  realCalloc = host.PatchImport("msvcrt.dll", "calloc", reinterpret_cast<void*>(&CountedCalloc))
                   .OriginalAs<void* (__cdecl*)(size_t, size_t)>();
  realRealloc = host.PatchImport("msvcrt.dll", "realloc", reinterpret_cast<void*>(&CountedRealloc))
                    .OriginalAs<void* (__cdecl*)(void*, size_t)>();
  realCreateDC = host.PatchImport("gdi32.dll", "CreateDCW", reinterpret_cast<void*>(&CountedCreateDC))
                     .OriginalAs<decltype(&CreateDCW)>();
  realDeleteDC = host.PatchImport("gdi32.dll", "DeleteDC", reinterpret_cast<void*>(&CountedDeleteDC))
                     .OriginalAs<decltype(&DeleteDC)>();
  realSetJob = host.PatchImport("winspool.drv", "SetJobW", reinterpret_cast<void*>(&SetJobStandIn))
                   .OriginalAs<decltype(&SetJobW)>();
  // The original is not kept for this import and the next, because their functions answer by
  // themselves and have no path to the real one.
  host.PatchImport("winspool.drv", "SetFormW", reinterpret_cast<void*>(&SetFormStandIn));
  host.PatchImport("winspool.drv", "EnumPrintProcessorDatatypesW", reinterpret_cast<void*>(&DatatypesStandIn));
  realPageSetup = host.PatchImport("comdlg32.dll", "PageSetupDlgW",
                                   reinterpret_cast<void*>(&FailingDialog<PAGESETUPDLGW, &realPageSetup>))
                      .OriginalAs<decltype(&PageSetupDlgW)>();
  realPrintDialog = host.PatchImport("comdlg32.dll", "PrintDlgW",
                                     reinterpret_cast<void*>(&FailingDialog<PRINTDLGW, &realPrintDialog>))
                        .OriginalAs<decltype(&PrintDlgW)>();
  realDialogError = host.PatchImport("comdlg32.dll", "CommDlgExtendedError", reinterpret_cast<void*>(&DialogError))
                        .OriginalAs<decltype(&CommDlgExtendedError)>();
  // A failed dialog whose error was not asked for in an earlier run would otherwise explain a
  // failure in this one.
  dialogFailed = false;
}

}  // namespace

// ------------------------------------------------------------------------------ scenarios

Run::Run() : host_(HostConfig{}) {
  current = &host_;
  liveDCs = 0;
  host_.Load(&PatchFailurePoints);
  watch_ = std::make_unique<PrinterHandleWatch>(host_);
  for (const SystemPatch& patch : SystemPatches()) patch.install(host_);
}

Run::~Run() { current = nullptr; }

std::vector<std::string> Run::Finish() {
  for (HostObject o : kept) host_.Drop(o);
  for (HostObject o : made) host_.Drop(o);
  kept.clear();
  made.clear();
  std::vector<std::string> problems;
  for (const std::string& p : watch_->Problems()) problems.push_back(p);
  watch_.reset();
  if (liveDCs) problems.push_back(std::to_string(liveDCs) + " DC(s) not deleted");
  host_.Unload();
  for (const std::string& p : host_.Problems()) problems.push_back(p);
  return problems;
}

namespace {

template <typename T>
void Append(std::vector<T>& to, std::vector<T> more) {
  for (T& item : more) to.push_back(std::move(item));
}

const std::vector<Scenario>& Scenarios() {
  static const std::vector<Scenario> scenarios = [] {
    std::vector<Scenario> all;
    for (auto list : {&DeviceModeScenarios, &PrinterScenarios, &PrinterInfoScenarios, &PrinterJobScenarios,
                      &CapabilitiesScenarios, &WatcherScenarios, &RawJobScenarios, &PrintDialogScenarios, &PageSetupDialogScenarios,
                      &GraphicsExtensionScenarios, &GraphicsDeviceContextScenarios, &GraphicsInfoScenarios})
      Append(all, list());
    return all;
  }();
  return scenarios;
}

std::vector<Unswept> AllUnswept() {
  std::vector<Unswept> all;
  for (auto list : {&DeviceModeUnswept, &PrinterUnswept, &PrinterInfoUnswept, &PrinterJobUnswept, &CapabilitiesUnswept,
                    &PageFormatUnswept, &WatcherUnswept, &RawJobUnswept, &PrintDialogUnswept, &PageSetupDialogUnswept,
                    &GraphicsExtensionUnswept, &GraphicsDeviceContextUnswept, &GraphicsInfoUnswept})
    Append(all, list());
  return all;
}

// The sweep's own check, seen failing: a printer's StatusText that, after a failed spooler
// call, leaves Lasterror at -1 as a member that forgot the call's code would.
Scenario Planted() {
  Scenario s = *std::find_if(Scenarios().begin(), Scenarios().end(),
                             [](const Scenario& c) { return std::string_view(c.name) == "StatusText"; });
  s.name = "planted: StatusText with Lasterror -1 after a failed spooler call";
  s.act = [act = s.act](Run& r) {
    Outcome got = act(r);
    if (got.failed && !injected.empty()) r.Host().Set<HostInteger>(r.kept[0], "Lasterror", HostInteger{-1});
    return got;
  };
  return s;
}

const Scenario& ScenarioAt(size_t index) {
  static const Scenario planted = Planted();
  return index < Scenarios().size() ? Scenarios()[index] : planted;
}

// ----------------------------------------------------------------------------- one scenario

constexpr FailureKind kKinds[] = {FailureKind::Native, FailureKind::Host, FailureKind::System};

struct Attempt {
  std::string before;  // the state before the call
  Outcome outcome;
  Run::Said said;                  // what the call raised and its object's error property
  std::vector<Injected> injected;  // the Windows calls that failed
  std::string again;  // the same call once more without failures
  std::vector<std::string> problems;
};

// members: where a clean run notes the members it calls.
Attempt Try(const Scenario& s, std::optional<FailurePlan> plan, std::array<int, kFailureKinds>* counts = nullptr,
            std::set<std::string>* members = nullptr) {
  Attempt a;
  Run r;
  s.setUp(r);
  a.before = s.observe(r);
  injected.clear();
  r.Host().Failures().Start(plan);
  r.RecordMembers(members);
  a.outcome = s.act(r);
  r.RecordMembers(nullptr);
  if (counts)
    for (FailureKind kind : kKinds) (*counts)[static_cast<size_t>(kind)] = r.Host().Failures().Count(kind);
  r.Host().Failures().Start();
  a.injected = injected;
  a.said = r.TakeSaid();
  a.outcome.state = s.observe(r);
  a.again = s.act(r).value;
  a.problems = r.Finish();
  return a;
}

// What is wrong with a run under failures; empty when it is sound: the clean outcome, or a
// reported failure with a neutral result that left the objects as they were (or as the clean
// call leaves them).
std::string Judge(const Scenario& s, const Attempt& clean, const Attempt& a, bool hostExhausted) {
  // Example for a printer member with the clean value "object": "nil" with Lasterror set is
  // accepted, "nil" with no report is called silent, and a value that is neither clean nor neutral
  // is rejected whatever it reported.
  const Outcome& got = a.outcome;
  auto neutral = [&](const std::string& text) {
    for (const std::string& n : s.neutral)
      if (text == n) return true;
    return false;
  };
  // The report is demanded only when the outcome differs from the clean one, because the plug-in
  // may get over a failure by another way and then has nothing to say.
  if (!(got == clean.outcome)) {
    if (got.value != clean.outcome.value && !neutral(got.value))
      return "gives \"" + got.value + "\", clean \"" + clean.outcome.value + "\"";
    // A host that makes nothing any more cannot make the exception either.
    if (!got.failed && !s.quiet && !hostExhausted)
      return "gives \"" + got.value + "\" (\"" + got.state + "\") and does not say that it failed";
    // The old state, the clean one and a neutral one are all right; what is refused is an object
    // stuck between them.
    if (got.state != a.before && got.state != clean.outcome.state && !neutral(got.state))
      return "leaves \"" + got.state + "\" (before \"" + a.before + "\", clean \"" + clean.outcome.state + "\")";
  }
  // Asked even when the failed call itself gave the clean outcome: a failure must not leave
  // something behind that spoils the next call.
  if (a.again != clean.outcome.value) return "afterwards \"" + a.again + "\", clean \"" + clean.outcome.value + "\"";
  return "";
}

// The system's text for a code as the plug-in's error properties hold it; "nil" for none.
std::string SystemText(DWORD code) {
  wchar_t* text = nullptr;
  const DWORD flags = FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_FROM_SYSTEM;
  if (!FormatMessageW(flags, nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 1024, nullptr)) return "nil";
  std::string utf8(WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.data(), static_cast<int>(utf8.size()), nullptr, nullptr);
  LocalFree(text);
  utf8.pop_back();
  return "s:" + utf8;
}

std::string Codes(const std::vector<Injected>& calls) {
  std::string text;
  for (const Injected& i : calls) text += (text.empty() ? "" : " or ") + Number(i.code) + " (" + i.function + ")";
  return text;
}

std::string Seen(const Run::Said& said) {
  std::string text = said.code ? "Lasterror " + Number(*said.code) : std::string("no Lasterror");
  return text + (said.raised.empty() ? ", nothing raised" : ", raises " + said.raised);
}

// Whether a failure that showed was said as the class's policy has it; empty when it was: the
// failed call's code (and its text) where the class keeps codes, never -1 after a failed call;
// 8 or the OutOfMemoryException where memory ran out. A failure that left the outcome as the
// clean run's is not looked at.
std::string JudgeReport(const Scenario& s, const Attempt& clean, const Attempt& a, FailureKind kind,
                        bool hostExhausted) {
  if (a.outcome == clean.outcome) return "";
  const Run::Said& said = a.said;
  constexpr char kOutOfMemory[] = "OutOfMemoryException";
  if (kind == FailureKind::System) {
    if (a.injected.empty()) return "";
    if (said.raised == kOutOfMemory) return "raises " + said.raised + " after a failed " + a.injected[0].function;
    std::vector<Injected> reported;
    for (const Injected& i : a.injected)
      if (!s.policy.reportedCall || i.function == s.policy.reportedCall) reported.push_back(i);
    if (s.policy.windows != WindowsSaid::Code || !said.code || reported.empty()) return "";
    const std::string expected = "expected " + Codes(reported);
    if (!said.raised.empty()) return Seen(said) + ", " + expected;
    for (const Injected& i : reported) {
      if (*said.code != static_cast<HostInteger>(i.code)) continue;
      if (said.message.empty() || said.message == SystemText(i.code)) return "";
      return "Lasterror " + Number(i.code) + " with the message \"" + said.message + "\", expected \"" +
             SystemText(i.code) + "\"";
    }
    return Seen(said) + ", " + expected;
  }
  const bool raisedMemory =
      said.raised == kOutOfMemory || (hostExhausted && said.raised.empty()) ||
      (kind == FailureKind::Host &&
       std::find(s.hostNilRaises.begin(), s.hostNilRaises.end(), said.raised) != s.hostNilRaises.end());
  switch (s.policy.memory) {
    case MemorySaid::Lasterror8OrRaised:
      if (raisedMemory || (said.code == ERROR_NOT_ENOUGH_MEMORY && said.raised.empty())) return "";
      return Seen(said) + ", expected Lasterror 8 or an OutOfMemoryException";
    case MemorySaid::Raised:
      if (raisedMemory || (s.quiet && said.raised.empty())) return "";
      return Seen(said) + ", expected an OutOfMemoryException";
    case MemorySaid::Nothing:
      if (said.raised.empty()) return "";
      return Seen(said) + ", expected nothing raised";
  }
  return "";
}

// One line per fault: control bytes of results shown as escapes.
std::string Escaped(const std::string& text) {
  // The parent reads the child's output line by line and knows a fault by how its line begins. A
  // setup string holds "\r\n", which unescaped would spread one message over several lines; here
  // it becomes four visible characters.
  std::string out;
  for (char c : text) {
    if (c == '\r') out += "\\r";
    else if (c == '\n') out += "\\n";
    else if (static_cast<unsigned char>(c) < 32) out += "\\x" + std::to_string(static_cast<unsigned char>(c));
    else out += c;
  }
  return out;
}

// A child makes at most this many injections: every one loads a fresh copy of the plug-in,
// and a process that has loaded it a thousand times runs short of address space.
constexpr int kInjectionsPerChild = 300;

// Runs injections from index resume on; prints one line per injection before it runs, so that
// the parent knows where a crash happened, and "pause N" when it stops early for the next child.
int RunScenario(size_t index, int resume) {
  const Scenario& s = ScenarioAt(index);
  std::array<int, kFailureKinds> counts{};
  std::set<std::string> members;
  Attempt clean = Try(s, std::nullopt, &counts, &members);
  if (resume == 1)
    for (const std::string& m : members) std::printf("member %s\n", m.c_str());
  if (!clean.problems.empty() || clean.outcome.failed || clean.again != clean.outcome.value)
    std::printf("wrong: %s: the clean run fails: \"%s\", again \"%s\"%s\n", s.name, clean.outcome.value.c_str(),
                clean.again.c_str(), clean.problems.empty() ? "" : (" " + clean.problems[0]).c_str());
  int n = 0;
  for (FailureKind kind : kKinds) {
    for (int first = 1; first <= counts[static_cast<size_t>(kind)]; ++first) {
      for (bool onward : {false, true}) {
        ++n;
        if (n < resume) continue;
        if (n >= resume + kInjectionsPerChild) {
          std::printf("pause %d\n", n);
          return 0;
        }
        std::printf("injection %d %d\n", n, static_cast<int>(kind));
        std::fflush(stdout);
        Attempt a = Try(s, FailurePlan{kind, first, onward});
        const char* how = onward ? "from" : "at";
        if (!a.problems.empty())
          std::printf("leak: %s, %s %s point %d: %s\n", s.name, FailureKindName(kind), how, first,
                      a.problems[0].c_str());
        const bool hostExhausted = kind == FailureKind::Host && onward;
        std::string wrongly = Judge(s, clean, a, hostExhausted);
        if (wrongly.empty()) wrongly = JudgeReport(s, clean, a, kind, hostExhausted);
        if (wrongly = Escaped(wrongly); !wrongly.empty())
          std::printf("wrong: %s, %s %s point %d: %s\n", s.name, FailureKindName(kind), how, first, wrongly.c_str());
      }
    }
    std::printf("kind %d %d\n", static_cast<int>(kind), counts[static_cast<size_t>(kind)]);
  }
  std::printf("done\n");
  return 0;
}

// ---------------------------------------------------------------------------------- parent

struct ChildResult {
  // What the child wrote to its standard output and error, in order, without line ends.
  std::vector<std::string> lines;
  // Nonzero for a crash, or the error of CreateProcessW when there was no child at all.
  DWORD exitCode = 0;
};

ChildResult RunChild(size_t scenario, int resume) {
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  // The program's path is quoted because it may hold spaces, which would otherwise split it into
  // several arguments.
  std::wstring command = L"\"" + std::wstring(self) + L"\" --scenario " + std::to_wstring(scenario) + L" " +
                         std::to_wstring(resume);
  // The TRUE makes both ends of the pipe inheritable, which the child needs for the write end. The
  // read end is taken out again below, so that the child does not hold it.
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE readEnd = nullptr, writeEnd = nullptr;
  CreatePipe(&readEnd, &writeEnd, &inherit, 0);
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = writeEnd;
  // The same pipe as for the output, so messages of the runtime or the plug-in appear in the
  // sweep's report next to the injection they belong to.
  startup.hStdError = writeEnd;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  PROCESS_INFORMATION process{};
  ChildResult result;
  // CreateProcessW may write into its command line, so it gets the string's own buffer and not a
  // constant. Inheritance has to be TRUE here, or the handles in startup would mean nothing in the
  // child.
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) {
    result.exitCode = GetLastError();
    // No injection line comes with this, so the parent counts a crash at injection 0 and leaves
    // the scenario instead of trying for ever.
    result.lines.push_back("cannot start the child");
    return result;
  }
  // The parent's copy would keep the pipe open from this side even after the child and its own
  // children have gone.
  CloseHandle(writeEnd);
  // Read until the child has ended and its output is drained: a process it started (Wine's
  // desktop) may hold the pipe open for ever, so the end of the pipe never comes.
  std::string pending;
  char buffer[4096];
  // The child's end does not stop the loop at once. It is noted, the pipe is looked at again, and
  // only an empty pipe after the end breaks; what the child wrote just before it ended is still
  // read.
  for (bool ended = false;;) {
    DWORD available = 0, got = 0;
    if (!PeekNamedPipe(readEnd, nullptr, 0, nullptr, &available, nullptr)) break;
    if (available) {
      // Asks for no more than is already there, so ReadFile returns at once and the loop gets back
      // to the check of the process.
      if (!ReadFile(readEnd, buffer, std::min<DWORD>(available, sizeof buffer), &got, nullptr)) break;
      pending.append(buffer, got);
      continue;
    }
    if (ended) break;
    ended = WaitForSingleObject(process.hProcess, 20) == WAIT_OBJECT_0;
  }
  // Takes one complete line after another off the front of the text. The C runtime writes "\r\n"
  // in text mode, hence the '\r' that is removed as well.
  for (size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
    std::string line = pending.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    result.lines.push_back(line);
  }
  // A child that crashed while writing leaves a last line without its end; it is kept, as it may
  // say what happened.
  if (!pending.empty()) result.lines.push_back(pending);
  GetExitCodeProcess(process.hProcess, &result.exitCode);
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  CloseHandle(readEnd);
  return result;
}

// What the runs of scenarios found.
struct Tally {
  long points = 0, injections = 0, crashes = 0, leaks = 0, wrong = 0;
  std::set<std::string> members;  // the members the scenarios call
};

// Runs one scenario in as many children as it takes; prints its lines and its figures.
void Sweep(size_t i, Tally& tally) {
  const char* name = ScenarioAt(i).name;
  std::array<long, kFailureKinds> kindPoints{}, kindInjections{};
  int resume = 1;
  for (;;) {
    ChildResult child = RunChild(i, resume);
    int last = 0, kind = 0, count = 0, next = 0;
    bool done = false;
    for (const std::string& line : child.lines) {
      if (std::sscanf(line.c_str(), "pause %d", &next) == 1) continue;
      if (std::sscanf(line.c_str(), "injection %d %d", &last, &kind) == 2) {
        ++kindInjections[static_cast<size_t>(kind)];
        continue;
      }
      if (std::sscanf(line.c_str(), "kind %d %d", &kind, &count) == 2) {
        kindPoints[static_cast<size_t>(kind)] = count;
        continue;
      }
      if (line.rfind("member ", 0) == 0) {
        tally.members.insert(line.substr(7));
        continue;
      }
      if (line == "done") {
        done = true;
        continue;
      }
      tally.leaks += line.rfind("leak:", 0) == 0;
      tally.wrong += line.rfind("wrong:", 0) == 0;
      std::printf("  %s\n", line.c_str());
    }
    if (done) break;
    if (next && child.exitCode == 0) {
      resume = next;
      continue;
    }
    ++tally.crashes;
    std::printf("  crash: %s: exit 0x%08lX at injection %d\n", name, static_cast<unsigned long>(child.exitCode), last);
    if (last == 0) break;  // the clean run itself: nothing to resume
    resume = last + 1;
  }
  for (FailureKind kind : kKinds) {
    const size_t k = static_cast<size_t>(kind);
    std::printf("%-48s %-22s %7ld %10ld\n", name, FailureKindName(kind), kindPoints[k], kindInjections[k]);
    tally.points += kindPoints[k];
    tally.injections += kindInjections[k];
  }
}

// Every registered member that runs code of the plug-in: "Owner.declaration" for a method,
// "Owner.Property" for a property with a getter or setter of its own (the others the host
// reads and writes itself); constants and events are values and calls of the host's.
// Each with its routine (a property's own getter or setter).
std::map<std::string, const void*> RegisteredMembers() {
  Run r;
  std::map<std::string, const void*> keys;
  auto own = [](const void* accessor) { return accessor && !IsStandardAccessor(accessor); };
  auto add = [&](const std::string& owner, const HostMembers& m) {
    for (const auto* methods : {&m.methods, &m.sharedMethods})
      for (const HostMethod& method : *methods) keys[owner + "." + method.declaration] = method.function;
    for (const auto* properties : {&m.properties, &m.sharedProperties})
      for (const HostProperty& p : *properties)
        if (own(p.getter) || own(p.setter)) keys[owner + "." + p.name] = own(p.getter) ? p.getter : p.setter;
  };
  for (const std::string& name : r.Host().RegisteredClasses()) add(name, r.Host().Classes().Find(name)->members);
  for (const HostModule& module : r.Host().Classes().Modules()) add(module.name, module.members);
  r.Finish();
  return keys;
}

// Each registered member has a scenario, or the routine of one that has (an overload for
// DesktopWindow), or a listed reason why not; a reason names a registered member without a
// scenario. One wrong result per member that does not.
long CheckMembers(const std::set<std::string>& swept) {
  const std::map<std::string, const void*> registered = RegisteredMembers();
  std::set<const void*> sweptRoutines;
  for (const std::string& member : swept)
    if (auto m = registered.find(member); m != registered.end()) sweptRoutines.insert(m->second);
  std::set<std::string> reasoned;
  long wrong = 0;
  auto say = [&](const std::string& member, const char* what) {
    std::printf("  wrong: member %s: %s\n", member.c_str(), what);
    ++wrong;
  };
  for (const Unswept& u : AllUnswept()) {
    reasoned.insert(u.member);
    if (!registered.count(u.member)) say(u.member, "not registered, but listed as unswept");
    else if (swept.count(u.member)) say(u.member, "swept, but listed as unswept");
  }
  for (const auto& [member, routine] : registered)
    if (!swept.count(member) && !sweptRoutines.count(routine) && !reasoned.count(member))
      say(member, "no scenario and no reason why not");
  return wrong;
}

// Runs every scenario, or those whose name contains only; then, for the whole sweep, the
// check of the members and the planted fault that the checks must see.
int Parent(const char* only) {
  std::printf("%-48s %-22s %7s %10s\n", "scenario", "kind", "points", "injections");
  Tally total;
  for (size_t i = 0; i < Scenarios().size(); ++i)
    if (!only || std::strstr(Scenarios()[i].name, only)) Sweep(i, total);
  if (!only) {
    total.wrong += CheckMembers(total.members);
    Tally planted;
    Sweep(Scenarios().size(), planted);
    if (planted.wrong == 0) {
      std::printf("  wrong: %s: not seen\n", ScenarioAt(Scenarios().size()).name);
      ++total.wrong;
    } else {
      std::printf("  %s: seen %ld times\n", ScenarioAt(Scenarios().size()).name, planted.wrong);
    }
    total.crashes += planted.crashes;
    total.leaks += planted.leaks;
  }
  std::printf("sweep (%d-bit): %ld failure points, %ld injections, %ld crashes, %ld leaks, %ld wrong results\n",
              static_cast<int>(sizeof(void*) * 8), total.points, total.injections, total.crashes, total.leaks,
              total.wrong);
  return total.crashes || total.leaks || total.wrong ? 1 : 0;
}

}  // namespace

// A crash of the child ends it with the exception's code, without Wine's debugger.
LONG WINAPI EndWithCode(EXCEPTION_POINTERS* e) {
  // TerminateProcess ends the process without flushing the C runtime's buffers, so what the child
  // has printed so far is written out first.
  std::fflush(stdout);
  // The exception's code becomes the exit code, which the parent prints in hexadecimal: an access
  // violation shows as 0xC0000005.
  TerminateProcess(GetCurrentProcess(), e->ExceptionRecord->ExceptionCode);
  return EXCEPTION_EXECUTE_HANDLER;
}

int main(int argc, char** argv) {
  // The child's form of the command line, as RunChild builds it: the scenario's index and the
  // first injection to run. Everything else is the parent's form, with an optional part of a
  // scenario name.
  if (argc >= 4 && std::strcmp(argv[1], "--scenario") == 0) {
    // Without these flags a crash could open a message box, and the child would wait for an answer
    // while the parent waits for the child.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    // With the variable set the filter is left out, so that the system's own handling of the
    // crash, such as a debugger with its backtrace, gets its turn.
    if (!std::getenv("ZRQ_SWEEP_BACKTRACE")) SetUnhandledExceptionFilter(&EndWithCode);
    return RunScenario(static_cast<size_t>(std::atoi(argv[2])), std::atoi(argv[3]));
  }
  // The text is compared with strstr and so is case-sensitive: "Capabilities:" picks the scenarios
  // with that in their names, and no argument runs the whole list.
  return Parent(argc >= 2 ? argv[1] : nullptr);
}
