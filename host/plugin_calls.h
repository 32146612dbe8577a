// The host's calls into the plug-in. The Xojo runtime raises an exception that a plug-in hands
// to RuntimeRaiseException by walking the frame-pointer chain from its raise function back to
// its own call into the plug-in; a 32-bit plug-in whose code breaks that chain has its
// exception taken as unhandled ("... was not handled. The application must shut down."), past
// the program's Try/Catch. So every call of this host into plug-in code goes through
// CallPlugin, which marks its own frame as the one a raise must reach, and the raise function
// walks the chain (host_exceptions.cpp).
#pragma once

#include <cstdint>
#include <type_traits>

// One call of the host into the plug-in, innermost last: a routine can call the host, which
// calls the plug-in again (a constructor from PluginNewInstance, a destructor from
// REALUnlockObject). Per thread, as the host's own call records are.
class PluginCall {
 public:
  explicit PluginCall(const void* frame);
  ~PluginCall();
  PluginCall(const PluginCall&) = delete;
  PluginCall& operator=(const PluginCall&) = delete;

  // The frame of the host function making the innermost call; null outside any call.
  static const void* InnermostFrame();

 private:
  const void* frame_;
  PluginCall* outer_;
};

// Calls a plug-in routine (or plug-in code linked into a test program) as the host does. A
// function of its own, kept whole (noipa: neither inlined nor cloned), so the frame it marks
// is the one whose address the routine's frame saves.
template <typename R, typename... P>
[[gnu::noipa]] R CallPlugin(R (*routine)(P...), std::type_identity_t<P>... args) {
  PluginCall call(__builtin_frame_address(0));
  return routine(args...);
}

// Plug-in code linked into a test program, run as a call of the host into the plug-in.
template <typename Code>
decltype(auto) CallPluginCode(Code&& code) {
  using Body = std::remove_reference_t<Code>;
  return CallPlugin(+[](Body* body) -> decltype(auto) { return (*body)(); }, &code);
}

// What a walk of the frame chain from the raise function found.
enum class FrameChain {
  Reached,        // the host's innermost call into the plug-in
  NotApplicable,  // x86-64: nothing to walk (see HostExceptions::CheckFrameChain)
  NoCall,         // raised outside any call of the host into the plug-in
  Broken,         // a frame outside the stack, misaligned or not above the one before, or the
                  // host's call reached from a frame of the plug-in's caller left out
};
struct FrameWalk {
  FrameChain chain;
  unsigned steps;     // saved frame addresses read
  uintptr_t stopped;  // the frame address the walk stopped at
};
// The plug-in's code, when it is a module of its own (empty when linked into the program).
struct CodeRange {
  uintptr_t begin = 0, end = 0;
};

// Walks saved frame addresses from start (a frame's first word holds its caller's, the second
// its return address) up to target, reading only words in [low, high): a stack from its
// StackLimit to its StackBase. The frame that saved target belongs to the function the host
// called, so it returns into the host: one returning into the plug-in's code means a frame is
// missing (plug-in code that left the host's EBP in place, and whose caller's frame the chain
// skipped), which only chance made arrive.
FrameWalk WalkFrameChain(uintptr_t start, uintptr_t target, uintptr_t low, uintptr_t high, CodeRange plugin = {});
