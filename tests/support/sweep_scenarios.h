// The failure sweep's scenarios: each calls one member (or a short run of them) in a fresh
// host; the driver (tests/failure_sweep.cpp) counts the plug-in's failure points in a clean
// run and fails them one at a time. Each class keeps its scenarios, its failure policy and
// the members it does not sweep (with the reason) beside its tests, in tests/<layer>/.
#pragma once

#include <windows.h>
#include <winspool.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "host_encodings.h"
#include "host_interface.h"
#include "sim_host.h"
#include "members.h"

class PrinterHandleWatch;

// How a class says that a failure happened, as docs/errors.md gives it for that class.
enum class MemorySaid {
  Lasterror8OrRaised,  // Lasterror 8 with its system text, or an OutOfMemoryException (an argument's copy)
  Raised,              // an OutOfMemoryException
  Nothing,             // nothing raised: the neutral result is the whole answer (the printer listings)
};
enum class WindowsSaid {
  Code,    // the error property holds the failed call's code, the message its system text; nothing raised
  NoCode,  // no error property: the documented exception or the neutral result
};
struct FailurePolicy {
  MemorySaid memory;
  WindowsSaid windows;
  // The one failing call the error property speaks of (null: every Windows call the member
  // makes): a dialog's Lasterror is CommDlgExtendedError, about the dialog only.
  const char* reportedCall = nullptr;
};

// One run of a scenario in a fresh host.
class Run {
 public:
  Run();
  ~Run();
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;

  SimHost& Host() { return host_; }
  HostString Text(std::string_view utf8) { return host_.Values().NewString(utf8, host_encoding::kUTF8); }

  // The members of the plug-in, as a program reaches them; while members are recorded (the
  // counted part of a clean run) each is noted as "Class.declaration" or "Class.Property".
  template <typename... A>
  HostObject New(std::string_view className, std::string_view constructor, A... args) {
    Note(className, constructor);
    return host_.New(className, constructor, args...);
  }
  template <typename R = void, typename... A>
  R Call(HostObject self, std::string_view declaration, A... args) {
    Note(ClassOf(self), declaration);
    return host_.Call<R>(self, declaration, args...);
  }
  template <typename R = void, typename... A>
  R CallShared(std::string_view className, std::string_view declaration, A... args) {
    Note(className, declaration);
    return host_.CallShared<R>(className, declaration, args...);
  }
  template <typename R = void, typename... A>
  R CallExtension(HostObject self, std::string_view name, A... args) {
    NoteExtension(name);
    return host_.CallExtension<R>(self, name, args...);
  }
  template <typename T>
  T Get(HostObject self, std::string_view name) {
    Note(ClassOf(self), name);
    return host_.Get<T>(self, name);
  }
  template <typename T>
  void Set(HostObject self, std::string_view name, T value) {
    Note(ClassOf(self), name);
    host_.Set<T>(self, name, value);
  }
  void RecordMembers(std::set<std::string>* into) { members_ = into; }

  // Results as text, giving back the references.
  std::string Take(HostString s);
  std::string Take(HostArray a);
  // Keeps a result object for the look at it without failures; "nil" or "object". A program
  // never gets the result of a call that raised (a constructor's object included): it is
  // given back and counts as nil.
  std::string Keep(HostObject o);
  // The class of what the last calls raised ("" for none); the driver sees it too.
  std::string Raised();
  HostInteger Integer(HostObject o, const char* property) { return Get<HostInteger>(o, property); }
  std::string Name(HostObject o, const char* property) { return Take(Get<HostString>(o, property)); }

  // The object whose error property says how the call ended, read by the driver once the
  // call is over (message null: the class keeps no text).
  void SaysIn(HostObject o, const char* code, const char* message) { says_ = {o, code, message}; }
  struct Said {
    std::string raised;
    std::optional<HostInteger> code;  // none: the call has no error property
    std::string message;              // as Take gives it; "" when the class keeps no text
  };
  Said TakeSaid();

  // Everything that is left behind once the objects are gone.
  std::vector<std::string> Finish();

  std::vector<HostObject> kept;  // made before the counted part
  std::vector<HostObject> made;  // results kept by the counted part

 private:
  std::string ClassOf(HostObject o);
  void Note(std::string_view owner, std::string_view member);
  void NoteExtension(std::string_view name);

  SimHost host_;
  std::unique_ptr<PrinterHandleWatch> watch_;
  std::set<std::string>* members_ = nullptr;
  std::string raised_;
  struct Says {
    HostObject object = nullptr;
    const char* code = nullptr;
    const char* message = nullptr;
  } says_;
};

// What one call of a member gave: its result, whether it said that it failed (an exception,
// an error status), and what the objects hold afterwards (looked at without failures).
struct Outcome {
  std::string value;
  bool failed = false;
  std::string state{};
  bool operator==(const Outcome& o) const { return value == o.value && state == o.state; }
};

struct Scenario {
  const char* name;
  std::function<void(Run&)> setUp;             // not counted
  std::function<Outcome(Run&)> act;            // counted: one member
  std::function<std::string(Run&)> observe;    // not counted: the objects' state
  std::vector<std::string> neutral;            // results a reported failure may give
  bool quiet = false;  // the neutral results are the member's documented failure: no report needed
  FailurePolicy policy{MemorySaid::Raised, WindowsSaid::NoCode};
  // What the member raises, as documented, when a host function gives nothing: the plug-in
  // cannot tell that from a value that has nothing to give.
  std::vector<std::string> hostNilRaises{};
};

