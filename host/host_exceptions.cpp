#include "host_exceptions.h"

#include "sim_host.h"

std::vector<RaisedException> HostExceptions::Take() {
  HostValues& values = SimHost::Current().Values();
  std::vector<RaisedException> raised;
  for (HostObject exception : pending_) {
    RaisedException& r = raised.emplace_back();
    if (auto* live = values.LiveObject(exception, "raised exception")) {
      r.className = live->cls->name;
      auto message = live->strings.find("Message");
      if (message != live->strings.end() && message->second)
        r.message = values.LiveString(message->second, "raised exception")->bytes;
      auto number = live->integers.find("ErrorNumber");
      if (number != live->integers.end()) r.errorNumber = number->second;
    }
    values.Release(exception, "raised exception");
  }
  pending_.clear();
  return raised;
}

void HostExceptions::Raise(HostObject exception) {
  SimHost& host = SimHost::Current();
  auto* live = host.Values().LiveObject(exception, "RuntimeRaiseException");
  if (!live) return;
  if (!live->cls->IsA(host.Classes().Find("RuntimeException"))) {
    host.AddProblem("RuntimeRaiseException: " + live->Describe() + " is not an exception");
    return;
  }
  host.Values().Retain(exception, "RuntimeRaiseException");
  host.Exceptions().pending_.push_back(exception);
}

void HostExceptions::AddFunctions(HostFunctionTable& table) {
  table["RuntimeRaiseException"] = reinterpret_cast<void*>(&HostExceptions::Raise);
}
