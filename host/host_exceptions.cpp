#include "host_exceptions.h"

#include <windows.h>

#include <cstdio>
#include <utility>

#include "plugin_calls.h"
#include "sim_host.h"

namespace {

std::string Hex(uintptr_t value) {
  char text[2 + 2 * sizeof value + 1];
  std::snprintf(text, sizeof text, "0x%0*llx", static_cast<int>(2 * sizeof value),
                static_cast<unsigned long long>(value));
  return text;
}

// The host's raise function: its own frame is where the walk starts.
[[gnu::noipa]] void RaiseInHost(HostObject exception) {
  HostExceptions& exceptions = SimHost::Current().Exceptions();
  exceptions.CheckFrameChain(__builtin_frame_address(0));
  exceptions.Raise(exception);
}

}  // namespace

void HostExceptions::CheckFrameChain(const void* raiseFrame) {
  const void* call = PluginCall::InnermostFrame();
  if (!call) {
    lastChain_ = FrameChain::NoCall;
    SimHost::Current().AddProblem(
        "RuntimeRaiseException: raised outside any call of the host into the plug-in (a call site that "
        "does not go through CallPlugin)");
    return;
  }
  // Windows x64 unwinds by the .pdata/.xdata tables, not by RBP, and GCC sets RBP, where a
  // function keeps one, at an offset into its frame that only those tables record: RBP does not
  // point at the caller's saved RBP, so there is no chain to walk.
  if constexpr (sizeof(void*) == 8) {
    lastChain_ = FrameChain::NotApplicable;
    return;
  }
  // The thread's stack bounds: the TEB starts with its NT_TIB. GCC 12 takes the header's
  // fs-relative read for a read of address 0x18.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
  const NT_TIB& stack = *reinterpret_cast<const NT_TIB*>(NtCurrentTeb());
#pragma GCC diagnostic pop
  CodeRange plugin;
  const HMODULE module = SimHost::Current().Module();
  if (module && module != GetModuleHandleW(nullptr)) {
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(module);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(reinterpret_cast<const char*>(module) + dos->e_lfanew);
    plugin.begin = reinterpret_cast<uintptr_t>(module);
    plugin.end = plugin.begin + nt->OptionalHeader.SizeOfImage;
  }
  const FrameWalk walk = WalkFrameChain(reinterpret_cast<uintptr_t>(raiseFrame), reinterpret_cast<uintptr_t>(call),
                                        reinterpret_cast<uintptr_t>(stack.StackLimit),
                                        reinterpret_cast<uintptr_t>(stack.StackBase), plugin);
  lastChain_ = walk.chain;
  if (walk.chain != FrameChain::Reached)
    SimHost::Current().AddProblem(
        "RuntimeRaiseException: the frame chain from the raise function does not reach the host's call into "
        "the plug-in at " + Hex(reinterpret_cast<uintptr_t>(call)) + " (stopped at " + Hex(walk.stopped) +
        " after " + std::to_string(walk.steps) +
        " step(s)): a real host takes this exception as unhandled; build the plug-in with frame pointers");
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
  values.Release(exception, "raised exception");
  return {r};
}

void HostExceptions::AddFunctions(HostFunctionTable& table) {
  table["RuntimeRaiseException"] = reinterpret_cast<void*>(&RaiseInHost);
}
