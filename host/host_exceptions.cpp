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

// The code of the plug-in module; empty for plug-in code linked into the program itself.
CodeRange CodeOf(HMODULE module) {
  if (!module || module == GetModuleHandleW(nullptr)) return {};
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(module);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(reinterpret_cast<const char*>(module) + dos->e_lfanew);
  const auto begin = reinterpret_cast<uintptr_t>(module);
  return {begin, begin + nt->OptionalHeader.SizeOfImage};
}

// The host's raise function, called by the plug-in with no context: its own frame is where the
// walk starts.
[[gnu::noipa]] void RaiseInHost(HostObject exception) {
  SimHost& host = SimHost::Current();
  host.Exceptions().CheckFrameChain(__builtin_frame_address(0), CodeOf(host.Module()));
  host.Exceptions().Raise(exception);
}

}  // namespace

void HostExceptions::CheckFrameChain(const void* raiseFrame, CodeRange plugin) {
  const void* call = PluginCall::InnermostFrame();
  if (!call) {
    lastChain_ = FrameChain::NoCall;
    report_(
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
  const FrameWalk walk = WalkFrameChain(reinterpret_cast<uintptr_t>(raiseFrame), reinterpret_cast<uintptr_t>(call),
                                        reinterpret_cast<uintptr_t>(stack.StackLimit),
                                        reinterpret_cast<uintptr_t>(stack.StackBase), plugin);
  lastChain_ = walk.chain;
  if (walk.chain != FrameChain::Reached)
    report_(
        "RuntimeRaiseException: the frame chain from the raise function does not reach the host's call into "
        "the plug-in at " + Hex(reinterpret_cast<uintptr_t>(call)) + " (stopped at " + Hex(walk.stopped) +
        " after " + std::to_string(walk.steps) +
        " step(s)): a real host takes this exception as unhandled; build the plug-in with frame pointers");
}

void HostExceptions::Raise(HostObject exception) {
  auto* live = values_.LiveObject(exception, "RuntimeRaiseException");
  if (!live) return;
  if (!live->cls->IsA(classes_.Find("RuntimeException"))) {
    report_("RuntimeRaiseException: " + live->Describe() + " is not an exception");
    return;
  }
  values_.Retain(exception, "RuntimeRaiseException");
  if (HostObject earlier = std::exchange(pending_, exception)) {
    report_("RuntimeRaiseException: a second exception while " +
            values_.LiveObject(earlier, "RuntimeRaiseException")->Describe() + " was pending");
    values_.Release(earlier, "RuntimeRaiseException");
  }
}

std::vector<RaisedException> HostExceptions::Take() {
  HostObject exception = std::exchange(pending_, nullptr);
  if (!exception) return {};
  RaisedException r;
  if (auto* live = values_.LiveObject(exception, "raised exception")) {
    r.className = live->cls->name;
    auto message = live->strings.find("Message");
    if (message != live->strings.end() && message->second)
      r.message = values_.LiveString(message->second, "raised exception")->bytes;
    auto number = live->integers.find("ErrorNumber");
    if (number != live->integers.end()) r.errorNumber = number->second;
  }
  values_.Release(exception, "raised exception");
  return {r};
}

void HostExceptions::AddFunctions(HostFunctionTable& table) {
  table["RuntimeRaiseException"] = reinterpret_cast<void*>(&RaiseInHost);
}
