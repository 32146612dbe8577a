/*
 * Holds at most one raised exception until the program takes it. Raise accepts only a live object
 * derived from RuntimeException and keeps a reference to it in pending_; Take empties that slot,
 * copies out what a program would see and gives the reference up.
 */
#include "host_exceptions.h"

#include <utility>

#include "sim_host.h"

namespace {

void RaiseInHost(HostObject exception) { SimHost::Current().Exceptions().Raise(exception); }

}  // namespace

void HostExceptions::Raise(HostObject exception) {
  SimHost& host = SimHost::Current();
  auto* live = host.Values().LiveObject(exception, "RuntimeRaiseException");
  if (!live) return;
  if (!live->cls->IsA(host.Classes().Find("RuntimeException"))) {
    host.AddProblem("RuntimeRaiseException: " + live->Describe() + " is not an exception");
    return;
  }
  host.Values().Retain(exception, "RuntimeRaiseException");
  // The newer exception stays. Its reference is taken before the earlier one's is released, so
  // raising the same object twice cannot destroy it in between.
  if (HostObject earlier = std::exchange(pending_, exception)) {
    host.AddProblem("RuntimeRaiseException: a second exception while " +
                    host.Values().LiveObject(earlier, "RuntimeRaiseException")->Describe() + " was pending");
    host.Values().Release(earlier, "RuntimeRaiseException");
  }
}

std::vector<RaisedException> HostExceptions::Take() {
  HostObject exception = std::exchange(pending_, nullptr);
  if (!exception) return {};
  HostValues& values = SimHost::Current().Values();
  RaisedException r;
  if (auto* live = values.LiveObject(exception, "raised exception")) {
    r.className = live->cls->name;
    auto message = live->strings.find("Message");
    if (message != live->strings.end() && message->second)
      r.message = values.LiveString(message->second, "raised exception")->bytes;
    auto number = live->integers.find("ErrorNumber");
    if (number != live->integers.end()) r.errorNumber = number->second;
  }
  // Comes after the copying, since this may be the last reference.
  values.Release(exception, "raised exception");
  return {r};
}

void HostExceptions::AddFunctions(HostFunctionTable& table) {
  table["RuntimeRaiseException"] = reinterpret_cast<void*>(&RaiseInHost);
}
