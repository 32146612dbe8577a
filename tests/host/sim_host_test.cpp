// The simulated host's own strictness: without it no leak test could be trusted.
// Here the test plays the plug-in and misbehaves on purpose, through the host's resolver.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "plugin_calls.h"
#include "sim_host.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

template <typename F>
F Lookup(const char* name) {
  return reinterpret_cast<F>(SimHost::Resolve(name));
}

using BuildString = HostString (*)(const void*, int32_t);
using StringRef = void (*)(HostString);
using ObjectRef = void (*)(HostObject);

TEST(HostSelfTest, CleanUseLeavesNoProblems) {
  SimHost host;
  auto build = Lookup<BuildString>("REALBuildString");
  auto lock = Lookup<StringRef>("REALLockString");
  auto unlock = Lookup<StringRef>("REALUnlockString");
  HostString s = build("abc", 3);
  lock(s);
  unlock(s);
  unlock(s);
  EXPECT_THAT(host.Problems(), IsEmpty());
}

TEST(HostSelfTest, CatchesALeakedString) {
  SimHost host;
  auto build = Lookup<BuildString>("REALBuildString");
  auto lock = Lookup<StringRef>("REALLockString");
  auto unlock = Lookup<StringRef>("REALUnlockString");
  HostString s = build("kept", 4);
  lock(s);
  unlock(s);
  EXPECT_THAT(host.Problems(), ElementsAre(HasSubstr("leak: string #1 \"kept\" still holds 1")));
  unlock(s);
  EXPECT_THAT(host.Problems(), IsEmpty());
}

TEST(HostSelfTest, CatchesAnOverReleasedString) {
  SimHost host;
  HostString s = Lookup<BuildString>("REALBuildString")("x", 1);
  auto unlock = Lookup<StringRef>("REALUnlockString");
  unlock(s);
  unlock(s);
  EXPECT_THAT(host.Problems(), ElementsAre(HasSubstr("REALUnlockString: over-release of string #1")));
}

TEST(HostSelfTest, CatchesUseAfterReleaseAndForeignHandles) {
  SimHost host;
  HostString s = Lookup<BuildString>("REALBuildString")("x", 1);
  Lookup<StringRef>("REALUnlockString")(s);
  auto cString = Lookup<const char* (*)(HostString)>("StringGetCString");
  EXPECT_EQ(cString(s), nullptr);
  int local = 0;
  Lookup<StringRef>("REALLockString")(reinterpret_cast<HostString>(&local));
  EXPECT_THAT(host.Problems(), ElementsAre(HasSubstr("StringGetCString: string #1 \"x\" used after its last release"),
                                           HasSubstr("REALLockString: not a value of this host")));
}

TEST(HostSelfTest, CatchesALeakedAndAnOverReleasedObject) {
  SimHost host;
  HostObject leaked = host.Values().NewObject("Leaky");
  HostObject twice = host.Values().NewObject("Twice");
  auto lock = Lookup<ObjectRef>("REALLockObject");
  auto unlock = Lookup<ObjectRef>("REALUnlockObject");
  lock(leaked);
  unlock(leaked);
  unlock(twice);
  unlock(twice);
  EXPECT_THAT(host.Problems(),
              ElementsAre(HasSubstr("REALUnlockObject: over-release of object #2 of class Twice"),
                          HasSubstr("leak: object #1 of class Leaky still holds 1")));
  unlock(leaked);
}

TEST(HostSelfTest, AnArrayReleasesItsItemsWhenItDies) {
  SimHost host;
  HostArray array = Lookup<HostArray (*)(int32_t, HostInteger)>("RuntimeArrayCreateSingleDimBoundedArray")(4, -1);
  auto insertProc = Lookup<void* (*)(HostArray)>("PluginObjectArrayInsertProc");
  auto insert = reinterpret_cast<int32_t (*)(HostArray, HostInteger, HostObject)>(insertProc(array));
  HostObject item = host.Values().NewObject("Item");
  insert(array, 0, item);
  Lookup<ObjectRef>("REALUnlockObject")(item);
  EXPECT_THAT(host.Problems(), ElementsAre(HasSubstr("leak: array #1"), HasSubstr("leak: object #2")));
  host.Values().Release(array, "test");
  EXPECT_THAT(host.Problems(), IsEmpty());
}

