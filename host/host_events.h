// Events and background tasks as the host runs them: the words it writes into the plug-in's
// event records, the handlers a program gives for an object's events (as a subclass or
// AddHandler does), GetEventInstance, and the background tasks that its event loop calls on
// the main thread at their period. It reports an event raised off the main thread, a handler's
// string argument that was never given back, and a task that outlives the object it was given.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "host_classes.h"
#include "host_declarations.h"
#include "host_program.h"

class HostValues;

class HostEvents {
 public:
  // The objects and strings that handlers are given are checked against values.
  HostEvents(HostValues& values, ProblemSink report);
  HostEvents(const HostEvents&) = delete;
  HostEvents& operator=(const HostEvents&) = delete;

  void AddFunctions(HostFunctionTable& table);

  // Registration: the word the host writes into an event record of the class.
  RecordWord Register(HostClassImpl* cls, const std::string& declaration);

  // The program's handler of one of the object's events; its C++ parameters after the object
  // must be the declaration's.
  template <typename... Args>
  void Handle(HostObject object, std::string_view eventName,
              std::type_identity_t<std::function<void(HostObject, Args...)>> handler) {
    const size_t slot = handlers_.size();
    if (!Check(object, eventName, {TypeOf<Args>().shape...}, slot)) return;
    handlers_.back().function = std::make_shared<std::function<void(HostObject, Args...)>>(std::move(handler));
    handlers_.back().entry = Entries<Args...>::At(slot);
  }
  // Every handler call so far: the event's name, in order.
  const std::vector<std::string>& Raised() const { return raised_; }

  // Runs the host's event loop on this thread for ms milliseconds, calling every registered
  // task when its period has passed; or until done() holds after a task's call (false when
  // the time ran out first).
  void RunLoop(DWORD ms);
  bool RunLoopUntil(const std::function<bool()>& done, DWORD maxMs);
  // Registered tasks, their periods in ticks, and the calls made to them so far.
  size_t Tasks() const { return tasks_.size(); }
  std::vector<uint32_t> TaskPeriods() const;
  uint64_t TaskCalls() const { return taskCalls_; }

  // After an object's destructor: a task still registered with it is reported and dropped,
  // and so are its handlers.
  void ObjectDied(const void* object);
  std::vector<std::string> Problems() const;

 private:
  static constexpr size_t kMaxHandlers = 32;
  struct Event {
    HostClassImpl* cls;
    std::string declaration, name;
  };
  struct Handler {
    HostObject object;
    RecordWord word;
    std::string name;
    std::shared_ptr<void> function;
    void* entry = nullptr;
  };
  struct Task {
    void (*proc)(void*);
    uint32_t period;
    void* data;
    ULONGLONG due;
  };

  bool Check(HostObject object, std::string_view eventName, const std::vector<ValueShape>& shapes, size_t slot);
  bool OnMainThread(const char* what);
  // Checks a handler call and its string arguments; the handler, or null when it must not run.
  const Handler* Enter(size_t slot, HostObject self, const std::vector<const void*>& strings);
  void RunDueTasks();

  template <typename... Args>
  void Deliver(size_t slot, HostObject self, Args... args) {
    std::vector<const void*> strings;
    ((std::is_same_v<Args, HostString> ? strings.push_back(reinterpret_cast<const void*>(args)) : void()), ...);
    if (const Handler* h = Enter(slot, self, strings))
      (*std::static_pointer_cast<std::function<void(HostObject, Args...)>>(h->function))(self, args...);
  }

  // One entry per handler slot and parameter list: the address GetEventInstance gives.
  template <typename... Args>
  struct Entries {
    template <size_t Slot>
    static void Entry(HostObject self, Args... args);
    template <size_t... Slots>
    static std::array<void*, kMaxHandlers> Table(std::index_sequence<Slots...>) {
      return {reinterpret_cast<void*>(&Entry<Slots>)...};
    }
    static void* At(size_t slot) {
      static const std::array<void*, kMaxHandlers> table = Table(std::make_index_sequence<kMaxHandlers>{});
      return table[slot];
    }
  };

  static void* GetEventInstance(HostObject object, HostInteger word);
  static int32_t RegisterTask(void (*proc)(void*), uint32_t period, void* data);
  static void UnregisterTask(int32_t id);

  HostValues& values_;
  ProblemSink report_;
  DWORD mainThread_;
  std::vector<Event> events_;  // word n is events_[n - 1]
  std::vector<Handler> handlers_;
  std::vector<std::string> raised_;
  std::vector<std::pair<const void*, std::string>> arguments_;  // string arguments given to handlers
  std::map<int32_t, Task> tasks_;
  int32_t nextTask_ = 1;
  uint64_t taskCalls_ = 0;
};

// The way in for the host functions above and the handler entries, which the plug-in calls
// with no context.
HostEvents& CurrentHostEvents();

template <typename... Args>
template <size_t Slot>
void HostEvents::Entries<Args...>::Entry(HostObject self, Args... args) {
  CurrentHostEvents().Deliver<Args...>(Slot, self, args...);
}
