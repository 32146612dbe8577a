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
#include <string>
#include <utility>
#include <vector>

#include "host_encodings.h"
#include "host_interface.h"
#include "sim_host.h"
#include "support/dialog_dismisser.h"
#include "support/printer_handles.h"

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

// One import of the DLL, failing as Windows fails when the plan says so.
template <size_t I, typename F>
struct SystemPoint;
template <size_t I, typename R, typename... A>
struct SystemPoint<I, R(WINAPI*)(A...)> {
  // Kept per instantiation, not per host. Installing the patch in the next run's host writes it
  // again, which is enough because the runs follow one another.
  static inline void* original = nullptr;
  static inline const char* name = nullptr;
  static inline R failure{};
  static inline DWORD error = 0;
  // The refusal comes before the real function is called, so a failed call has no side effects in
  // Windows. The error is set directly before the return, where the plug-in's GetLastError will
  // find it.
  static R WINAPI Call(A... args) {
    if (Fails(FailureKind::System, name)) {
      SetLastError(error);
      return failure;
    }
    // The original is stored without its type and gets it back here from the same R and A, so F in
    // the table has to match the import's real signature. A wrong type there would compile and
    // break the call.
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
                  DWORD error = ERROR_NOT_ENOUGH_MEMORY) {
  // The captures are copies, because the lambda stays in the static table long after Point has
  // returned. For dll and function only the pointers are copied, so the names have to be string
  // literals or live as long as the table.
  return {dll, function, [=](SimHost& host) {
            using P = SystemPoint<I, F>;
            // The plan and the reports know the point by this name. The four values are set in the
            // installer and not in Point, since they belong to the instantiation's statics that
            // Call reads.
            P::name = function;
            P::failure = failure;
            P::error = error;
            ImportPatch& patch = host.PatchImport(dll, function, reinterpret_cast<void*>(&P::Call));
            // Needed before the plug-in next calls the import, as Call passes unrefused calls on
            // through it.
            P::original = patch.Original();
          }};
}

// DCs the plug-in made itself, to see each one deleted.
decltype(&CreateDCW) realCreateDC = nullptr;
decltype(&DeleteDC) realDeleteDC = nullptr;
// Only a DC that was really made is counted: an injected failure returns before the real call, and
// a null from the real one leaves the count alone.
HDC WINAPI CountedCreateDC(LPCWSTR driver, LPCWSTR device, LPCWSTR port, const DEVMODEW* mode) {
  if (Fails(FailureKind::System, "CreateDCW")) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  HDC dc = realCreateDC(driver, device, port, mode);
  if (dc) ++liveDCs;
  return dc;
}
// The count goes down only when the deletion succeeded, so a refused deletion shows up as a DC
// left behind. A DC deleted here that did not come from CreateDCW takes the count to -1, which
// Finish reports as well, since it tests for anything but 0.
BOOL WINAPI CountedDeleteDC(HDC dc) {
  BOOL ok = realDeleteDC(dc);
  if (ok) --liveDCs;
  return ok;
}

// Wine's SetJobW ends the process at level 2, its SetFormW always fails and it lists no data
// types: these stand in for the spooler's success there (the scenarios that reach them say
// "patched").
decltype(&SetJobW) realSetJob = nullptr;
// At level 2 success is claimed without a call to the spooler, so the record is neither read nor
// stored. Other levels go to the real function, and both paths pass the same failure point first.
BOOL WINAPI SetJobStandIn(HANDLE printer, DWORD id, DWORD level, BYTE* record, DWORD command) {
  if (Fails(FailureKind::System, "SetJobW")) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  return level == 2 ? TRUE : realSetJob(printer, id, level, record, command);
}
// Ignores its arguments and changes no form; a test of the form's content after SetForm would
// therefore see nothing. Its use is the failure point and the plug-in's own handling around the
// call.
BOOL WINAPI SetFormStandIn(HANDLE, LPWSTR, DWORD, BYTE*) {
  if (Fails(FailureKind::System, "SetFormW")) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  return TRUE;
}
// Follows the usual two calls of the spooler's list functions: a first call with too small a
// buffer fails with ERROR_INSUFFICIENT_BUFFER and the size in needed, a second one fills the
// buffer. Both calls pass through Fails, so the size query and the answer are separate failure
// points.
BOOL WINAPI DatatypesStandIn(LPWSTR, LPWSTR, DWORD, BYTE* buffer, DWORD size, DWORD* needed, DWORD* returned) {
  // An array and not a pointer, so that sizeof gives the bytes with the terminating null: 4
  // characters of 2 bytes are 8. With the record's single pointer the needed size is 12 bytes in a
  // 32-bit build and 16 in a 64-bit one.
  static constexpr wchar_t kRaw[] = L"RAW";
  *needed = sizeof(DATATYPES_INFO_1W) + sizeof kRaw;
  *returned = 0;
  if (Fails(FailureKind::System, "EnumPrintProcessorDatatypesW")) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  // Comes after the injected failure, so that a refused size query reports missing memory and not
  // a short buffer, which the caller would take as a request to try again.
  if (size < *needed) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  // The text goes right behind the record in the caller's buffer, and pName points at it there.
  // The name is thus valid for as long as that buffer, with nothing for the caller to free
  // separately.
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
// The second parameter is the address of the pointer variable, not the function in it: the address
// is known at compile time, while the function is found when PatchFailurePoints runs. Both dialogs
// use the point name "common dialog".
template <typename Record, auto* real>
BOOL WINAPI FailingDialog(Record* record) {
  if (Fails(FailureKind::System, "common dialog")) {
    // Remembered for DialogError. FALSE alone would look like a dialog the user cancelled, as the
    // real CommDlgExtendedError knows nothing of a call that never reached it.
    dialogFailed = true;
    return FALSE;
  }
  return (*real)(record);
}
// The flag is cleared as it is read, so one injected failure explains one query. The next query
// goes to the real function again, and a later dialog that really fails keeps its own code.
DWORD WINAPI DialogError() { return std::exchange(dialogFailed, false) ? CDERR_MEMALLOCFAILURE : realDialogError(); }

using BoolOf1 = BOOL(WINAPI*)(HANDLE);
// Built once and used by each Run. The failure value of a row is what that function returns on
// failure: -1 for DocumentPropertiesW, 0 for StartDocPrinterW, INVALID_HANDLE_VALUE for
// CreateFileW. A new row needs a number of its own at least among the rows of the same function
// type.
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
      Point<17, decltype(&ExtEscape)>("gdi32.dll", "ExtEscape", -1),
      Point<18, decltype(&StartPage)>("gdi32.dll", "StartPage", SP_ERROR),
      Point<19, decltype(&EndPage)>("gdi32.dll", "EndPage", SP_ERROR),
      Point<20, decltype(&ResetDCW)>("gdi32.dll", "ResetDCW", nullptr),
      Point<21, decltype(&CreateFileW)>("kernel32.dll", "CreateFileW", INVALID_HANDLE_VALUE),
      Point<22, decltype(&WriteFile)>("kernel32.dll", "WriteFile", FALSE, ERROR_DISK_FULL),
      Point<23, decltype(&GlobalLock)>("kernel32.dll", "GlobalLock", nullptr),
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

// ------------------------------------------------------------------------------ scenarios

// One run of a scenario in a fresh host.
class Run {
 public:
  // The order matters: current and the DC count are set before Load, so that a patched function
  // called while the plug-in loads already finds this host. The handle watch and the system
  // patches follow once the plug-in is there.
  Run() : host_(HostConfig{}) {
    current = &host_;
    liveDCs = 0;
    host_.Load(&PatchFailurePoints);
    watch_ = std::make_unique<PrinterHandleWatch>(host_);
    for (const SystemPatch& patch : SystemPatches()) patch.install(host_);
  }
  // The body of a destructor runs before the members are destroyed. With current null, patched
  // functions called during the host's own end no longer ask a host that is going away.
  ~Run() { current = nullptr; }

  SimHost& Host() { return host_; }
  // The caller owns the returned reference and drops it after the call it was made for, or puts it
  // into kept. One that is forgotten would be taken for a leak of the plug-in.
  HostString Text(std::string_view utf8) { return host_.Values().NewString(utf8, host_encoding::kUTF8); }
  // Results as text, giving back the references.
  std::string Take(HostString s) {
    // The prefix below keeps missing and present texts apart: null gives "nil", an empty text "s:"
    // and a text that reads nil "s:nil".
    if (!s) return "nil";
    // The bytes are copied before the reference is given back, since the string may be gone after
    // Drop.
    std::string bytes = "s:" + host_.Values().LiveString(s, "sweep")->bytes;
    host_.Drop(s);
    return bytes;
  }
  std::string Take(HostArray a) {
    if (!a) return "nil";
    auto* live = host_.Values().LiveArray(a, "sweep");
    // Null elements are told apart from real ones: a list of three with one null gives "items:2
    // nils:1". That differs from a clean "items:3" and from the neutral "items:0", so a list with
    // holes is reported as a wrong result.
    size_t count = 0, nils = 0;
    for (HostObject item : live->items) (item ? count : nils)++;
    host_.Drop(a);
    return "items:" + std::to_string(count) + (nils ? " nils:" + std::to_string(nils) : "");
  }
  // Keeps a result object for the look at it without failures; "nil" or "object". A program
  // never gets the result of a call that raised (a constructor's object included): it is
  // given back and counts as nil.
  std::string Keep(HostObject o) {
    // Keep has to run before Raised. Raised takes the exception out of the host, after which
    // Pending no longer tells that the call raised, and a half-made object would count as a
    // result.
    if (o && host_.Exceptions().Pending()) {
      host_.Drop(o);
      return "nil";
    }
    // The reference stays with the run until Finish. In the first call of act the first object
    // kept is made[0], which the observe functions read; the objects of the repeated call come
    // behind it and are not observed.
    if (o) made.push_back(o);
    return o ? "object" : "nil";
  }
  // Takes the exception away, so a second call gives "" unless something was raised in between.
  // Callers that need the answer twice keep it in a variable.
  std::string Raised() {
    auto e = host_.TakeException();
    return e ? e->className : "";
  }
  HostInteger Integer(HostObject o, const char* property) { return host_.Get<HostInteger>(o, property); }
  std::string Name(HostObject o, const char* property) { return Take(host_.Get<HostString>(o, property)); }
  // Everything that is left behind once the objects are gone.
  std::vector<std::string> Finish() {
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

  // Scenarios find their objects by position, so setUp has to push in the order act expects. Host
  // strings are kept here too, cast to HostObject and cast back where they are used, so that
  // Finish drops them with the rest.
  std::vector<HostObject> kept;  // made before the counted part
  std::vector<HostObject> made;  // results kept by the counted part

 private:
  // Declared before the watch: members are destroyed in reverse order, so the watch, which was
  // built on this host, goes first even when Finish was not called.
  SimHost host_;
  std::unique_ptr<PrinterHandleWatch> watch_;
};

// What one call of a member gave: its result, whether it said that it failed (an exception,
// an error status), and what the objects hold afterwards (looked at without failures).
struct Outcome {
  std::string value;
  bool failed = false;
  // Left empty by act; Try fills it from observe once the failures are switched off.
  std::string state{};
  // Leaves out failed on purpose: a call that met a failure, reported it and still gave the clean
  // result and state compares equal to the clean run, and Judge accepts it.
  bool operator==(const Outcome& o) const { return value == o.value && state == o.state; }
};

// Try runs the functions in the order setUp, observe, act, observe, act. Act therefore runs twice
// on the same objects and must leave them so that a second call can give the same value.
struct Scenario {
  // Also what the parent's filter is matched against, so a changed name changes which scenarios a
  // given filter picks.
  const char* name;
  std::function<void(Run&)> setUp;             // not counted
  std::function<Outcome(Run&)> act;            // counted: one member
  std::function<std::string(Run&)> observe;    // not counted: the objects' state
  // Judge accepts these for the value and for the state. In {"nil", "0"}, as for a constructor,
  // "nil" is the missing object and "0" the state of an object that exists but has no handle.
  std::vector<std::string> neutral;            // results a reported failure may give
  bool quiet = false;  // the neutral results are the member's documented failure: no report needed
};

constexpr char kDeviceMode[] = "WindowsDeviceModeZRQ";
constexpr char kPrinter[] = "WindowsPrinterZRQ";
constexpr char kRawJob[] = "WindowsAddPrintJobZRQ";
constexpr char kSetupString[] = "SetupString(Margin as Integer = 2500) as string";
constexpr char kApply[] = "ApplyToSetupString(SetupString as String) as string";
constexpr char kFromSetup[] = "FromSetupString(SetupString as String) as WindowsDeviceModeZRQ";
constexpr char kGiven[] = "A=1\r\nDevModeStructureSizePS=3\r\nDevModeStructurePS=abc\r\nOutputName=x\r\n";

// The reference to the text is dropped right after the assignment, so the name that is read later
// is what the property itself kept. The caller owns the device mode.
HostObject NewDeviceMode(Run& r, const char* name) {
  HostObject d = r.Host().New(kDeviceMode, "Constructor");
  HostString text = r.Text(name);
  r.Host().Set<HostString>(d, "DeviceName", text);
  r.Host().Drop(text);
  return d;
}

// Does not look at exceptions: with failures active the constructor may raise and still return an
// object. The counted scenario passes the result through Keep for that reason, while setUp
// functions run without failures.
HostObject OpenPrinterNamed(Run& r, const char* printerName, bool admin) {
  HostString name = r.Text(printerName);
  HostObject printer = r.Host().New(kPrinter, "Constructor(PrinterName as string, admin as boolean = false)", name,
                                    HostBoolean{admin});
  r.Host().Drop(name);
  return printer;
}

HostObject OpenRawCap(Run& r) { return OpenPrinterNamed(r, "RawCap", false); }

// A member of the raw-job object kept in slot 0, after the steps before it.
template <typename Call>
Outcome JobCall(Run& r, Call call) {
  HostObject job = r.kept[0];
  std::string value = call(job);
  // Taken before the outcome is built, so that the exception does not stay pending for the next
  // call. The value is a row of step results, such as "110" when the third step failed. The search
  // for '0' needs successful numbers without that digit: 11 written bytes pass, 10 would read as a
  // failure.
  const std::string raised = r.Raised();
  // Each step answers 0 for its failure.
  return {value, !raised.empty() || value.find('0') != std::string::npos};
}

std::string Number(int64_t n) { return std::to_string(n); }

// What a member of an object with a Lasterror (a printer, capabilities) in a slot gave: its
// result, whether it raised, and the object's Lasterror afterwards.
struct Answer {
  std::string value;
  bool raised;
  HostInteger lasterror;
};
template <typename Call>
Answer Ask(Run& r, Call call, size_t slot) {
  // The member is called, then its exception taken, then Lasterror read: this order keeps the
  // exception from being pending during the property read and catches the status before another
  // member can change it.
  HostObject object = r.kept[slot];
  std::string value = call(object);
  const bool raised = !r.Raised().empty();
  return {value, raised, r.Integer(object, "Lasterror")};
}
// Failed when it raised or set Lasterror.
template <typename Call>
Outcome LasterrorCall(Run& r, Call call, size_t slot = 0) {
  // For members whose success leaves Lasterror at 0. A clean run that leaves another value there
  // counts as failed, and RunScenario reports it.
  Answer a = Ask(r, call, slot);
  return {a.value, a.raised || a.lasterror != 0};
}
// A Boolean member: False must carry its error (or the exception); True may leave Lasterror as
// the member documents it.
template <typename Call>
Outcome LasterrorBoolean(Run& r, Call call, size_t slot = 0) {
  // Turns the Boolean into "1" or "0". A "0" with Lasterror 0 and no exception is a silent failure
  // that Judge objects to unless the clean run gives the same; a "1" with Lasterror set is still a
  // success.
  Answer a = Ask(r, [&](HostObject o) { return Number(call(o)); }, slot);
  return {a.value, a.raised || (a.value == "0" && a.lasterror != 0)};
}

// A printer listing: a printer whose object cannot be made is a nil element, so the slots are
// what counts.
Outcome Slots(Run& r, HostArray list) {
  // Unlike Take, which counts null elements separately, this counts positions: a list of three
  // with one null gives "slots:3", the same as the clean list. A list cut short to two gives
  // "slots:2" and is reported.
  auto* live = list ? r.Host().Values().LiveArray(list, "sweep") : nullptr;
  std::string value = live ? "slots:" + Number(static_cast<int64_t>(live->items.size())) : "nil";
  r.Host().Drop(list);
  return Outcome{value, !r.Raised().empty()};
}

void KeepRawCap(Run& r) { r.kept.push_back(OpenRawCap(r)); }

// The scenario keeps a plain pointer as its name, so the names are static literals and are not put
// together from mode. Mode 2 picks the first, 8 the second and another value the third. The outer
// lambda copies mode, because it runs long after this function has returned.
Scenario PrinterSettings(HostInteger mode) {
  static const char* const names[] = {"GetPrinterSettings(2)", "GetPrinterSettings(8)", "GetPrinterSettings(9)"};
  return {names[mode == 2 ? 0 : mode == 8 ? 1 : 2],
          &KeepRawCap,
          [mode](Run& r) {
            return LasterrorCall(r, [&](HostObject p) {
              return r.Keep(r.Host().Call<HostObject>(p, "GetPrinterSettings(Mode as integer=2) as WindowsDeviceModeZRQ", mode));
            });
          },
          [](Run& r) { return r.made.empty() ? "none" : r.Name(r.made[0], "DeviceName"); },
          {"nil"}};
}

void NewRawJob(Run& r) { r.kept.push_back(r.Host().New(kRawJob)); }

// OpenPrinter first: it also ends what a failed step before left open.
std::string OpenForJob(Run& r, HostObject job) {
  HostString name = r.Text("RawCap");
  std::string value = Number(r.Host().Call<HostBoolean>(job, "OpenPrinter(PrinterName as string) as boolean", name));
  r.Host().Drop(name);
  return value;
}

constexpr char kCapabilities[] = "WindowsPrinterCapabilitiesZRQ";
constexpr char kCapabilitiesConstructor[] = "Constructor(PrinterName as String, DevMode as WindowsDeviceModeZRQ = Nil)";
constexpr char kOffice[] = "OfficeCap";

// The null HostObject is the Nil of the optional DevMode, which the caller has to pass itself
// because the host call takes the full declaration.
HostObject NewCapabilities(Run& r, const char* printerName) {
  HostString name = r.Text(printerName);
  HostObject caps = r.Host().New(kCapabilities, kCapabilitiesConstructor, name, HostObject{});
  r.Host().Drop(name);
  return caps;
}

// What a capabilities object knows, in one line; "failed" once it says that it knows nothing.
std::string CapabilitiesState(Run& r, HostObject caps) {
  // Lasterror is asked first, since the other properties of an object that could not ask its
  // driver have nothing to compare. The word "failed" has to appear among the neutral results of a
  // scenario that observes with this function, or Judge rejects that state.
  if (r.Integer(caps, "Lasterror") != 0) return "failed";
  return r.Name(caps, "PrinterName") + " " + r.Name(caps, "Port") + " " + Number(r.Integer(caps, "MaxCopies")) + " " +
         Number(r.Integer(caps, "FieldsSupported"));
}

// Nothing is kept from the list, so the observed state is empty before and after and only the
// value is judged. The declaration is copied as a pointer and must be a literal.
Scenario CapabilitiesList(const char* name, const char* declaration) {
  return {name,
          [](Run& r) { r.kept.push_back(NewCapabilities(r, kOffice)); },
          [declaration](Run& r) {
            return LasterrorCall(r, [&](HostObject caps) { return r.Take(r.Host().Call<HostArray>(caps, declaration)); });
          },
          [](Run&) { return std::string(); },
          {"nil", "items:0"}};
}

// The entry's text is made inside the counted call, so the host's work for the argument belongs to
// the failure points too. A -1 with neither an exception nor Lasterror is rejected when the clean
// run found an entry, because quiet is not set.
Scenario CapabilitiesFind(const char* name, const char* declaration, const char* entry) {
  return {name,
          [](Run& r) { r.kept.push_back(NewCapabilities(r, kOffice)); },
          [declaration, entry](Run& r) {
            return LasterrorCall(r, [&](HostObject caps) {
              HostString text = r.Text(entry);
              std::string value = Number(r.Host().Call<HostInteger>(caps, declaration, text));
              r.Host().Drop(text);
              return value;
            });
          },
          [](Run&) { return std::string(); },
          {"-1"}};
}

// A printer Graphics as the host's printing makes it, its first page open; in slot 0.
void KeepPrinterGraphics(Run& r) {
  r.kept.push_back(r.Host().Graphics().NewPrinterGraphics(L"RawCap", nullptr, L"zrq sweep graphics"));
}

void KeepPicture(Run& r) { r.kept.push_back(r.Host().Graphics().NewPicture(40, 30)); }
void KeepWindow(Run& r) { r.kept.push_back(r.Host().Builtins().NewWindowObject("Window")); }

// A graphics class made of what slot 0 holds; a Handle is looked at only for being there.
Scenario GraphicsObject(const char* name, void (*setUp)(Run&), const char* className, const char* constructor,
                        const char* property) {
  // These objects are judged by the exception alone; no Lasterror is read. The "0" among the
  // neutral results concerns the observed property: an object without its handle, after a failure
  // that was raised.
  return {name,
          setUp,
          [className, constructor](Run& r) {
            std::string value = r.Keep(r.Host().New(className, constructor, r.kept[0]));
            return Outcome{value, !r.Raised().empty()};
          },
          [property](Run& r) {
            if (r.made.empty()) return std::string("none");
            const HostInteger n = r.Integer(r.made[0], property);
            // A handle's number may differ from run to run, so it is reduced to 1 or 0. Other
            // properties, such as BitsPerPixel, are the same for the same source and are compared
            // by their number.
            return Number(std::string_view(property) == "Handle" ? n != 0 : n);
          },
          {"nil", "0"}};
}

// For Boolean states the plain LasterrorCall is right: "0" is a normal answer of IsPaused, so it
// is not a failure by itself and Lasterror or an exception decides.
Scenario PrinterStatus(const char* name, const char* declaration, std::vector<std::string> neutral) {
  return {name,
          &KeepRawCap,
          [declaration](Run& r) {
            return LasterrorCall(r, [&](HostObject p) {
              // The declaration's text picks the host's return type, since calling a String member
              // as a Boolean would misread the result. The comparison is case-sensitive: a
              // declaration written "as string" would be called as a Boolean.
              if (std::string(declaration).find("as String") != std::string::npos)
                return r.Take(r.Host().Call<HostString>(p, declaration));
              return Number(r.Host().Call<HostBoolean>(p, declaration));
            });
          },
          [](Run&) { return std::string(); },
          std::move(neutral)};
}

// The printer info of RawCap from the listing, in slot 0.
void KeepRawCapInfo(Run& r) {
  // The scenarios that use this read slot 0 without a check, so RawCap has to be among the local
  // printers.
  HostArray list = r.Host().CallShared<HostArray>("WindowsPrinterInfoZRQ", "LocalPrinters as WindowsPrinterInfoZRQ()");
  for (HostObject info : r.Host().Values().LiveArray(list, "sweep")->items) {
    if (info && r.Name(info, "PrinterName") == "s:RawCap") {
      // The list owns its elements, and dropping it below may end them. The extra reference keeps
      // this one alive for the scenario, and Finish gives it back.
      r.Host().Values().Retain(info, "sweep");
      r.kept.push_back(info);
    }
  }
  r.Host().Drop(list);
}

// The levels' own settings written back: the printer ends as it was.
Scenario WriteSettings(const char* declaration, HostInteger mode) {
  static const char* const names[2][3] = {
      {"SetPrinterSettings(2)", "SetPrinterSettings(8)", "SetPrinterSettings(9)"},
      {"ChangePrinterSettings(2)", "ChangePrinterSettings(8)", "ChangePrinterSettings(9)"}};
  // Tests for the prefix: rfind from position 0 can match only at the start. The result then
  // serves as the row of names, so "ChangePrinterSettings(...)" with mode 8 gives names[1][1].
  const bool change = std::string(declaration).rfind("Change", 0) == 0;
  return {names[change][mode == 2 ? 0 : mode == 8 ? 1 : 2],
          [mode](Run& r) {
            // The printer is opened with admin set, since the counted member writes settings. Slot
            // 1 gets the settings of the same mode that are written back.
            r.kept.push_back(OpenPrinterNamed(r, "RawCap", true));
            r.kept.push_back(r.Host().Call<HostObject>(r.kept[0], "GetPrinterSettings(Mode as integer=2) as WindowsDeviceModeZRQ", mode));
          },
          [declaration, mode](Run& r) {
            // Uses the Boolean form, so a True that leaves something in Lasterror is not taken for
            // a failure.
            return LasterrorBoolean(r, [&](HostObject p) { return r.Host().Call<HostBoolean>(p, declaration, r.kept[1], mode); });
          },
          [](Run&) { return std::string(); },
          {"0"}};
}

// A raw job of this process open on RawCap, its document started (Wine's spooler shows a
// process only its own open job): the job object in slot 0, the printer in slot 1, the job's
// ID in jobID.
HostInteger jobID = 0;
// The raw-job object has to stay in slot 0 for the whole run, as it is what holds the job open.
// Scenarios that use this pass slot 1 where they ask the printer, not the default slot 0.
void KeepOpenJob(Run& r) {
  NewRawJob(r);
  OpenForJob(r, r.kept[0]);
  HostString doc = r.Text("zrq sweep job"), type = r.Text("RAW");
  r.Host().Call<HostBoolean>(r.kept[0], "StartDocPrinter(DocName as string, Datatype as string) as boolean", doc, type);
  for (HostString t : {doc, type}) r.Host().Drop(t);
  // Read anew in each setUp, because every run starts a job of its own. The counted part takes the
  // ID from this global, so the start of the document has to come before.
  jobID = r.Integer(r.kept[0], "JobID");
  r.kept.push_back(OpenRawCap(r));
}

constexpr char kGetForm[] = "GetForm(name as string) as WindowsPageFormatZRQ";
constexpr char kGetJob[] = "GetJob(JobID as Integer) as WindowsPrinterJobZRQ";
constexpr char kFormName[] = "zrq sweep form";

// A form object of the printer's A4 under another name, in slot 1 (the printer in slot 0).
void KeepForm(Run& r) {
  r.kept.push_back(OpenPrinterNamed(r, "RawCap", true));
  HostString a4 = r.Text("A4"), name = r.Text(kFormName);
  // The printer's A4 supplies a complete form, so that no sizes have to be spelled out here. The
  // new name is set on the object, which AddForm and SetForm then receive under kFormName.
  HostObject form = r.Host().Call<HostObject>(r.kept[0], kGetForm, a4);
  r.Host().Set<HostString>(form, "Name", name);
  for (HostString t : {a4, name}) r.Host().Drop(t);
  r.kept.push_back(form);
}

// A Boolean member of the printer in a slot after setUp; False is its failure.
Scenario PrinterBooleanMember(const char* name, void (*setUp)(Run&), size_t slot,
                              std::function<HostBoolean(Run&, HostObject)> call) {
  // The call gets the Run besides the object, so that it can reach what setUp put into other
  // slots, such as the form in slot 1 while the printer in slot 0 is asked.
  return {name,
          setUp,
          [slot, call](Run& r) { return LasterrorBoolean(r, [&](HostObject p) { return call(r, p); }, slot); },
          [](Run&) { return std::string(); },
          {"0"}};
}

// A modal dialog answered with OK on the virtual display; the dismisser stops waiting when
// the call returned without one.
template <typename Call>
HostBoolean Answered(Call call) {
  // Has to exist before the call: a modal dialog does not return until it is answered, so a
  // dismisser made afterwards would come too late.
  DialogDismisser dismisser(nullptr, DismissPlan{.button = IDOK});
  const HostBoolean shown = call();
  // After an injected failure no dialog came up, and the dismisser would still be looking for one.
  // It is told to give up before Dismissed is called.
  if (!shown) dismisser.Abandon();
  dismisser.Dismissed();
  return shown;
}

// A dialog's method and then its DevMode; failed when it raised or the dialog said why.
Scenario DialogShown(const char* name, const char* className, const char* declaration) {
  return {name,
          [className](Run& r) { r.kept.push_back(r.Host().New(className, "Constructor")); },
          [declaration](Run& r) {
            // Both steps belong to the counted part. If showing the dialog raised, the exception
            // is still pending when Keep sees the DevMode, so the object is given back and the
            // value becomes "0 nil".
            HostObject dialog = r.kept[0];
            const HostBoolean shown = Answered([&] { return r.Host().Call<HostBoolean>(dialog, declaration); });
            std::string devMode = r.Keep(r.Host().Get<HostObject>(dialog, "DevMode"));
            const std::string raised = r.Raised();
            // A missing DevMode counts as a report by itself. "1 nil" is thus acceptable: the
            // dialog was shown and answered, and only the object for its settings could not be
            // made.
            return Outcome{Number(shown) + " " + devMode, !raised.empty() || r.Integer(dialog, "Lasterror") != 0 || devMode == "nil"};
          },
          [](Run& r) { return r.made.empty() ? "none" : r.Name(r.made[0], "DeviceName"); },
          {"0 nil", "1 nil"}};
}

// What a memory block holds: its size.
std::string BlockSize(Run& r, HostObject block) {
  // Compares blocks by size and not by content, and gives the reference back. The size is read
  // while the block is still alive.
  if (!block) return "nil";
  std::string size = "block:" + Number(r.Host().Values().LiveObject(block, "sweep")->dataSize);
  r.Host().Drop(block);
  return size;
}

// A name property of a device mode for PDF set to text: the old name stays when it fails.
Scenario NameAssigned(const char* name, const char* property, const char* text) {
  // An assignment has no result, so the value is "" and the state does the judging. For DeviceName
  // the state must be "s:PDF" as before or "s:RawCap" as in the clean run; a name emptied by a
  // failed copy would be "s:" and is rejected.
  return {name,
          [](Run& r) { r.kept.push_back(NewDeviceMode(r, "PDF")); },
          [property, text](Run& r) {
            HostString value = r.Text(text);
            r.Host().Set<HostString>(r.kept[0], property, value);
            r.Host().Drop(value);
            return Outcome{"", !r.Raised().empty()};
          },
          [property](Run& r) { return r.Name(r.kept[0], property); },
          {""}};
}

Scenario RawData(HostBoolean unicode) {
  // The host's Boolean is a number here, and the scenario list passes 1 and 0. The name is chosen
  // now, the value itself is copied into the lambda below.
  return {unicode ? "RawData(True)" : "RawData(False)",
          [](Run& r) { r.kept.push_back(NewDeviceMode(r, "RawCap")); },
          [unicode](Run& r) {
            std::string value = BlockSize(r, r.Host().Call<HostObject>(r.kept[0], "RawData(Unicode as boolean = true) as memoryblock", unicode));
            return Outcome{value, !r.Raised().empty()};
          },
          [](Run&) { return std::string(); },
          {"nil"},
          true};  // the ANSI form is nil when its block cannot be had, as documented
}

// The bytes of a device mode made for RawCap, as a memory block (slot 1) or a string (slot 2).
Scenario FromRawData(bool fromString, HostBoolean unicode) {
  // The first index says whether the data come as a string, the second whether they are Unicode;
  // comparing with 0 keeps the index at 0 or 1 for any HostBoolean.
  static const char* const names[2][2] = {{"FromRawData(block, False)", "FromRawData(block, True)"},
                                          {"FromRawData(string, False)", "FromRawData(string, True)"}};
  return {names[fromString][unicode != 0],
          [unicode](Run& r) {
            // The same three slots are made for both variants, so that act only has to choose one:
            // the device mode, its block and the string with the same bytes.
            r.kept.push_back(NewDeviceMode(r, "RawCap"));
            HostObject block = r.Host().Call<HostObject>(r.kept[0], "RawData(Unicode as boolean = true) as memoryblock", unicode);
            r.kept.push_back(block);
            // Used without a check because no failures are active in setUp; the block is expected
            // to exist, and its live data are needed for the string below.
            auto* live = r.Host().Values().LiveObject(block, "sweep");
            // The string is made from a pointer and a length, so the zero bytes in the structure
            // do not end it early. It carries raw bytes despite the encoding it is given.
            r.kept.push_back(reinterpret_cast<HostObject>(
                r.Host().Values().NewString({reinterpret_cast<const char*>(live->Data()), live->dataSize}, host_encoding::kUTF8)));
          },
          [fromString, unicode](Run& r) {
            // The two shared methods differ in the type of data, and the declaration text selects
            // between them. It has to agree with the slot that is passed: the string in slot 2 or
            // the block in slot 1.
            HostObject made = fromString
                ? r.Host().CallShared<HostObject>(kDeviceMode, "FromRawData(data as string, Unicode as boolean = true) as WindowsDeviceModeZRQ",
                                                  reinterpret_cast<HostString>(r.kept[2]), unicode)
                : r.Host().CallShared<HostObject>(kDeviceMode, "FromRawData(data as memoryblock, Unicode as boolean = true) as WindowsDeviceModeZRQ",
                                                  r.kept[1], unicode);
            std::string value = r.Keep(made);
            return Outcome{value, !r.Raised().empty()};
          },
          [](Run& r) { return r.made.empty() ? "none" : r.Name(r.made[0], "DeviceName"); },
          {"nil"},
          true};
}

constexpr char kStartDocToFile[] = "StartDocPrinter(DocName as string, OutputFilePath as string, Datatype as string) as boolean";
constexpr char kStartDocToItem[] = "StartDocPrinter(DocName as string, OutputFile as folderitem, Datatype as string) as boolean";

// A document to a file of the temporary folder, named by its path (slot 1) or a FolderItem
// (slot 2), and ended.
Scenario DocumentToFile(const char* name, bool byItem) {
  return {name,
          [](Run& r) {
            // Creates both names of the same file, whichever the scenario uses: the path as a
            // string in slot 1, cast for the list, and the FolderItem in slot 2. The job object
            // stays in slot 0, where JobCall looks for it.
            NewRawJob(r);
            wchar_t folder[MAX_PATH];
            GetTempPathW(MAX_PATH, folder);
            std::string path;
            for (const wchar_t* c = folder; *c; ++c) path += static_cast<char>(*c);
            path += "zrq-sweep-output.prn";
            r.kept.push_back(reinterpret_cast<HostObject>(r.Text(path)));
            r.kept.push_back(r.Host().Builtins().NewFolderItem(path));
          },
          [byItem](Run& r) {
            return JobCall(r, [&](HostObject job) {
              HostString doc = r.Text("zrq sweep file"), type = r.Text("RAW");
              std::string value = OpenForJob(r, job);
              // A step runs only when the ones before gave "1", so the length of the value shows
              // how far the call came: "0" is a failed open, "10" a document that did not start,
              // "110" one that did not end, "111" the clean result.
              if (value == "1")
                value += Number(byItem ? r.Host().Call<HostBoolean>(job, kStartDocToItem, doc, r.kept[2], type)
                                       : r.Host().Call<HostBoolean>(job, kStartDocToFile, doc,
                                                                    reinterpret_cast<HostString>(r.kept[1]), type));
              if (value == "11") value += Number(r.Host().Call<HostBoolean>(job, "EndDocPrinter as boolean"));
              for (HostString t : {doc, type}) r.Host().Drop(t);
              return value;
            });
          },
          [](Run&) { return std::string(); },
          {"0", "10", "110"}};
}

constexpr char kDevNames[] =
    "GetDevNames(byref DriverName as string, byref DeviceName as string, byref OutputName as string, byref flags as "
    "integer) as boolean";

// GetDevNames of a dialog that holds RawCap's names.
Scenario DevNames(const char* name, const char* className) {
  return {name,
          [className](Run& r) {
            r.kept.push_back(r.Host().New(className, "Constructor"));
            HostString driver = r.Text("winspool"), device = r.Text("RawCap"), port = r.Text("CUPS:");
            r.Host().Call<HostBoolean>(
                r.kept[0],
                "SetDevNames(DriverName as string, DeviceName as string, OutputName as string, flags as integer) as boolean",
                driver, device, port, HostInteger{1});
            for (HostString t : {driver, device, port}) r.Host().Drop(t);
          },
          [](Run& r) {
            // The by-reference strings start as null, so that a member that fails before it writes
            // them leaves "nil" and not a wild pointer for Take.
            HostString a = nullptr, b = nullptr, c = nullptr;
            HostInteger flags = 0;
            std::string value = Number(r.Host().Call<HostBoolean>(r.kept[0], kDevNames, &a, &b, &c, &flags));
            // Take also gives back the three references, which the caller owns after the call,
            // even when the member returned False.
            value += " " + r.Take(a) + " " + r.Take(b) + " " + r.Take(c) + " " + Number(flags);
            // False is itself the report of failure here. The one neutral result demands all three
            // names nil and the flags 0, so a failure on the second name that still hands out the
            // first is rejected as a half-filled answer.
            return Outcome{value, !r.Raised().empty() || value[0] == '0'};
          },
          [](Run&) { return std::string(); },
          {"0 nil nil nil 0"}};
}

// The position in this list is what the parent passes to a child on the command line. Both are the
// same program and see the same order, so inserting a scenario is harmless as long as the program
// is not replaced during a sweep.
const std::vector<Scenario>& Scenarios() {
  static const std::vector<Scenario> scenarios = {
      {"WindowsDeviceModeZRQ constructor",
       [](Run&) {},
       [](Run& r) {
         std::string value = r.Keep(r.Host().New(kDeviceMode, "Constructor"));
         return Outcome{value, !r.Raised().empty()};
       },
       [](Run& r) { return r.made.empty() ? "none" : Number(r.Integer(r.made[0], "Data") != 0); },
       {"nil", "0"}},
      NameAssigned("DeviceName assigned", "DeviceName", "RawCap"),
      {"SetupString",
       [](Run& r) { r.kept.push_back(NewDeviceMode(r, "RawCap")); },
       [](Run& r) {
         std::string value = r.Take(r.Host().Call<HostString>(r.kept[0], kSetupString, HostInteger{2500}));
         return Outcome{value, !r.Raised().empty()};
       },
       [](Run&) { return std::string(); },
       {"nil"},
       true},
      {"ApplyToSetupString",
       [](Run& r) { r.kept.push_back(NewDeviceMode(r, "RawCap")); },
       [](Run& r) {
         // With quiet set, the given text handed back unchanged is accepted as the neutral result
         // without an exception; a partly rewritten text matches neither that nor the clean one
         // and is rejected.
         HostString given = r.Text(kGiven);
         std::string value = r.Take(r.Host().Call<HostString>(r.kept[0], kApply, given));
         r.Host().Drop(given);
         return Outcome{value, !r.Raised().empty()};
       },
       [](Run&) { return std::string(); },
       {std::string("s:") + kGiven},
       true},
      {"FromSetupString",
       [](Run& r) {
         // The string in slot 1 is produced by the same class from the device mode in slot 0, so
         // the clean run reads back a text the plug-in itself wrote.
         HostObject d = NewDeviceMode(r, "RawCap");
         r.kept.push_back(d);
         r.kept.push_back(reinterpret_cast<HostObject>(r.Host().Call<HostString>(d, kSetupString, HostInteger{2500})));
       },
       [](Run& r) {
         std::string value =
             r.Keep(r.Host().CallShared<HostObject>(kDeviceMode, kFromSetup, reinterpret_cast<HostString>(r.kept[1])));
         return Outcome{value, !r.Raised().empty()};
       },
       [](Run& r) { return r.made.empty() ? "none" : r.Name(r.made[0], "DeviceName"); },
       {"nil"},
       true},
      {"LocalPrinters",
       [](Run&) {},
       [](Run& r) {
         return Slots(r, r.Host().CallShared<HostArray>("WindowsPrinterInfoZRQ", "LocalPrinters as WindowsPrinterInfoZRQ()"));
       },
       [](Run&) { return std::string(); },
       {"nil", "slots:0"},
       true},
      {"WindowsPrinterZRQ constructor",
       [](Run&) {},
       [](Run& r) {
         std::string value = r.Keep(OpenRawCap(r));
         return Outcome{value, !r.Raised().empty()};
       },
       [](Run& r) { return r.made.empty() ? "none" : Number(r.Integer(r.made[0], "Handle") != 0); },
       {"nil", "0"}},
      PrinterSettings(2),
      PrinterSettings(8),
      PrinterSettings(9),
      {"GetPrinterTechnology",
       &KeepRawCap,
       [](Run& r) {
         return LasterrorCall(r, [&](HostObject p) { return r.Take(r.Host().Call<HostString>(p, "GetPrinterTechnology as string")); });
       },
       [](Run&) { return std::string(); },
       {"nil"}},
      {"GetPrinterFormats",
       &KeepRawCap,
       [](Run& r) {
         return LasterrorCall(r, [&](HostObject p) {
           return r.Take(r.Host().Call<HostArray>(p, "GetPrinterFormats as WindowsPageFormatZRQ()"));
         });
       },
       [](Run&) { return std::string(); },
       {"nil", "items:0"}},
      {"GetForm",
       &KeepRawCap,
       [](Run& r) {
         return LasterrorCall(r, [&](HostObject p) {
           HostString name = r.Text("A4");
           std::string value = r.Keep(r.Host().Call<HostObject>(p, "GetForm(name as string) as WindowsPageFormatZRQ", name));
           r.Host().Drop(name);
           return value;
         });
       },
       [](Run& r) { return r.made.empty() ? "none" : r.Name(r.made[0], "Name"); },
       {"nil"}},
      {"AllJobs",
       &KeepRawCap,
       [](Run& r) {
         // Wine's EnumJobsW fails without an error of its own: the one the thread holds is taken.
         SetLastError(0);
         return LasterrorCall(r, [&](HostObject p) { return r.Take(r.Host().Call<HostArray>(p, "AllJobs as WindowsPrinterJobZRQ()")); });
       },
       [](Run&) { return std::string(); },
       {"nil", "items:0"}},
      {"DocumentProperties",
       &KeepRawCap,
       [](Run& r) {
         return LasterrorCall(r, [&](HostObject p) {
           // The value joins the number and the object. Three mixes are neutral: -1 without or
           // with an output object, and 0 without one. As quiet is not set, they still need
           // Lasterror or an exception when they differ from the clean run.
           HostObject out = nullptr;
           HostInteger result = r.Host().Call<HostInteger>(
               p,
               "DocumentProperties(InputDevMode as WindowsDeviceModeZRQ, byref OutputDevMode as WindowsDeviceModeZRQ, "
               "Prompt as boolean = false, parent as window = nil) as integer",
               HostObject{}, &out);
           return Number(result) + " " + r.Keep(out);
         });
       },
       [](Run&) { return std::string(); },
       {"-1 nil", "0 nil", "-1 object"}},
      {"raw job: OpenPrinter",
       &NewRawJob,
       [](Run& r) { return JobCall(r, [&](HostObject job) { return OpenForJob(r, job); }); },
       [](Run& r) { return Number(r.Integer(r.kept[0], "PrinterHandle") != 0); },
       {"0"}},
      {"raw job: AddJob, WriteJob, ScheduleJob",
       &NewRawJob,
       [](Run& r) {
         return JobCall(r, [&](HostObject job) {
           HostString data = r.Text("zrq sweep\r\n");
           std::string value = OpenForJob(r, job);
           if (value == "1") value += Number(r.Host().Call<HostBoolean>(job, "AddJob as boolean"));
           // "zrq sweep\r\n" is 11 bytes long. When WriteJob answers 11, the value grows from "11"
           // to "1111", which is what the next step tests for. An answer of 0 gives "110" and
           // ScheduleJob is left out. Changing the text changes its length, and the test and the
           // neutral results with it.
           if (value == "11") value += Number(r.Host().Call<HostInteger>(job, "WriteJob(data as string) as integer", data));
           if (value == "1111") value += Number(r.Host().Call<HostBoolean>(job, "ScheduleJob as boolean"));
           r.Host().Drop(data);
           return value;
         });
       },
       [](Run&) { return std::string(); },
       {"0", "10", "110", "11110"}},
      {"raw job: StartDocPrinter to EndDocPrinter",
       &NewRawJob,
       [](Run& r) {
         return JobCall(r, [&](HostObject job) {
           HostString doc = r.Text("zrq sweep"), type = r.Text("RAW"), data = r.Text("zrq\r\n");
           std::string value = OpenForJob(r, job);
           if (value == "1")
             value += Number(r.Host().Call<HostBoolean>(job, "StartDocPrinter(DocName as string, Datatype as string) as boolean", doc, type));
           if (value == "11") {
             // Once the document has started, the four calls run whatever the one before gave, so
             // that the document is ended even when the page or the write failed. The neutral list
             // therefore holds the 15 patterns of the last four digits other than 1111, such as
             // "111011" for a failed WritePrinter, besides "0" and "10".
             value += Number(r.Host().Call<HostBoolean>(job, "StartPagePrinter as boolean"));
             value += Number(r.Host().Call<HostInteger>(job, "WritePrinter(data as string) as integer", data));
             value += Number(r.Host().Call<HostBoolean>(job, "EndPagePrinter as boolean"));
             value += Number(r.Host().Call<HostBoolean>(job, "EndDocPrinter as boolean"));
           }
           for (HostString t : {doc, type, data}) r.Host().Drop(t);
           return value;
         });
       },
       [](Run&) { return std::string(); },
       {"0", "10", "110111", "111011", "111101", "111110", "110011", "110001", "110000", "111001", "111000", "111100",
        "110101", "110100", "110110", "111010", "110010"}},
      {"print dialog: SetDevNames",
       [](Run& r) { r.kept.push_back(r.Host().New("WindowsPrintDialogZRQ", "Constructor")); },
       [](Run& r) {
         HostString driver = r.Text("winspool"), device = r.Text("RawCap"), port = r.Text("CUPS:");
         std::string value = Number(r.Host().Call<HostBoolean>(
             r.kept[0],
             "SetDevNames(DriverName as string, DeviceName as string, OutputName as string, flags as integer) as boolean",
             driver, device, port, HostInteger{1}));
         for (HostString t : {driver, device, port}) r.Host().Drop(t);
         return Outcome{value, !r.Raised().empty() || value == "0"};
       },
       [](Run& r) {
         // Reads the names back from the dialog, so a failed SetDevNames must leave either what
         // the new dialog held before or the complete new set. A state with one new name and two
         // old ones is rejected.
         HostString a = nullptr, b = nullptr, c = nullptr;
         HostInteger flags = 0;
         std::string got = Number(r.Host().Call<HostBoolean>(
             r.kept[0],
             "GetDevNames(byref DriverName as string, byref DeviceName as string, byref OutputName as string, byref "
             "flags as integer) as boolean",
             &a, &b, &c, &flags));
         return got + r.Take(a) + r.Take(b) + r.Take(c) + Number(flags);
       },
       {"0"}},
      {"print dialog: DevMode",
       [](Run& r) {
         r.kept.push_back(r.Host().New("WindowsPrintDialogZRQ", "Constructor"));
         r.kept.push_back(NewDeviceMode(r, "RawCap"));
       },
       [](Run& r) {
         r.Host().Set<HostObject>(r.kept[0], "DevMode", r.kept[1]);
         std::string value = r.Keep(r.Host().Get<HostObject>(r.kept[0], "DevMode"));
         // The assignment itself gives no result; whether it took effect shows in the DevMode read
         // back, and a nil there counts as the report.
         return Outcome{value, !r.Raised().empty() || value == "nil"};
       },
       [](Run& r) { return r.made.empty() ? "none" : r.Name(r.made[0], "DeviceName"); },
       {"nil"}},
      GraphicsObject("graphics device context of a picture", &KeepPicture, "WindowsGraphicsDeviceContextZRQ",
                     "Constructor(p as Picture)", "Handle"),
      GraphicsObject("graphics info of a picture", &KeepPicture, "WindowsGraphicsInfoZRQ", "Constructor(p as Picture)",
                     "BitsPerPixel"),
      {"Graphics: WinEndPageZRQ, WinStartPageZRQ",
       &KeepPrinterGraphics,
       [](Run& r) {
         // The Graphics starts with its first page open, so the page is ended first and a new one
         // started after it. This leaves a page open again, which the repeated call needs. "01"
         // means that ending failed and starting did not.
         std::string value = Number(r.Host().CallExtension<HostBoolean>(r.kept[0], "WinEndPageZRQ")) +
                             Number(r.Host().CallExtension<HostBoolean>(r.kept[0], "WinStartPageZRQ"));
         return Outcome{value, !r.Raised().empty() || value != "11"};
       },
       [](Run&) { return std::string(); },
       {"00", "01", "10"}},
      {"Graphics: WinApplyDevModeZRQ",
       [](Run& r) {
         KeepPrinterGraphics(r);
         r.kept.push_back(NewDeviceMode(r, "RawCap"));
         // Differs from the new device mode's own value by being set explicitly, so the call has
         // an orientation to apply.
         r.Host().Set<HostInteger>(r.kept[1], "Orientation", DMORIENT_LANDSCAPE);
       },
       [](Run& r) {
         std::string value = Number(r.Host().CallExtension<HostBoolean>(r.kept[0], "WinApplyDevModeZRQ", r.kept[1]));
         return Outcome{value, !r.Raised().empty() || value == "0"};
       },
       [](Run&) { return std::string(); },
       {"0"}},
      {"Graphics: WindowsGraphicsInfoZRQ",
       &KeepPrinterGraphics,
       [](Run& r) {
         std::string value = r.Keep(r.Host().CallExtension<HostObject>(r.kept[0], "WindowsGraphicsInfoZRQ"));
         return Outcome{value, !r.Raised().empty() || value == "nil"};
       },
       [](Run& r) { return r.made.empty() ? "none" : Number(r.Integer(r.made[0], "LogPixelsX")); },
       {"nil"}},
      GraphicsObject("graphics device context of a printer Graphics", &KeepPrinterGraphics,
                     "WindowsGraphicsDeviceContextZRQ", "Constructor(g as graphics)", "Handle"),
      GraphicsObject("graphics info of a printer Graphics", &KeepPrinterGraphics, "WindowsGraphicsInfoZRQ",
                     "Constructor(g as graphics)", "PhysicalWidth"),
      {"WindowsPrinterCapabilitiesZRQ constructor",
       [](Run&) {},
       [](Run& r) {
         HostObject caps = NewCapabilities(r, kOffice);
         std::string value = r.Keep(caps);
         const std::string raised = r.Raised();
         // The order of the two conditions matters. When the constructor raised, Keep has already
         // dropped the object, and the test of raised stops the evaluation before Lasterror would
         // be read from it.
         return Outcome{value, !raised.empty() || (caps && r.Integer(caps, "Lasterror") != 0)};
       },
       [](Run& r) { return r.made.empty() ? "none" : CapabilitiesState(r, r.made[0]); },
       {"nil", "failed"}},
      {"Capabilities of an open printer",
       [](Run& r) { r.kept.push_back(OpenPrinterNamed(r, kOffice, false)); },
       [](Run& r) {
         Outcome got = LasterrorCall(r, [&](HostObject p) {
           return r.Keep(r.Host().Call<HostObject>(p, "Capabilities(DevMode as WindowsDeviceModeZRQ = Nil) as WindowsPrinterCapabilitiesZRQ", HostObject{}));
         });
         // What the driver answered is the new object's to say.
         got.failed = got.failed || (!r.made.empty() && r.Integer(r.made[0], "Lasterror") != 0);
         return got;
       },
       [](Run& r) { return r.made.empty() ? "none" : CapabilitiesState(r, r.made[0]); },
       {"nil", "failed"}},
      CapabilitiesList("Capabilities: Papers", "Papers() as WindowsPaperZRQ()"),
      CapabilitiesList("Capabilities: Bins", "Bins() as WindowsPaperBinZRQ()"),
      CapabilitiesList("Capabilities: Resolutions", "Resolutions() as WindowsResolutionZRQ()"),
      CapabilitiesList("Capabilities: MediaTypes", "MediaTypes() as WindowsMediaTypeZRQ()"),
      CapabilitiesFind("Capabilities: FindPaper", "FindPaper(Name as String) as Integer", "a4"),
      CapabilitiesFind("Capabilities: FindBin", "FindBin(Name as String) as Integer", "Cassette 2"),
      {"Capabilities: Check",
       [](Run& r) {
         r.kept.push_back(NewCapabilities(r, kOffice));
         r.kept.push_back(NewDeviceMode(r, kOffice));
         // Fields names the three settings that Check is to look at. The paper and the source get
         // the number 9999, so the report has something to find, and the lists behind them have to
         // be asked for.
         r.Host().Set<HostInteger>(r.kept[1], "Fields", DM_PAPERSIZE | DM_DEFAULTSOURCE | DM_DUPLEX);
         r.Host().Set<HostInteger>(r.kept[1], "PaperSize", 9999);
         r.Host().Set<HostInteger>(r.kept[1], "DefaultSource", 9999);
         r.Host().Set<HostInteger>(r.kept[1], "Duplex", DMDUP_VERTICAL);
       },
       [](Run& r) {
         Outcome got = LasterrorCall(r, [&](HostObject caps) {
           // The report's text depends on which of the driver's answers was missing, so it could
           // not be listed among the neutral results. Below, a reported failure therefore replaces
           // it by the one word "said".
           return r.Take(r.Host().Call<HostString>(caps, "Check(DevMode as WindowsDeviceModeZRQ) as String", r.kept[1]));
         });
         // A report the object says is made without the driver's whole answer is no result.
         if (got.failed) got.value = "said";
         return got;
       },
       [](Run&) { return std::string(); },
       {"nil", "said"}},
      PrinterStatus("StatusText", "StatusText as String", {"nil"}),
      PrinterStatus("IsOffline", "IsOffline as Boolean", {"0"}),
      PrinterStatus("IsPaused", "IsPaused as Boolean", {"0"}),
      PrinterStatus("NeedsAttention", "NeedsAttention as Boolean", {"0"}),
      PrinterStatus("Datatypes (EnumPrintProcessorDatatypesW patched)", "Datatypes as String", {"nil"}),
      {"printer job: StatusText",
       [](Run& r) {
         KeepOpenJob(r);
         // The job's object goes to slot 2, behind the raw job and the printer from KeepOpenJob.
         // It is fetched in setUp, so that the counted part is the wording of the status alone.
         r.kept.push_back(r.Host().Call<HostObject>(r.kept[1], kGetJob, jobID));
       },
       [](Run& r) {
         std::string value = r.Name(r.kept[2], "StatusText");
         return Outcome{value, !r.Raised().empty()};
       },
       [](Run&) { return std::string(); },
       {"nil"}},
      {"printer info: StatusText and the states",
       &KeepRawCapInfo,
       [](Run& r) {
         HostObject info = r.kept[0];
         std::string value = r.Name(info, "StatusText");
         // Taken between the text and the three states, so that the exception of a text that could
         // not be made is not pending while the states are read. The neutral result has "0" for
         // them, so a failure that changed a state would show.
         const std::string raised = r.Raised();
         for (const char* name : {"IsOffline", "IsPaused", "NeedsAttention"})
           value += " " + Number(r.Host().Get<HostBoolean>(info, name));
         return Outcome{value, !raised.empty()};
       },
       [](Run&) { return std::string(); },
       {"nil 0 0 0"}},
      {"printer info: OpenPrinter",
       &KeepRawCapInfo,
       [](Run& r) {
         HostObject printer = r.Host().Call<HostObject>(r.kept[0], "OpenPrinter(admin as boolean = false) as WindowsPrinterZRQ", HostBoolean{0});
         std::string value = r.Keep(printer);
         return Outcome{value, !r.Raised().empty() || (printer && r.Integer(printer, "Lasterror") != 0)};
       },
       [](Run& r) { return r.made.empty() ? "none" : Number(r.Integer(r.made[0], "Handle") != 0); },
       {"nil", "0"},
       true},
      {"Printers(flags, name)",
       [](Run& r) { r.kept.push_back(r.Host().Builtins().NewVariant("")); },
       [](Run& r) {
         return Slots(r, r.Host().CallShared<HostArray>(
                             "WindowsPrinterInfoZRQ", "Printers(flags as Integer, Name as Variant = nil) as WindowsPrinterInfoZRQ()",
                             HostInteger{PRINTER_ENUM_LOCAL}, r.kept[0]));
       },
       [](Run&) { return std::string(); },
       {"nil", "slots:0"},
       true},
      {"GetJob",
       &KeepOpenJob,
       [](Run& r) {
         return LasterrorCall(r, [&](HostObject p) {
           // The ID comes from the global that KeepOpenJob has just set; the slot 1 given below
           // makes LasterrorCall ask the printer and not the raw job.
           return r.Keep(r.Host().Call<HostObject>(p, kGetJob, jobID));
         }, 1);
       },
       [](Run& r) { return r.made.empty() ? "none" : r.Name(r.made[0], "Document") + " " + r.Name(r.made[0], "StatusText"); },
       {"nil"}},
      PrinterBooleanMember("SetJob (SetJobW patched)",
                           [](Run& r) {
                             KeepOpenJob(r);
                             r.kept.push_back(r.Host().Call<HostObject>(r.kept[1], kGetJob, jobID));
                           },
                           1,
                           [](Run& r, HostObject p) {
                             return r.Host().Call<HostBoolean>(p, "SetJob(JobID as Integer, job as WindowsPrinterJobZRQ) as boolean",
                                                               jobID, r.kept[2]);
                           }),
      PrinterBooleanMember("ControlJob, PauseJob, ResumeJob", &KeepOpenJob, 1,
                           [](Run& r, HostObject p) {
                             // The commands are joined with &&, so the first one that fails is the
                             // last one sent, and Lasterror still holds its error when
                             // LasterrorBoolean reads it.
                             return HostBoolean(
                                 r.Host().Call<HostBoolean>(p, "PauseJob(JobID as integer) as boolean", jobID) &&
                                 r.Host().Call<HostBoolean>(p, "ResumeJob(JobID as integer) as boolean", jobID) &&
                                 r.Host().Call<HostBoolean>(p, "ControlJob(JobID as Integer, Command as Integer) as Boolean",
                                                            jobID, HostInteger{JOB_CONTROL_RESUME}));
                           }),
      PrinterBooleanMember("AddForm", &KeepForm, 0,
                           [](Run& r, HostObject p) {
                             return r.Host().Call<HostBoolean>(p, "AddForm(form as WindowsPageFormatZRQ) as boolean", r.kept[1]);
                           }),
      PrinterBooleanMember("SetForm (SetFormW patched)", &KeepForm, 0,
                           [](Run& r, HostObject p) {
                             HostString name = r.Text(kFormName);
                             HostBoolean done = r.Host().Call<HostBoolean>(
                                 p, "SetForm(name as string, form as WindowsPageFormatZRQ) as boolean", name, r.kept[1]);
                             r.Host().Drop(name);
                             return done;
                           }),
      PrinterBooleanMember("DeleteForm", [](Run& r) { r.kept.push_back(OpenPrinterNamed(r, "RawCap", true)); }, 0,
                           [](Run& r, HostObject p) {
                             HostString name = r.Text(kFormName);
                             HostBoolean done = r.Host().Call<HostBoolean>(p, "DeleteForm(name as string) as boolean", name);
                             r.Host().Drop(name);
                             return done;
                           }),
      WriteSettings("SetPrinterSettings(value as WindowsDeviceModeZRQ, Mode as integer=2) as boolean", 2),
      WriteSettings("SetPrinterSettings(value as WindowsDeviceModeZRQ, Mode as integer=2) as boolean", 8),
      WriteSettings("SetPrinterSettings(value as WindowsDeviceModeZRQ, Mode as integer=2) as boolean", 9),
      WriteSettings("ChangePrinterSettings(value as WindowsDeviceModeZRQ, Mode as integer=2) as boolean", 2),
      WriteSettings("ChangePrinterSettings(value as WindowsDeviceModeZRQ, Mode as integer=2) as boolean", 8),
      WriteSettings("ChangePrinterSettings(value as WindowsDeviceModeZRQ, Mode as integer=2) as boolean", 9),
      DialogShown("page setup dialog: PageSetupDialog, DevMode", "WindowsPageSetupDialogZRQ", "PageSetupDialog as boolean"),
      DialogShown("print dialog: PrintDialog, DevMode", "WindowsPrintDialogZRQ", "PrintDialog as boolean"),
      RawData(1),
      RawData(0),
      NameAssigned("FormName assigned", "FormName", "Letter"),
      {"SetupString, every number given",
       [](Run& r) { r.kept.push_back(NewDeviceMode(r, "RawCap")); },
       [](Run& r) {
         std::string value = r.Take(r.Host().Call<HostString>(
             r.kept[0],
             "SetupString(ActualHorizontalResolution as integer, ActualVerticalResolution as integer, "
             "MaxHorizontalResolution as integer, MaxVerticalResolution as integer, MarginLeft as integer = 2500, "
             "MarginRight as integer = 2500, MarginTop as integer = 2500, MarginBottom as integer = 2500, "
             "MinMarginLeft as integer = 0, MinMarginRight as integer = 0, MinMarginTop as integer = 0, "
             "MinMarginBottom as integer = 0, PageSetupFlags as integer = 8) as string",
             HostInteger{300}, HostInteger{300}, HostInteger{600}, HostInteger{600}, HostInteger{2500},
             HostInteger{2500}, HostInteger{2500}, HostInteger{2500}, HostInteger{0}, HostInteger{0}, HostInteger{0},
             HostInteger{0}, HostInteger{8}));
         return Outcome{value, !r.Raised().empty()};
       },
       [](Run&) { return std::string(); },
       {"nil"},
       true},
      DocumentToFile("raw job: StartDocPrinter to a file path", false),
      DocumentToFile("raw job: StartDocPrinter to a FolderItem", true),
      {"raw job: StartDocPrinter, AbortJob",
       &NewRawJob,
       [](Run& r) {
         return JobCall(r, [&](HostObject job) {
           HostString doc = r.Text("zrq sweep aborted"), type = r.Text("RAW");
           std::string value = OpenForJob(r, job);
           if (value == "1")
             value += Number(r.Host().Call<HostBoolean>(job, "StartDocPrinter(DocName as string, Datatype as string) as boolean", doc, type));
           if (value == "11") value += Number(r.Host().Call<HostBoolean>(job, "AbortJob as Boolean"));
           for (HostString t : {doc, type}) r.Host().Drop(t);
           return value;
         });
       },
       [](Run&) { return std::string(); },
       {"0", "10", "110"}},
      DevNames("print dialog: GetDevNames", "WindowsPrintDialogZRQ"),
      DevNames("page setup dialog: GetDevNames", "WindowsPageSetupDialogZRQ"),
      {"WindowsPrinterZRQ.OpenPrinter",
       [](Run&) {},
       [](Run& r) {
         HostString name = r.Text("RawCap");
         std::string value = r.Keep(r.Host().CallShared<HostObject>(
             kPrinter, "OpenPrinter(PrinterName as string, admin as boolean = false) as WindowsPrinterZRQ", name, HostBoolean{0}));
         r.Host().Drop(name);
         return Outcome{value, !r.Raised().empty()};
       },
       [](Run& r) { return r.made.empty() ? "none" : Number(r.Integer(r.made[0], "Handle") != 0); },
       {"nil"},
       true},
      {"GetDefaultPrinter",
       [](Run&) {},
       [](Run& r) {
         std::string value = r.Take(r.Host().CallShared<HostString>(kPrinter, "GetDefaultPrinter as string"));
         // A spooler that names no default printer gives nil without an error, as documented.
         return Outcome{value, !r.Raised().empty() || r.Host().Failures().Failed(FailureKind::System)};
       },
       [](Run&) { return std::string(); },
       {"nil"}},
      PrinterBooleanMember("CanPrinterPassThroughPostScript", &KeepRawCap, 0,
                           [](Run& r, HostObject p) {
                             return r.Host().Call<HostBoolean>(p, "CanPrinterPassThroughPostScript as boolean");
                           }),
      {"WaitForJob of an ended job",
       [](Run& r) {
         KeepOpenJob(r);
         // The job is ended in setUp, and the counted call has a timeout of 0, so the scenario
         // does not spend time waiting.
         r.Host().Call<HostBoolean>(r.kept[0], "EndDocPrinter as boolean");
       },
       [](Run& r) {
         return LasterrorCall(r, [&](HostObject p) {
           return Number(r.Host().Call<HostInteger>(p, "WaitForJob(JobID as Integer, TimeoutMs as Integer) as Integer", jobID, HostInteger{0}));
         }, 1);
       },
       [](Run&) { return std::string(); },
       {"-1"}},
      {"graphics info of the screen",
       [](Run&) {},
       [](Run& r) {
         std::string value = r.Keep(r.Host().New("WindowsGraphicsInfoZRQ", "Constructor"));
         return Outcome{value, !r.Raised().empty()};
       },
       [](Run& r) { return r.made.empty() ? "none" : Number(r.Integer(r.made[0], "LogPixelsX")); },
       {"nil", "0"}},
      GraphicsObject("graphics device context of a window", &KeepWindow, "WindowsGraphicsDeviceContextZRQ",
                     "Constructor(w as window)", "Handle"),
      GraphicsObject("graphics info of a window", &KeepWindow, "WindowsGraphicsInfoZRQ", "Constructor(w as Window)",
                     "LogPixelsX"),
      FromRawData(false, 1),
      FromRawData(false, 0),
      FromRawData(true, 1),
      FromRawData(true, 0),
  };
  return scenarios;
}

// ----------------------------------------------------------------------------- one scenario

constexpr FailureKind kKinds[] = {FailureKind::Native, FailureKind::Host, FailureKind::System};

// One run as Judge needs it. The clean run is kept in the same form and serves as the measure for
// the runs with failures.
struct Attempt {
  std::string before;  // the state before the call
  Outcome outcome;
  std::string again;  // the same call once more without failures
  std::vector<std::string> problems;
};

// Makes one complete run in its own host, so nothing that a failure damaged reaches the next run.
// Without a plan it is the clean run; counts is passed only there, because a failure can change
// how many points are reached afterwards.
Attempt Try(const Scenario& s, std::optional<FailurePlan> plan, std::array<int, kFailureKinds>* counts = nullptr) {
  Attempt a;
  Run r;
  s.setUp(r);
  a.before = s.observe(r);
  // Started after setUp and the first look, so point 1 is the first one inside act and failures in
  // preparing the objects are not part of the sweep.
  r.Host().Failures().Start(plan);
  a.outcome = s.act(r);
  if (counts)
    for (FailureKind kind : kKinds) (*counts)[static_cast<size_t>(kind)] = r.Host().Failures().Count(kind);
  // Switches the failures off. The counts have to be read before, and the look at the objects and
  // the repeated call have to come after.
  r.Host().Failures().Start();
  // Observed before act runs again, as the second call may change the objects and add results of
  // its own.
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
  const Scenario& s = Scenarios()[index];
  std::array<int, kFailureKinds> counts{};
  // Each child makes its own clean run, also when it only resumes. It supplies the counts for the
  // loops and the outcome that Judge compares with.
  Attempt clean = Try(s, std::nullopt, &counts);
  if (!clean.problems.empty() || clean.outcome.failed || clean.again != clean.outcome.value)
    std::printf("wrong: %s: the clean run fails: \"%s\", again \"%s\"%s\n", s.name, clean.outcome.value.c_str(),
                clean.again.c_str(), clean.problems.empty() ? "" : (" " + clean.problems[0]).c_str());
  // Numbers the injections through all kinds, two for each point: once and from there on. With 3
  // points of the first kind, the next kind starts at 7. The parent resumes by these numbers, so
  // the counts have to be the same in every child of a scenario.
  int n = 0;
  for (FailureKind kind : kKinds) {
    for (int first = 1; first <= counts[static_cast<size_t>(kind)]; ++first) {
      for (bool onward : {false, true}) {
        ++n;
        if (n < resume) continue;
        // Started with resume 1, a child runs 1 to 300 and prints "pause 301"; the next one starts
        // there. The return value 0 together with this line tells the parent that it was no crash.
        if (n >= resume + kInjectionsPerChild) {
          std::printf("pause %d\n", n);
          return 0;
        }
        // Printed and flushed before the run: output to a pipe is buffered, and a line still in
        // the buffer when the process dies would make the parent blame an earlier injection.
        std::printf("injection %d %d\n", n, static_cast<int>(kind));
        std::fflush(stdout);
        Attempt a = Try(s, FailurePlan{kind, first, onward});
        const char* how = onward ? "from" : "at";
        if (!a.problems.empty())
          std::printf("leak: %s, %s %s point %d: %s\n", s.name, FailureKindName(kind), how, first,
                      a.problems[0].c_str());
        // From the first refused host function on, this run's host makes nothing more, so Judge
        // does not ask for an exception. A single refused call gets no such allowance.
        const bool hostExhausted = kind == FailureKind::Host && onward;
        if (std::string wrongly = Escaped(Judge(s, clean, a, hostExhausted)); !wrongly.empty())
          std::printf("wrong: %s, %s %s point %d: %s\n", s.name, FailureKindName(kind), how, first, wrongly.c_str());
      }
    }
    // Printed even when this child skipped the injections of the kind, so that the last child,
    // which reaches "done", has reported the counts of all kinds.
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

// Runs every scenario, or those whose name contains only.
int Parent(const char* only) {
  std::printf("%-48s %-22s %7s %10s\n", "scenario", "kind", "points", "injections");
  long points = 0, injections = 0, crashes = 0, leaks = 0, wrong = 0;
  for (size_t i = 0; i < Scenarios().size(); ++i) {
    if (only && !std::strstr(Scenarios()[i].name, only)) continue;
    std::array<long, kFailureKinds> kindPoints{}, kindInjections{};
    // Injection numbers start at 1, which leaves 0 free to mean that a child reached none.
    int resume = 1;
    for (;;) {
      ChildResult child = RunChild(i, resume);
      int last = 0, kind = 0, count = 0, next = 0;
      bool done = false;
      for (const std::string& line : child.lines) {
        // The child's lines are told apart by their first word. The variables keep the values of
        // the last matching line, so after the loop last is the injection that was running when
        // the child ended.
        if (std::sscanf(line.c_str(), "pause %d", &next) == 1) continue;
        if (std::sscanf(line.c_str(), "injection %d %d", &last, &kind) == 2) {
          // Counted when announced, not when finished, so an injection that crashed the child is
          // in the total.
          ++kindInjections[static_cast<size_t>(kind)];
          continue;
        }
        if (std::sscanf(line.c_str(), "kind %d %d", &kind, &count) == 2) {
          // Assigned and not added, since several children of one scenario may report the same
          // counts.
          kindPoints[static_cast<size_t>(kind)] = count;
          continue;
        }
        if (line == "done") {
          done = true;
          continue;
        }
        leaks += line.rfind("leak:", 0) == 0;
        wrong += line.rfind("wrong:", 0) == 0;
        // Reached by faults and by whatever else the child printed, which is shown but not
        // counted.
        std::printf("  %s\n", line.c_str());
      }
      if (done) break;
      // Needs both the pause line and exit code 0. A child that ended in another way is treated as
      // a crash, even if it had printed such a line.
      if (next && child.exitCode == 0) {
        resume = next;
        continue;
      }
      // Neither done nor paused: the child died. With a crash at injection 17 the next child gets
      // resume 18, makes its clean run again and skips 1 to 17. After a crash in the last
      // injection it skips them all, reports the counts and prints "done".
      ++crashes;
      std::printf("  crash: %s: exit 0x%08lX at injection %d\n", Scenarios()[i].name,
                  static_cast<unsigned long>(child.exitCode), last);
      if (last == 0) break;  // the clean run itself: nothing to resume
      resume = last + 1;
    }
    // Printed after the last child, so the faults of a scenario stand above its totals.
    for (FailureKind kind : kKinds) {
      const size_t k = static_cast<size_t>(kind);
      std::printf("%-48s %-22s %7ld %10ld\n", Scenarios()[i].name, FailureKindName(kind), kindPoints[k],
                  kindInjections[k]);
      points += kindPoints[k];
      injections += kindInjections[k];
    }
  }
  std::printf("sweep (%d-bit): %ld failure points, %ld injections, %ld crashes, %ld leaks, %ld wrong results\n",
              static_cast<int>(sizeof(void*) * 8), points, injections, crashes, leaks, wrong);
  // Nonzero for one crash, leak or wrong result, so that a script that runs the sweep sees it
  // without reading the table.
  return crashes || leaks || wrong ? 1 : 0;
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
