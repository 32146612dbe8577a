#include "printers/printer_watcher.h"

#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "bridge/call_boundary.h"
#include "bridge/holders.h"
#include "bridge/rb_text.h"
#include "bridge/string_builders.h"
#include "printers/printer_state.h"
#include "printers/status_words.h"
#include "printers/watch_look.h"
#include "runtime/class_events.h"
#include "runtime/class_table.h"
#include "runtime/debug_log.h"
#include "runtime/host_functions.h"
#include "runtime/instance_data.h"

namespace {

// Lives on the stack of a look that raises events; the destructor marks it when a handler
// let go of the last reference, so that the look touches nothing of the object after that.
struct Dispatch {
  bool gone = false;
};

struct WatchState {
  WatchLook look;
  bool started = false;  // the printer was opened and read once
  int32_t task = kNoBackgroundTask;
  bool looking = false;
  Dispatch* dispatch = nullptr;
};

struct WatcherData {
  HostString PrinterName;       // the object holds a reference; nil for the "" watcher
  HostString LasterrorMessage;  // the object holds a reference
  HostInteger Lasterror;
  HostInteger IntervalMs;
  WatchState* state;
  HostBoolean Enabled;
};

// Memory that runs out is said in the status too: the looks run from the host's event loop,
// where no code of the program could catch an exception.
struct WatcherCalls
    : CallsOf<WatcherData, PrinterWatcherClass,
              StatusEndings<WatcherData, &WatcherData::Lasterror, &WatcherData::LasterrorMessage,
                            MemoryReport::InStatus>> {};
// Found by the entries (in an unevaluated operand), never called.
[[maybe_unused]] WatcherCalls CallPolicy(WatcherData*) { return {}; }

WatcherData& Watcher(HostObject self) { return WatcherCalls::Instance(self); }
HostObject Self(WatcherData& w) { return ObjectOf(w, PrinterWatcherClass); }

// The outcome of a spooler step that gives 0 or the error.
Outcome<Nothing> Reported(DWORD error) {
  if (error) return WindowsError(error);
  return Success();
}

// The host calls this on its main thread about every IntervalMs.
void WatchTask(void* data);

// A host tick is 1/60 s; the nearest whole number of ticks, as many as the host's word holds.
uint32_t TicksOf(HostInteger intervalMs) {
  const auto ms = static_cast<uint64_t>(intervalMs);
  const uint64_t ticks = ms / 1000 * 60 + (ms % 1000 * 60 + 500) / 1000;
  return static_cast<uint32_t>(std::min<uint64_t>(ticks, UINT32_MAX));
}

void StopTask(WatchState& s) {
  if (s.task != kNoBackgroundTask) PluginUnregisterBackgroundTask(s.task);
  s.task = kNoBackgroundTask;
}

void StartTask(HostObject self, WatcherData& w) {
  WatchState* s = w.state;
  if (!s || !s->started || !w.Enabled) return;
  StopTask(*s);
  if (PluginRegisterBackgroundTask.Get()) s->task = PluginRegisterBackgroundTask(&WatchTask, TicksOf(w.IntervalMs), self);
  static bool said = false;
  if (s->task == kNoBackgroundTask && !std::exchange(said, true))
    DebugLogMessage("Warning: The host runs no background tasks: WindowsPrinterWatcherZRQ looks only when Refresh "
                    "is called.");
}

// Calls the program's handler with the object first, as the event's declaration gives the
// parameters; a reference is held around the call, and the strings made for it are given back.
template <typename... Args>
void Call(void* handler, HostObject self, Args... args) {
  REALLockObject(self);
  reinterpret_cast<void (*)(HostObject, Args...)>(handler)(self, args...);
  REALUnlockObject(self);
}

void RaiseOne(HostObject self, const WatchChange& c) {
  void* handler = EventHandler(self, PrinterWatcherClass, static_cast<size_t>(c.event));
  if (!handler) return;
  const auto id = static_cast<HostInteger>(c.id), status = static_cast<HostInteger>(c.status);
  switch (c.event) {
    case WatchEvent::PrinterAdded:
    case WatchEvent::PrinterRemoved:
    case WatchEvent::DefaultPrinterChanged: {
      OwnedString name(WString2RB(c.text.c_str()));
      return Call(handler, self, name.Get());
    }
    case WatchEvent::StateChanged: {
      OwnedString text(StatusWordsText(&PrinterStatusWords, c.status));
      return Call(handler, self, status, text.Get());
    }
    case WatchEvent::JobAdded: {
      OwnedString document(WString2RB(c.text.c_str()));
      return Call(handler, self, id, document.Get());
    }
    case WatchEvent::JobChanged: {
      OwnedString text(StatusWordsText(&JobStatusWords, c.status));
      return Call(handler, self, id, status, text.Get(), static_cast<HostInteger>(c.pages));
    }
    case WatchEvent::JobFinished: return Call(handler, self, id, status, HostBoolean{c.printed});
  }
}

// One look and its events, in order; nothing once Enabled is False or the object is gone. A
// look asked for from a handler of this watcher is left to the look already raising. The
// look's outcome is in the status before its events, so that a handler reads how it went.
void LookAndRaise(HostObject self) {
  WatcherData& w = Watcher(self);
  WatchState* s = w.state;
  if (!s || s->looking || !w.Enabled) return;
  WatcherCalls::Begin(w);
  WatchChanges changes;
  WatcherCalls::Finish(w, Reported(s->look.Look(changes)));
  Dispatch dispatch;
  s->looking = true;
  s->dispatch = &dispatch;
  for (const WatchChange& c : changes) {
    if (!w.Enabled) break;
    RaiseOne(self, c);
    if (dispatch.gone) return;
  }
  s->dispatch = nullptr;
  s->looking = false;
}

// The background task is no member: it reports through the class's policy itself.
void WatchTask(void* data) { LookAndRaise(static_cast<HostObject>(data)); }

void WatcherInitialise(HostObject self) {
  WatcherData& w = Watcher(self);
  w.IntervalMs = kWatchIntervalMs;
}

void WatcherDestructor(HostObject self) {
  WatcherData& w = Watcher(self);
  if (WatchState* s = std::exchange(w.state, nullptr)) {
    StopTask(*s);
    if (s->dispatch) s->dispatch->gone = true;
    s->~WatchState();
    std::free(s);
  }
  ReleaseField(w.PrinterName);
  ReleaseField(w.LasterrorMessage);
}

Outcome<Nothing> WatcherConstructor(WatcherData& w, HostString name) {
  if (w.state) return kNotAttempted;
  rbText text(name);
  const wchar_t* wide = text.UTF16();
  if (RaiseIfFailed({&text})) return kRaised;
  // Not the nothrow new: the C++ runtime's catches the throwing one inside it, and would bring
  // its exception support into the DLL.
  void* memory = std::malloc(sizeof(WatchState));
  if (!memory) return kOutOfMemory;
  w.state = new (memory) WatchState;
  if (name) {
    REALLockString(name);
    w.PrinterName = name;
  }
  w.Enabled = true;
  w.state->started = w.state->look.Start(wide);
  StartTask(Self(w), w);
  return Reported(w.state->started ? 0 : w.state->look.OpenError());
}

Outcome<Nothing> WatcherWatchJob(WatcherData& w, HostInteger jobID) {
  DWORD id = 0;
  if (!w.state || !StoreIfUint32(jobID, id)) return WindowsError(ERROR_INVALID_PARAMETER);
  return Reported(w.state->look.WatchJob(id));
}

// The look reports its own outcome before it raises its events: nothing is left to report
// after them (a handler's own calls keep theirs).
Outcome<Nothing> WatcherRefresh(WatcherData& w) {
  if (!w.state) return WindowsError(ERROR_INVALID_HANDLE);
  if (!w.Enabled) return Success();
  LookAndRaise(Self(w));
  return kNotAttempted;
}

void SetIntervalMs(WatcherData& w, HostInteger value) {
  w.IntervalMs = value < kLeastWatchIntervalMs ? kLeastWatchIntervalMs : value;
  if (w.state && w.state->task != kNoBackgroundTask) StartTask(Self(w), w);
}

void SetEnabled(WatcherData& w, HostBoolean value) {
  w.Enabled = value != 0;
  if (!w.state) return;
  if (w.Enabled) StartTask(Self(w), w);
  else StopTask(*w.state);
}

// Console-safe throughout: a console program's event loop runs the watcher as well.
const PropertyMember properties[] = {
    ReadOnlyField<&WatcherData::PrinterName>("PrinterName", "String", ConsoleSafe),
    FieldWithSetter<&SetIntervalMs, &WatcherData::IntervalMs>("IntervalMs", "Integer", ConsoleSafe),
    FieldWithSetter<&SetEnabled, &WatcherData::Enabled>("Enabled", "Boolean", ConsoleSafe),
    FieldProperty<&WatcherData::Lasterror>("Lasterror", "Integer", ConsoleSafe),
    FieldProperty<&WatcherData::LasterrorMessage>("LasterrorMessage", "String", ConsoleSafe),
};

const MethodMember methods[] = {
    Method<&WatcherConstructor>("Constructor(PrinterName as String = \"\")", ConsoleSafe),
    Method<&WatcherWatchJob>("WatchJob(JobID as Integer)", ConsoleSafe),
    Method<&WatcherRefresh>("Refresh", ConsoleSafe),
};

// In the order of WatchEvent.
const EventDefinition events[] = {
    {.declaration = "PrinterAdded(Name as String)"},
    {.declaration = "PrinterRemoved(Name as String)"},
    {.declaration = "DefaultPrinterChanged(Name as String)"},
    {.declaration = "StateChanged(Status as Integer, StatusText as String)"},
    {.declaration = "JobAdded(JobID as Integer, Document as String)"},
    {.declaration = "JobChanged(JobID as Integer, Status as Integer, StatusText as String, PagesPrinted as Integer)"},
    {.declaration = "JobFinished(JobID as Integer, Status as Integer, Printed as Boolean)"},
};
static_assert(std::size(events) == static_cast<size_t>(WatchEvent::JobFinished) + 1);

}  // namespace

ClassDescriptor PrinterWatcherClass = {
    .name = "WindowsPrinterWatcherZRQ",
    .dataSize = sizeof(WatcherData),
    .constructor = Routine(&WatcherInitialise),
    .destructor = Routine(&WatcherDestructor),
    .flags = ConsoleSafe,
    .properties = properties,
    .methods = methods,
    .events = events,
};
