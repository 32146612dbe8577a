// The simulated host's own strictness: without it no leak test could be trusted.
// Here the test plays the plug-in and misbehaves on purpose, through the host's resolver.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "sim_host.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

// F must match the real signature of the named function, since the cast checks nothing. An unknown
// name gives a null pointer, which the callers below do not test before calling.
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
  // The new string starts with one reference and the lock makes two, so both unlocks are needed to
  // reach zero.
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
  // One from the build, plus one lock, minus one unlock leaves 1. Leaks are worked out at each
  // call of Problems(), so the entry is gone once the last reference is given back.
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
  // The first unlock ends the string's only reference. ElementsAre also demands that the extra one
  // yields a single entry and no leak.
  EXPECT_THAT(host.Problems(), ElementsAre(HasSubstr("REALUnlockString: over-release of string #1")));
}

TEST(HostSelfTest, CatchesUseAfterReleaseAndForeignHandles) {
  SimHost host;
  HostString s = Lookup<BuildString>("REALBuildString")("x", 1);
  Lookup<StringRef>("REALUnlockString")(s);
  auto cString = Lookup<const char* (*)(HostString)>("StringGetCString");
  // A read through a dead handle yields null instead of faulting, so the test can go on and find
  // the misuse in the list.
  EXPECT_EQ(cString(s), nullptr);
  int local = 0;
  // A stack address stands for a non-null pointer that the host never handed out.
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
  // Misuse comes before leaks in the list, although the leaked object has the lower number.
  EXPECT_THAT(host.Problems(),
              ElementsAre(HasSubstr("REALUnlockObject: over-release of object #2 of class Twice"),
                          HasSubstr("leak: object #1 of class Leaky still holds 1")));
  unlock(leaked);
}

TEST(HostSelfTest, AnArrayReleasesItsItemsWhenItDies) {
  SimHost host;
  HostArray array = Lookup<HostArray (*)(int32_t, int32_t)>("RuntimeArrayCreateSingleDimBoundedArray")(4, -1);
  auto insertProc = Lookup<void* (*)(HostArray)>("PluginObjectArrayInsertProc");
  auto insert = reinterpret_cast<int32_t (*)(HostArray, int32_t, HostObject)>(insertProc(array));
  HostObject item = host.Values().NewObject("Item");
  // The array takes a reference of its own: the item goes from 1 to 2, and the unlock below leaves
  // the 1 that the array holds.
  insert(array, 0, item);
  Lookup<ObjectRef>("REALUnlockObject")(item);
  // Arrays and objects share one numbering, so the item made second is #2.
  EXPECT_THAT(host.Problems(), ElementsAre(HasSubstr("leak: array #1"), HasSubstr("leak: object #2")));
  // Only the array is released here, so the empty list proves that its death gave back the item
  // too.
  host.Values().Release(array, "test");
  EXPECT_THAT(host.Problems(), IsEmpty());
}

TEST(HostSelfTest, MissingFunctionsAreNotOffered) {
  SimHost host({.missing = {"REALBuildString"}});
  EXPECT_EQ(SimHost::Resolve("REALBuildString"), nullptr);
  EXPECT_EQ(SimHost::Resolve("NoSuchFunction"), nullptr);
  EXPECT_NE(SimHost::Resolve("REALUnlockString"), nullptr);
  // A lookup that finds nothing is counted as well.
  EXPECT_EQ(host.LookupCount("REALBuildString"), 1);
}

}  // namespace