// Committed private memory of the process: what a value store that kept its values grows by.
size_t CommittedPrivateBytes() {
  size_t total = 0;
  MEMORY_BASIC_INFORMATION region;
  for (const char* at = nullptr; VirtualQuery(at, &region, sizeof region) == sizeof region;
       at = static_cast<const char*>(region.BaseAddress) + region.RegionSize)
    if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE) total += region.RegionSize;
  return total;
}

// Large strings, MemoryBlocks and arrays made and released in turn, far more of them than the
// address space could hold at once: each one's memory is given back, its address is never
// handed out again, and misuse of a released one is still reported by its name.
TEST(HostSelfTest, AReleasedValueGivesItsMemoryBackAndStaysRecognisable) {
  SimHost host;
  auto build = Lookup<BuildString>("REALBuildString");
  auto unlockString = Lookup<StringRef>("REALUnlockString");
  auto newBlock = Lookup<HostObject (*)(HostInteger)>("newMemoryBlock");
  auto newArray = Lookup<HostArray (*)(int32_t, HostInteger)>("RuntimeArrayCreateSingleDimBoundedArray");
  auto unlockObject = Lookup<ObjectRef>("REALUnlockObject");
  constexpr size_t kBytes = size_t{1} << 20;
  constexpr int kRounds = 600;  // 600 MB of text, as much of MemoryBlocks, 60 MB of arrays
  const std::string text(kBytes, 'z');
  std::set<const void*> handles;
  HostString lastString = nullptr;
  HostObject lastBlock = nullptr;
  HostArray lastArray = nullptr;
  const size_t before = CommittedPrivateBytes();
  for (int round = 0; round < kRounds; ++round) {
    lastString = build(text.data(), static_cast<int32_t>(text.size()));
    lastBlock = newBlock(static_cast<HostInteger>(kBytes));
    lastArray = newArray(4, static_cast<HostInteger>(kBytes / 10 / sizeof(HostObject)));
    ASSERT_TRUE(lastString && lastBlock && lastArray) << "round " << round;
    handles.insert({lastString, lastBlock, lastArray});
    unlockString(lastString);
    unlockObject(lastBlock);
    unlockObject(reinterpret_cast<HostObject>(lastArray));
  }
  const size_t grown = CommittedPrivateBytes() - std::min(before, CommittedPrivateBytes());
  EXPECT_LT(grown, size_t{32} << 20) << "bytes kept after " << kRounds << " rounds";
  EXPECT_EQ(handles.size(), size_t{3} * kRounds) << "a released value's address was handed out again";
  EXPECT_THAT(host.Problems(), IsEmpty());

  unlockString(lastString);
  unlockObject(lastBlock);
  EXPECT_EQ(Lookup<const char* (*)(HostString)>("StringGetCString")(lastString), nullptr);
  EXPECT_EQ(Lookup<void* (*)(HostObject)>("memoryBlockGetPtr")(lastBlock), nullptr);
  unlockObject(reinterpret_cast<HostObject>(lastArray));
  const std::string described(40, 'z');
  EXPECT_THAT(host.Problems(),
              ElementsAre(HasSubstr("REALUnlockString: over-release of string #" +
                                    std::to_string(3 * kRounds - 2) + " \"" + described + "\""),
                          HasSubstr("REALUnlockObject: over-release of object #" + std::to_string(3 * kRounds - 1) +
                                    " of class MemoryBlock"),
                          HasSubstr("StringGetCString: string #" + std::to_string(3 * kRounds - 2)),
                          HasSubstr("memoryBlockGetPtr: object #" + std::to_string(3 * kRounds - 1) +
                                    " of class MemoryBlock used after its last release"),
                          HasSubstr("REALUnlockObject: over-release of array #" + std::to_string(3 * kRounds) +
                                    " of " + std::to_string(kBytes / 10 / sizeof(HostObject) + 1) + " items")));
}

