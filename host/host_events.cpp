/*
 * Matches a program's event handlers to the events registered for a class, and runs background
 * tasks from a simulated event loop. Register hands out a word for each event, Handle has Check
 * accept a handler, and GetEventInstance later turns an object and a word into that handler's
 * entry address. A call through the entry comes to Enter, which logs it or refuses it. Tasks wait
 * in a map by id with the time they are next due, and RunLoopUntil calls the due ones between
 * rounds of window messages.
 */
#include "host_events.h"

#include <algorithm>

#include "plugin_calls.h"
#include "sim_host.h"

namespace {

// A host tick is 1/60 s.
ULONGLONG TicksToMs(uint32_t ticks) { return (ULONGLONG{ticks} * 1000 + 59) / 60; }

// A declaration that does not parse still gets a name, the text before its first parenthesis, or
// the whole text when it has none.
std::string EventName(const std::string& declaration) {
  auto parsed = ParseDeclaration(declaration);
  return parsed ? parsed->name : declaration.substr(0, declaration.find('('));
}

}  // namespace

HostEvents& CurrentHostEvents() { return SimHost::Current().Events(); }

// The thread that constructs this object counts as the main thread from then on.
HostEvents::HostEvents(HostValues& values, ProblemSink report)
    : values_(values), report_(std::move(report)), mainThread_(GetCurrentThreadId()) {}

void HostEvents::AddFunctions(HostFunctionTable& table) {
  table["GetEventInstance"] = reinterpret_cast<void*>(&HostEvents::GetEventInstance);
  table["PluginRegisterBackgroundTask"] = reinterpret_cast<void*>(&HostEvents::RegisterTask);
  table["PluginUnregisterBackgroundTask"] = reinterpret_cast<void*>(&HostEvents::UnregisterTask);
}

RecordWord HostEvents::Register(HostClassImpl* cls, const std::string& declaration) {
  if (!ParseDeclaration(declaration))
    report_(cls->name + ": the host cannot read the event declaration \"" + declaration + "\"");
  // Events are only ever appended, so a word stays valid: the first event gets word 1, and 0 is
  // left to mean no event.
  events_.push_back({cls, declaration, EventName(declaration)});
  return events_.size();
}

bool HostEvents::OnMainThread(const char* what) {
  if (GetCurrentThreadId() == mainThread_) return true;
  report_(std::string(what) + " on another thread than the host's main thread");
  return false;
}

// On success this appends a handler with no function or entry yet, which Handle fills in through
// back(). The slot must therefore be the size of handlers_ before the call.
bool HostEvents::Check(HostObject object, std::string_view eventName, const std::vector<ValueShape>& shapes,
                       size_t slot) {
  auto* live = values_.LiveObject(object, "handler");
  if (!live) return false;
  const std::string what = live->cls->name + "." + std::string(eventName);
  // Replaced handlers keep their slots, so the limit counts every handler ever accepted, not just
  // those still in force.
  if (slot >= kMaxHandlers) {
    report_(what + ": more handlers than the host keeps");
    return false;
  }
  for (size_t i = 0; i < events_.size(); ++i) {
    const Event& e = events_[i];
    if (e.name != eventName || !live->cls->IsA(e.cls)) continue;
    auto parsed = ParseDeclaration(e.declaration);
    // Handlers return nothing, so an event that declares a return type is refused here as a
    // mismatch.
    bool same = parsed && parsed->parameters.size() == shapes.size() && parsed->ReturnShape() == ValueShape::None;
    for (size_t p = 0; same && p < shapes.size(); ++p) same = parsed->parameters[p].Shape() == shapes[p];
    if (!same) {
      report_(what + ": the handler's parameters are not those of \"" + e.declaration + "\"");
      return false;
    }
    // A later handler of the same event takes the place of the earlier one.
    for (Handler& h : handlers_)
      if (h.object == object && h.word == i + 1) h.word = 0;
    handlers_.push_back({object, i + 1, e.name, nullptr, nullptr});
    return true;
  }
  report_(what + ": no such event");
  return false;
}

void* HostEvents::GetEventInstance(HostObject object, HostInteger word) {
  HostEvents& self = CurrentHostEvents();
  if (!self.OnMainThread("GetEventInstance")) return nullptr;
  auto* live = self.values_.LiveObject(object, "GetEventInstance");
  if (!live) return nullptr;
  if (word <= 0 || static_cast<size_t>(word) > self.events_.size()) {
    self.report_("GetEventInstance: " + std::to_string(word) + " is not the word of a registered event");
    return nullptr;
  }
  const Event& e = self.events_[static_cast<size_t>(word) - 1];
  if (!live->cls->IsA(e.cls)) {
    self.report_("GetEventInstance: " + live->Describe() + " has no event " + e.name);
    return nullptr;
  }
  // A replaced handler, or one of a dead object, has word 0 and cannot match, since the word was
  // checked to be at least 1. An event without a handler gives null with no report.
  for (const Handler& h : self.handlers_)
    if (h.object == object && h.word == static_cast<RecordWord>(word)) return h.entry;
  return nullptr;
}