// A registered member that has no scenario, and why. Members of the kinds that run no code of
// the plug-in (constants, events, properties the host reads and writes itself) need none.
struct Unswept {
  std::string member;  // "Class.declaration" or "Class.Property"
  const char* reason;
};
// Members of one class (by their declarations or property names) with one reason.
std::vector<Unswept> SameReason(const char* owner, std::initializer_list<const char*> members, const char* reason);

// Reasons that members of several classes share.
constexpr char kDialogWord[] =
    "a word of the dialog's record, read or written in place: no Windows call, no allocation";
constexpr char kDialogParent[] =
    "keeps the window and gives its handle to the dialog's record: no Windows call, no allocation";
constexpr char kControlSource[] =
    "a control's handle, then the steps of the window's constructor, which is swept; the simulated host makes no "
    "control objects";

// A class's scenarios, each under the class's policy.
std::vector<Scenario> UnderPolicy(FailurePolicy policy, std::vector<Scenario> scenarios);

std::string Number(int64_t n);

// What a member of an object with an error property in a slot gave: its result, whether it
// raised, and the object's Lasterror afterwards.
struct Answer {
  std::string value;
  bool raised;
  HostInteger lasterror;
};
template <typename Call>
Answer Ask(Run& r, Call call, size_t slot) {
  HostObject object = r.kept[slot];
  std::string value = call(object);
  const bool raised = !r.Raised().empty();
  r.SaysIn(object, "Lasterror", "LasterrorMessage");
  return {value, raised, r.Integer(object, "Lasterror")};
}
// Failed when it raised or set Lasterror.
template <typename Call>
Outcome LasterrorCall(Run& r, Call call, size_t slot = 0) {
  Answer a = Ask(r, call, slot);
  return {a.value, a.raised || a.lasterror != 0};
}
// A Boolean member: False must carry its error (or the exception); True may leave Lasterror as
// the member documents it.
template <typename Call>
Outcome LasterrorBoolean(Run& r, Call call, size_t slot = 0) {
  Answer a = Ask(r, [&](HostObject o) { return Number(call(o)); }, slot);
  return {a.value, a.raised || (a.value == "0" && a.lasterror != 0)};
}

// The device modes, printers and raw jobs that scenarios of several classes start from.
constexpr char kDeviceMode[] = "WindowsDeviceModeZRQ";
constexpr char kPrinter[] = "WindowsPrinterZRQ";
constexpr char kRawJob[] = "WindowsAddPrintJobZRQ";
constexpr char kOffice[] = "OfficeCap";
inline constexpr auto& kGetJob = member::printer::GetJob;
inline constexpr auto& kRawData = member::device_mode::RawData;
inline constexpr auto& kStartDoc = member::raw_job::StartDocPrinter;
inline constexpr auto& kDevNames = member::dialog::GetDevNames;
inline constexpr auto& kSetDevNames = member::dialog::SetDevNames;

HostObject NewDeviceMode(Run& r, const char* name);
HostObject OpenPrinterNamed(Run& r, const char* printerName, bool admin);
HostObject OpenRawCap(Run& r);
void KeepRawCap(Run& r);
void NewRawJob(Run& r);
// OpenPrinter of a raw job first: it also ends what a failed step before left open.
std::string OpenForJob(Run& r, HostObject job);
// A raw job of this process open on RawCap, its document started (Wine's spooler shows a
// process only its own open job): the job object in slot 0, the printer in slot 1, the job's
// ID in SweepJobID().
void KeepOpenJob(Run& r);
HostInteger SweepJobID();
// A printer Graphics as the host's printing makes it, its first page open; in slot 0.
void KeepPrinterGraphics(Run& r);

// What a capabilities object knows, in one line; "failed" once it says that it knows nothing.
std::string CapabilitiesState(Run& r, HostObject caps);

void KeepPicture(Run& r);
void KeepWindow(Run& r);
// A graphics class made of what slot 0 holds; a Handle is looked at only for being there.
Scenario GraphicsObject(const char* name, void (*setUp)(Run&), const char* className, const char* constructor,
                        const char* property);

// Every class's scenarios and unswept members, in the order the sweep runs them.
std::vector<Scenario> DeviceModeScenarios();
std::vector<Unswept> DeviceModeUnswept();
std::vector<Scenario> PrinterScenarios();
std::vector<Unswept> PrinterUnswept();
std::vector<Scenario> PrinterInfoScenarios();
std::vector<Unswept> PrinterInfoUnswept();
std::vector<Scenario> PrinterJobScenarios();
std::vector<Unswept> PrinterJobUnswept();
std::vector<Scenario> CapabilitiesScenarios();
std::vector<Unswept> CapabilitiesUnswept();
std::vector<Unswept> PageFormatUnswept();
std::vector<Scenario> WatcherScenarios();
std::vector<Unswept> WatcherUnswept();
std::vector<Scenario> RawJobScenarios();
std::vector<Unswept> RawJobUnswept();
std::vector<Scenario> PrintDialogScenarios();
std::vector<Unswept> PrintDialogUnswept();
std::vector<Scenario> PageSetupDialogScenarios();
std::vector<Unswept> PageSetupDialogUnswept();
std::vector<Scenario> GraphicsExtensionScenarios();
std::vector<Unswept> GraphicsExtensionUnswept();
std::vector<Scenario> GraphicsDeviceContextScenarios();
std::vector<Unswept> GraphicsDeviceContextUnswept();
std::vector<Scenario> GraphicsInfoScenarios();
std::vector<Unswept> GraphicsInfoUnswept();

// Scenarios that both dialogs have.
Scenario DialogMade(const char* name, const char* className);
Scenario DevNamesSet(const char* name, const char* className);
Scenario DialogShown(const char* name, const char* className, const char* declaration);
Scenario DevNames(const char* name, const char* className);