// The runtime reads through the value a function works on and faults on nil: every function
// of this host that does so reports nil as a fault, lock and unlock included (the plug-in has no
// reason to hand them nil either).
TEST(HostSelfTest, CatchesNilGivenToAFunctionThatReadsThroughIt) {
  using ObjectFn = void* (*)(HostObject);
  using StringFn = void* (*)(HostString);
  using ArrayFn = void* (*)(HostArray);
  struct Case {
    const char* function;
    std::function<void()> call;
  };
  auto objectCall = [](const char* name) { return [name] { Lookup<ObjectFn>(name)(nullptr); }; };
  auto stringCall = [](const char* name) { return [name] { Lookup<StringFn>(name)(nullptr); }; };
  auto arrayCall = [](const char* name) { return [name] { Lookup<ArrayFn>(name)(nullptr); }; };
  HostInteger integer = 0;
  HostString text = nullptr;
  host_record::StringData record{};
  const Case cases[] = {
      {"REALLockObject", objectCall("REALLockObject")},
      {"REALUnlockObject", objectCall("REALUnlockObject")},
      {"REALLockString", stringCall("REALLockString")},
      {"REALUnlockString", stringCall("REALUnlockString")},
      {"REALGetStringEncoding", stringCall("REALGetStringEncoding")},
      {"REALSetStringEncoding", [] { Lookup<void (*)(HostString, uint32_t)>("REALSetStringEncoding")(nullptr, 0); }},
      {"StringGetCString", stringCall("StringGetCString")},
      {"LenB",
       [] {
         auto load = Lookup<void* (*)(const char*, const char*)>("REALLoadGlobalMethod");
         reinterpret_cast<HostInteger (*)(HostString)>(load(nullptr, "LenB( s as string ) as integer"))(nullptr);
       }},
      {"REALConvertString", [] { Lookup<HostString (*)(HostString, uint32_t)>("REALConvertString")(nullptr, 0); }},
      {"PluginGetStringData",
       [&] {
         Lookup<HostBoolean (*)(HostString, uint32_t, host_record::StringData*)>("PluginGetStringData")(nullptr, 0,
                                                                                                      &record);
       }},
      {"RuntimeObjectIsa",
       [] {
         auto type = Lookup<HostClassRef (*)(const char*)>("pluginObjectType")("Graphics");
         Lookup<HostBoolean (*)(HostObject, HostClassRef)>("RuntimeObjectIsa")(nullptr, type);
       }},
      {"REALLoadObjectMethod",
       [] { Lookup<void* (*)(HostObject, const char*)>("REALLoadObjectMethod")(nullptr, "Constructor"); }},
      {"REALGetPropValueInteger",
       [&] {
         Lookup<HostBoolean (*)(HostObject, const char*, HostInteger*)>("REALGetPropValueInteger")(nullptr, "Handle",
                                                                                                  &integer);
       }},
      {"REALSetPropValueInteger",
       [] { Lookup<HostBoolean (*)(HostObject, const char*, HostInteger)>("REALSetPropValueInteger")(nullptr, "Day", 1); }},
      {"REALGetPropValueString",
       [&] {
         Lookup<int32_t (*)(HostObject, const char*, HostString*)>("REALGetPropValueString")(nullptr, "Message",
                                                                                             &text);
       }},
      {"REALSetPropValueString",
       [] {
         Lookup<HostBoolean (*)(HostObject, const char*, HostString)>("REALSetPropValueString")(nullptr, "Message",
                                                                                                nullptr);
       }},
      {"RuntimeRaiseException", objectCall("RuntimeRaiseException")},
      {"REALGraphicsDC", objectCall("REALGraphicsDC")},
      {"REALGraphicsReleaseDC", objectCall("REALGraphicsReleaseDC")},
      {"pluginPictureGraphicsGetter", objectCall("pluginPictureGraphicsGetter")},
      {"memoryBlockGetPtr", objectCall("memoryBlockGetPtr")},
      {"memoryBlockGetSize", objectCall("memoryBlockGetSize")},
      {"REALpathFromFolderItem", objectCall("REALpathFromFolderItem")},
      {"VariantToString", objectCall("VariantToString")},
      {"PluginObjectArrayInsertProc", arrayCall("PluginObjectArrayInsertProc")},
      {"RuntimeUBound", arrayCall("RuntimeUBound")},
      {"array insertion",
       [] {
         SimHost& host = SimHost::Current();
         HostArray array = host.Values().NewArray(0);
         auto routine = reinterpret_cast<HostInteger (*)(HostArray, HostInteger, HostObject)>(
             Lookup<ArrayFn>("PluginObjectArrayInsertProc")(array));
         host.Values().Release(array, "test");
         routine(nullptr, 0, nullptr);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.function);
    SimHost host;
    // As the plug-in would, from inside a call of the host: the raise function checks that too.
    CallPluginCode(c.call);
    EXPECT_THAT(host.Problems(), ElementsAre(HasSubstr(std::string(c.function) + ": nil ")));
  }
  EXPECT_EQ(integer, 0);
  EXPECT_EQ(text, nullptr);
}

// The insertion routine is void in the runtime: its result register holds whatever was left
// there. This host leaves a value that is never 0 or 1 and changes from call to call, after an
// insertion and after one that failed (which inserts nothing); only the upper bound tells.
TEST(HostSelfTest, InsertionLeavesNoResultAndTheUpperBoundTells) {
  SimHost host;
  HostArray array = Lookup<HostArray (*)(int32_t, HostInteger)>("RuntimeArrayCreateSingleDimBoundedArray")(4, -1);
  auto insert = reinterpret_cast<HostInteger (*)(HostArray, HostInteger, HostObject)>(
      Lookup<void* (*)(HostArray)>("PluginObjectArrayInsertProc")(array));
  auto upperBound = Lookup<HostInteger (*)(HostArray)>("RuntimeUBound");
  HostObject item = host.Values().NewObject("Item");
  EXPECT_EQ(upperBound(array), -1);
  std::set<HostInteger> left;
  for (int i = 0; i < 6; ++i) {
    // Every other insertion fails, as a host that cannot grow the array.
    host.Failures().Start(i % 2 ? std::optional(FailurePlan{FailureKind::Host, 1}) : std::nullopt);
    const HostInteger result = insert(array, 0, item);
    EXPECT_NE(result, 0);
    EXPECT_NE(result, 1);
    left.insert(result);
    EXPECT_EQ(upperBound(array), i / 2) << "after insertion " << i + 1;
  }
  EXPECT_EQ(host.Failures().Count(FailureKind::Host), 1) << "the insertion only: RuntimeUBound is no failure point";
  host.Failures().Start();
  EXPECT_EQ(left.size(), 6u) << "the same value twice";
  EXPECT_EQ(host.Values().RefCount(item), 4) << "the failed insertions took no reference";
  host.Values().Release(item, "test");
  host.Values().Release(array, "test");
  EXPECT_THAT(host.Problems(), IsEmpty());
}

// The frame walk on a stack made up in an array: frames at words 2 and 6 (each its caller's
// frame, then its return address), the host's call at 10.
TEST(HostSelfTest, TheFrameWalkFollowsOnlyAChainUpTheStackToTheHostsCall) {
  uintptr_t stack[16] = {};
  auto at = [&](size_t word) { return reinterpret_cast<uintptr_t>(&stack[word]); };
  const uintptr_t high = at(0) + sizeof stack;
  const CodeRange plugin{0x10000, 0x20000};
  constexpr uintptr_t kIntoPlugin = 0x10400, kIntoHost = 0x30400;
  struct Case {
    const char* what;
    uintptr_t frame2[2], frame6[2];
    uintptr_t low, start;
    CodeRange code;
    FrameChain chain;
    unsigned steps;
    uintptr_t stopped;
  };
  const Case cases[] = {
      {"intact", {at(6), kIntoPlugin}, {at(10), kIntoHost}, at(0), at(2), plugin, FrameChain::Reached, 2, at(10)},
      {"a tail call into the raise function", {at(10), kIntoHost}, {}, at(0), at(2), plugin, FrameChain::Reached, 1,
       at(10)},
      {"the host's EBP left in place by the plug-in's code", {at(10), kIntoPlugin}, {}, at(0), at(2), plugin,
       FrameChain::Broken, 1, at(10)},
      {"the same, further up", {at(6), kIntoPlugin}, {at(10), kIntoPlugin}, at(0), at(2), plugin, FrameChain::Broken,
       2, at(10)},
      {"the same, plug-in code linked into the program: no telling", {at(10), kIntoPlugin}, {}, at(0), at(2), {},
       FrameChain::Reached, 1, at(10)},
      {"misaligned", {at(6) + 1, kIntoPlugin}, {}, at(0), at(2), plugin, FrameChain::Broken, 1, at(6) + 1},
      {"down the stack", {at(1), kIntoPlugin}, {}, at(0), at(2), plugin, FrameChain::Broken, 1, at(1)},
      {"pointing at itself", {at(2), kIntoPlugin}, {}, at(0), at(2), plugin, FrameChain::Broken, 1, at(2)},
      {"null", {0, kIntoPlugin}, {}, at(0), at(2), plugin, FrameChain::Broken, 1, 0},
      {"above the stack", {high + 64, kIntoPlugin}, {}, at(0), at(2), plugin, FrameChain::Broken, 1, high + 64},
      {"past the host's call", {at(6), kIntoPlugin}, {at(12), kIntoHost}, at(0), at(2), plugin, FrameChain::Broken, 2,
       at(12)},
      {"a second frame misaligned", {at(6), kIntoPlugin}, {at(8) + 2, kIntoHost}, at(0), at(2), plugin,
       FrameChain::Broken, 2, at(8) + 2},
      // Nothing is read from a frame below the limit or too close to the base for its two words.
      {"starting below the stack's limit", {at(6), kIntoPlugin}, {at(10), kIntoHost}, at(4), at(2), plugin,
       FrameChain::Broken, 0, at(2)},
      {"starting in the last word", {at(6), kIntoPlugin}, {at(10), kIntoHost}, at(0), at(15), plugin,
       FrameChain::Broken, 0, at(15)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::copy(std::begin(c.frame2), std::end(c.frame2), &stack[2]);
    std::copy(std::begin(c.frame6), std::end(c.frame6), &stack[6]);
    const FrameWalk walk = WalkFrameChain(c.start, at(10), c.low, high, c.code);
    EXPECT_EQ(walk.chain, c.chain);
    EXPECT_EQ(walk.steps, c.steps);
    EXPECT_EQ(walk.stopped, c.stopped);
  }
}

using RaiseFunction = void (*)(HostObject);

// A plug-in routine that raises as the plug-in does: its own frame, then the raise function.
[[gnu::noipa]] void RaiseFromRoutine(HostObject exception) {
  Lookup<RaiseFunction>("RuntimeRaiseException")(exception);
  asm volatile("");  // not a tail call: the routine's frame stays on the chain
}

// The exception a raise left pending, taken; its class, or "" when none was pending.
std::string TakeRaised(SimHost& host) {
  auto raised = host.Exceptions().Take();
  return raised.empty() ? std::string() : raised.front().className;
}

TEST(HostSelfTest, ARaiseReachesTheHostsCallIntoThePlugInByTheFrameChain) {
  SimHost host;
  HostObject exception = host.Values().NewObject("OutOfBoundsException");
  // Nested: the routine calls the host, which calls the plug-in again (as PluginNewInstance
  // calls a constructor); the walk must end at the inner call.
  CallPluginCode([&] {
    CallPlugin(&RaiseFromRoutine, exception);
    EXPECT_EQ(TakeRaised(host), "OutOfBoundsException");
  });
  CallPlugin(&RaiseFromRoutine, exception);
  EXPECT_EQ(TakeRaised(host), "OutOfBoundsException");
  // x86-64 has no chain of frame pointers to walk: the check says so, and finds nothing wrong.
  EXPECT_EQ(host.Exceptions().LastFrameChain(), sizeof(void*) == 4 ? FrameChain::Reached : FrameChain::NotApplicable);
  host.Values().Release(exception, "test");
  EXPECT_THAT(host.Problems(), IsEmpty());
}

TEST(HostSelfTest, ARaiseOutsideAnyCallIntoThePlugInIsAProblem) {
  SimHost host;
  HostObject exception = host.Values().NewObject("OutOfBoundsException");
  RaiseFromRoutine(exception);
  EXPECT_EQ(TakeRaised(host), "OutOfBoundsException") << "raised all the same";
  EXPECT_EQ(host.Exceptions().LastFrameChain(), FrameChain::NoCall);
  host.Values().Release(exception, "test");
  EXPECT_THAT(host.Problems(), ElementsAre(HasSubstr("RuntimeRaiseException: raised outside any call of the host "
                                                     "into the plug-in")));
}

#if defined(__i386__)
// What EBP holds when a stand-in routine calls the raise function. Code that left the host's
// EBP in place is told only by a return address inside a plug-in DLL: the walk's table above
// covers it, and so does the DLL when built without frame pointers.
enum class FramePointer { Own, Null, Misaligned, PointingAtItself };

// A plug-in routine that sets EBP for its call of the raise function, and restores it after:
// its own frame, as built with frame pointers, or something else, as code built without them
// may leave there.
[[gnu::noipa]] void RaiseWithFramePointer(FramePointer kind, HostObject exception) {
  RaiseFunction raise = Lookup<RaiseFunction>("RuntimeRaiseException");
  uintptr_t itself[2];
  itself[0] = reinterpret_cast<uintptr_t>(itself);
  const auto call = reinterpret_cast<uintptr_t>(PluginCall::InnermostFrame());
  uintptr_t ebp = 0;
  switch (kind) {
    case FramePointer::Own: ebp = reinterpret_cast<uintptr_t>(__builtin_frame_address(0)); break;
    case FramePointer::Null: ebp = 0; break;
    case FramePointer::Misaligned: ebp = call + 2; break;
    case FramePointer::PointingAtItself: ebp = reinterpret_cast<uintptr_t>(itself); break;
  }
  asm volatile(
      "push %%ebp\n\t"
      "mov %0, %%ebp\n\t"
      "push %1\n\t"
      "call *%2\n\t"
      "add $4, %%esp\n\t"
      "pop %%ebp"
      :
      : "b"(ebp), "S"(exception), "D"(raise)
      : "eax", "ecx", "edx", "memory", "cc");
}
#endif

TEST(HostSelfTest, ARaiseOverABrokenFrameChainIsAProblem) {
#if defined(__i386__)
  const struct {
    FramePointer kind;
    FrameChain chain;
  } cases[] = {{FramePointer::Own, FrameChain::Reached},
               {FramePointer::Null, FrameChain::Broken},
               {FramePointer::Misaligned, FrameChain::Broken},
               {FramePointer::PointingAtItself, FrameChain::Broken}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    SimHost host;
    HostObject exception = host.Values().NewObject("OutOfBoundsException");
    CallPlugin(&RaiseWithFramePointer, c.kind, exception);
    EXPECT_EQ(TakeRaised(host), "OutOfBoundsException") << "raised all the same";
    EXPECT_EQ(host.Exceptions().LastFrameChain(), c.chain);
    host.Values().Release(exception, "test");
    if (c.chain == FrameChain::Reached)
      EXPECT_THAT(host.Problems(), IsEmpty());
    else
      EXPECT_THAT(host.Problems(), ElementsAre(HasSubstr("RuntimeRaiseException: the frame chain from the raise "
                                                         "function does not reach the host's call into the plug-in")));
  }
#else
  GTEST_SKIP() << "x86-64 walks no frame chain, so none can be broken: "
                  "ARaiseReachesTheHostsCallIntoThePlugInByTheFrameChain asserts that the check says so";
#endif
}

TEST(HostSelfTest, MissingFunctionsAreNotOffered) {
  SimHost host({.missing = {"REALBuildString"}});
  EXPECT_EQ(SimHost::Resolve("REALBuildString"), nullptr);
  EXPECT_EQ(SimHost::Resolve("NoSuchFunction"), nullptr);
  EXPECT_NE(SimHost::Resolve("REALUnlockString"), nullptr);
  EXPECT_EQ(host.LookupCount("REALBuildString"), 1);
}

}  // namespace