const HostEvents::Handler* HostEvents::Enter(size_t slot, HostObject self, const std::vector<const void*>& strings) {
  const Handler& h = handlers_[slot];
  if (!OnMainThread(("event " + h.name).c_str())) return nullptr;
  if (self != h.object) {
    report_("event " + h.name + " raised for another object than its handler's");
    return nullptr;
  }
  if (!values_.LiveObject(self, ("event " + h.name).c_str())) return nullptr;
  for (const void* s : strings) {
    if (!s) continue;
    if (!values_.LiveString(static_cast<HostString>(const_cast<void*>(s)), ("event " + h.name).c_str()))
      return nullptr;
    // Remembered so that Problems can later see whether the string's references were given back.
    // Nil strings were skipped above.
    arguments_.emplace_back(s, h.name);
  }
  raised_.push_back(h.name);
  return &h;
}

std::vector<uint32_t> HostEvents::TaskPeriods() const {
  std::vector<uint32_t> periods;
  for (const auto& [id, task] : tasks_) periods.push_back(task.period);
  return periods;
}

int32_t HostEvents::RegisterTask(void (*proc)(void*), uint32_t period, void* data) {
  HostEvents& self = CurrentHostEvents();
  if (!proc) {
    self.report_("PluginRegisterBackgroundTask: nil procedure");
    return -1;
  }
  const int32_t id = self.nextTask_++;
  // The first call comes one full period from now: 30 ticks give 500 ms, and 1 tick gives 17 ms
  // because the conversion rounds up.
  self.tasks_[id] = {proc, period, data, GetTickCount64() + TicksToMs(period)};
  return id;
}

void HostEvents::UnregisterTask(int32_t id) {
  HostEvents& self = CurrentHostEvents();
  if (self.tasks_.erase(id) == 0) self.report_("PluginUnregisterBackgroundTask: no task " + std::to_string(id));
}

void HostEvents::RunDueTasks() {
  // The ids are copied first because a task may register or unregister tasks while it runs. One
  // added during this pass waits for the next.
  std::vector<int32_t> ids;
  for (const auto& [id, task] : tasks_) ids.push_back(id);
  for (int32_t id : ids) {
    auto found = tasks_.find(id);  // an earlier task may have unregistered it
    const ULONGLONG now = GetTickCount64();
    if (found == tasks_.end() || now < found->second.due) continue;
    // The call works on a copy, since the task may unregister itself and erase the map entry.
    Task task = found->second;
    // Set before the call, so an event loop run inside the task does not see it as due at once. A
    // period of 0 becomes 1 ms, and missed periods are not made up.
    found->second.due = now + std::max<ULONGLONG>(TicksToMs(task.period), 1);
    ++taskCalls_;
    CallPlugin(task.proc, task.data);
  }
}

bool HostEvents::RunLoopUntil(const std::function<bool()>& done, DWORD maxMs) {
  if (!OnMainThread("the event loop")) return false;
  const ULONGLONG end = GetTickCount64() + maxMs;
  for (;;) {
    // The condition is asked only after a round in which a task ran. With no task registered, the
    // loop runs out its time and returns false.
    const uint64_t before = taskCalls_;
    RunDueTasks();
    if (done && taskCalls_ != before && done()) return true;
    const ULONGLONG now = GetTickCount64();
    if (now >= end) return false;
    ULONGLONG next = end;
    for (const auto& [id, task] : tasks_) next = std::min(next, task.due);
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    // Sleeps of at most 10 ms keep window messages moving: with the next task due in 25 ms, the
    // loop wakes at least twice before it.
    Sleep(static_cast<DWORD>(next > now ? std::min<ULONGLONG>(next - now, 10) : 1));
  }
}

void HostEvents::RunLoop(DWORD ms) { RunLoopUntil({}, ms); }

// Handlers are disabled, not erased, because each entry function has its slot number built in and
// the later slots must not shift.
void HostEvents::ObjectDied(const void* object) {
  for (auto task = tasks_.begin(); task != tasks_.end();) {
    if (task->second.data != object) {
      ++task;
      continue;
    }
    report_("background task " + std::to_string(task->first) + " outlives the object it was given");
    task = tasks_.erase(task);
  }
  for (Handler& h : handlers_)
    if (h.object == object) h.word = 0;
}

std::vector<std::string> HostEvents::Problems() const {
  std::vector<std::string> problems;
  for (const auto& [id, task] : tasks_) problems.push_back("background task " + std::to_string(id) + " never unregistered");
  for (const auto& [s, event] : arguments_)
    if (values_.RefCount(s) > 0)
      problems.push_back("a string argument of event " + event + " was never given back");
  return problems;
}
