#include "plugin_calls.h"

namespace {
thread_local PluginCall* innermost = nullptr;
}  // namespace

PluginCall::PluginCall(const void* frame) : frame_(frame), outer_(innermost) { innermost = this; }

PluginCall::~PluginCall() { innermost = outer_; }

const void* PluginCall::InnermostFrame() { return innermost ? innermost->frame_ : nullptr; }

FrameWalk WalkFrameChain(uintptr_t start, uintptr_t target, uintptr_t low, uintptr_t high, CodeRange plugin) {
  // A frame holds its caller's frame address and the return address: two words, aligned.
  constexpr uintptr_t kWord = sizeof(uintptr_t);
  uintptr_t frame = start;
  for (unsigned steps = 0;; ++steps) {
    if (frame % kWord != 0 || frame < low || frame > high || high - frame < 2 * kWord)
      return {FrameChain::Broken, steps, frame};
    const auto* words = reinterpret_cast<const uintptr_t*>(frame);
    const uintptr_t caller = words[0];
    if (caller == target) {
      const bool intoPlugin = words[1] >= plugin.begin && words[1] < plugin.end;
      return {intoPlugin ? FrameChain::Broken : FrameChain::Reached, steps + 1, caller};
    }
    // Strictly up the stack, and never past the host's call: anything else is not a chain.
    if (caller <= frame || caller > target) return {FrameChain::Broken, steps + 1, caller};
    frame = caller;
  }
}
