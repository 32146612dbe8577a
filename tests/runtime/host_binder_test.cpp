// Host function binders, run in the test program against the simulated host.
#include <gtest/gtest.h>

#include "bridge/values.h"
#include "runtime/host_functions.h"
#include "runtime/plugin_state.h"
#include "support/host_test.h"

namespace {

// Calls host functions through binders that find them by name, and checks how often each name is
// asked for and what a call gives when nothing was found. Attach builds a simulated host, attaches
// it to the program and points HostResolver at it, so it has to run before the first binder call
// of a test. A binder declared inside a test starts with an empty slot, which makes the lookup
// counts exact, while the later tests go through wrappers whose slots outlive a single call.
// TearDown takes the resolver away again before the base class cleans up.
class Binders : public HostTest {
 protected:
  SimHost& Attach(HostConfig config = {}) {
    SimHost& host = NewHost(std::move(config));
    host.AttachToProgram();
    HostResolver = &SimHost::Resolve;
    return host;
  }
  void TearDown() override {
    // Cleared before the base class runs, so that no lookup can reach SimHost::Resolve while the
    // host is being taken down.
    HostResolver = nullptr;
    HostTest::TearDown();
  }
};

TEST_F(Binders, FunctionTheHostHasIsLookedUpOnce) {
  SimHost& host = Attach();
  HostFunction<HostString(const void*, int32_t)> build{"REALBuildString"};
  HostFunction<void(HostString)> unlock{"REALUnlockString"};
  // Three passes tell the cases apart: a binder that looked its function up at every call would
  // count 3 below, not 1.
  for (int i = 0; i < 3; ++i) {
    HostString s = build("abc", 3);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(host.Values().LiveString(s, "test")->bytes, "abc");
    unlock(s);
  }
  EXPECT_EQ(host.LookupCount("REALBuildString"), 1);
  EXPECT_EQ(host.LookupCount("REALUnlockString"), 1);
}

TEST_F(Binders, MissingFunctionIsAskedForAtEveryCallAndGivesTheMissingResult) {
  SimHost& host = Attach({.missing = {"REALBuildString", "REALGetStringEncoding", "REALinRuntime",
                                      "REALGetPropValueString"}});
  HostFunction<HostString(const void*, int32_t)> build{"REALBuildString"};
  HostFunction<uint32_t(HostString)> encoding{"REALGetStringEncoding"};
  HostPredicate<HostBoolean()> inRuntime{"REALinRuntime"};
  HostPredicate<int32_t(HostObject, const char*, HostString*)> getString{"REALGetPropValueString"};
  HostString text = host.Values().NewString("abc", host_encoding::kUTF8);
  HostObject object = host.Values().NewObject("Variant");
  // Only compared, never dereferenced: any change to it means the binder wrote through the
  // out-parameter.
  HostString untouched = reinterpret_cast<HostString>(0x1234);
  for (int i = 0; i < 3; ++i) {
    // The missing result is the zero of the return type: a null pointer, 0, or false from a
    // predicate.
    EXPECT_EQ(build("abc", 3), nullptr);
    EXPECT_EQ(encoding(text), 0u);
    EXPECT_FALSE(inRuntime());
    EXPECT_FALSE(getString(object, "StringValue", &untouched));
  }
  EXPECT_EQ(untouched, reinterpret_cast<HostString>(0x1234));
  // Three passes give three lookups, so a failed lookup is not remembered and a function that
  // turns up later can still be found.
  for (const char* name : {"REALBuildString", "REALGetStringEncoding", "REALinRuntime",
                           "REALGetPropValueString"})
    EXPECT_EQ(host.LookupCount(name), 3) << name;
  host.Values().Release(text, "test");
  host.Values().Release(object, "test");
}

// The runtime reads through the handle a function works on: a nil one is never handed over,
// the call gives what a missing function gives, and out-parameters stay as they were.
TEST_F(Binders, NilHostValueIsNeverHandedToTheHost) {
  SimHost& host = Attach();
  HostFunction<uint32_t(HostString)> encoding{"REALGetStringEncoding"};
  HostFunction<void(HostString)> lock{"REALLockString"};
  HostFunction<void*(HostObject)> dc{"REALGraphicsDC"};
  HostPredicate<int32_t(HostObject, const char*, HostString*)> getString{"REALGetPropValueString"};
  HostFunction<HostInsertRoutine(HostArray)> insertRoutine{"PluginObjectArrayInsertProc"};
  HostFunction<HostInteger(HostArray)> upperBound{"RuntimeUBound"};
  HostFunction<HostString(const void*, int32_t)> build{"REALBuildString"};
  HostString untouched = reinterpret_cast<HostString>(0x1234);
  EXPECT_EQ(encoding(nullptr), 0u);
  lock(nullptr);
  EXPECT_EQ(dc(nullptr), nullptr);
  EXPECT_FALSE(getString(nullptr, "StringValue", &untouched));
  EXPECT_EQ(insertRoutine(nullptr), nullptr);
  // Zero is the missing result here and says nothing about size: as a real upper bound it would
  // mean an array with one item.
  EXPECT_EQ(upperBound(nullptr), 0);
  EXPECT_EQ(untouched, reinterpret_cast<HostString>(0x1234));
  // A count of 0 shows that the nil check comes before the lookup, not just before the call.
  for (const char* name : {"REALGetStringEncoding", "REALLockString", "REALGraphicsDC", "REALGetPropValueString",
                           "PluginObjectArrayInsertProc", "RuntimeUBound"})
    EXPECT_EQ(host.LookupCount(name), 0) << name << " asked for nil";
  // A first parameter that is no host value is handed over as it is, null included.
  HostString empty = build(nullptr, 0);
  ASSERT_NE(empty, nullptr);
  host.Values().Release(empty, "test");
}

TEST_F(Binders, FunctionFoundLaterIsKeptFromThenOn) {
  SimHost& host = Attach({.missing = {"REALBuildString"}});
  HostFunction<HostString(const void*, int32_t)> build{"REALBuildString"};
  EXPECT_EQ(build("x", 1), nullptr);
  host.SetMissing("REALBuildString", false);
  HostString s = build("x", 1);
  ASSERT_NE(s, nullptr);
  host.Values().Release(s, "test");
  host.SetMissing("REALBuildString", true);
  // Once found, a slot is never cleared or asked again.
  s = build("y", 1);
  ASSERT_NE(s, nullptr);
  host.Values().Release(s, "test");
  // The failed first call and the successful second one make 2; the third call went through the
  // filled slot although the host no longer offers the name.
  EXPECT_EQ(host.LookupCount("REALBuildString"), 2);
}

// A host function is called through a plain address and can capture nothing, so the test passes
// the wanted answer through a global.
int32_t integerAnswer;
int32_t AnswerInteger() { return integerAnswer; }
HostBoolean byteAnswer;
HostBoolean AnswerByte() { return byteAnswer; }

TEST_F(Binders, BooleanResultIsTrueForAnyNonZeroValue) {
  SimHost& host = Attach();
  // The address is handed over without its type, so the signature written in the binder must match
  // the function; nothing checks it.
  host.AddFunction("AnswerInteger", reinterpret_cast<void*>(&AnswerInteger));
  host.AddFunction("AnswerByte", reinterpret_cast<void*>(&AnswerByte));
  HostPredicate<int32_t()> integerResult{"AnswerInteger"};
  HostPredicate<HostBoolean()> byteResult{"AnswerByte"};
  // 0x100 has an empty low byte and 0x10000 an empty low half: a result narrowed to 8 or 16 bits
  // before the test would turn them into false.
  for (int32_t value : {0, 1, 2, -1, 0x100, 0x10000}) {
    integerAnswer = value;
    EXPECT_EQ(integerResult(), value != 0) << value;
  }
  for (HostBoolean value : {0, 1, 2, 0x80, 0xFF}) {
    byteAnswer = value;
    // Printed as an int, because a byte-sized value could otherwise appear as a character in the
    // message.
    EXPECT_EQ(byteResult(), value != 0) << int(value);
  }
}

// The older names are 32-bit only: a 64-bit plug-in never asks for them (they would write four
// bytes into an eight-byte Integer).
constexpr bool kOn32Bit = sizeof(HostInteger) == 4;

TEST_F(Binders, IntegerPropertiesFallBackToTheOlderNamesOn32BitOnly) {
  SimHost& host = Attach({.missing = {"REALGetPropValueInteger", "REALSetPropValueInteger"}});
  HostObject window = host.Values().NewObject("Window");
  host.Values().LiveObject(window, "test")->integers["Left"] = 7;

  HostInteger left = 0;
  // On 32-bit the current name is missing, the older one is asked and 7 arrives; on 64-bit the
  // call fails and left keeps its 0.
  EXPECT_EQ(REALGetPropValueInteger(window, "Left", &left), kOn32Bit);
  EXPECT_EQ(left, kOn32Bit ? 7 : 0);
  EXPECT_EQ(REALSetPropValueInteger(window, "Left", 9), kOn32Bit);
  EXPECT_EQ(REALGetPropValueInteger(window, "Left", &left), kOn32Bit);
  EXPECT_EQ(left, kOn32Bit ? 9 : 0);
  // On 64-bit the object still holds 7, which shows that the refused set never reached it.
  EXPECT_EQ(host.Values().LiveObject(window, "test")->integers["Left"], kOn32Bit ? 9 : 7);
  HostInteger unknown = 42;
  EXPECT_FALSE(REALGetPropValueInteger(window, "Nope", &unknown));
  EXPECT_EQ(unknown, 42);

  // The getter ran three times, for Left twice and for Nope, yet the older name was looked up
  // once: the fallback is kept like any found function.
  EXPECT_EQ(host.LookupCount("REALGetPropValueInt"), kOn32Bit ? 1 : 0);
  EXPECT_EQ(host.LookupCount("REALSetPropValueInt"), kOn32Bit ? 1 : 0);
  host.Values().Release(window, "test");
}

// The insertion binder's slot lives for the process: one test sees it all.
TEST_F(Binders, ObjectArrayInsertionUsesTheArraysOwnRoutine) {
  SimHost& host =
      Attach({.missing = {"PluginObjectArrayInsertProc", "RuntimeArrayDirectGetInsertProc"}});
  // An upper bound of -1 means no items, so the three items counted at the end all come from
  // PutFirst.
  HostArray array = RuntimeArrayCreateSingleDimBoundedArray(4, -1);
  ASSERT_NE(array, nullptr);
  HostObject a = host.Values().NewObject("A");
  HostObject b = host.Values().NewObject("B");
  {
    ObjectArrayFill fill(array);
    EXPECT_FALSE(fill.CanInsert()) << "no insertion entry";
    fill.PutFirst(a);
    EXPECT_EQ(host.Values().RefCount(a), 1) << "nothing happens";
  }
  // CanInsert and PutFirst together cost one lookup, so a fill settles its routine once and does
  // not ask again for each item.
  EXPECT_EQ(host.LookupCount("PluginObjectArrayInsertProc"), 1);
  EXPECT_EQ(host.LookupCount("RuntimeArrayDirectGetInsertProc"), kOn32Bit ? 1 : 0);

  // The 32-bit fallback where there is one, the current name on x86-64.
  host.SetMissing("RuntimeArrayDirectGetInsertProc", false);
  if (!kOn32Bit) {
    EXPECT_FALSE(ObjectArrayFill(array).CanInsert()) << "the 32-bit routine is not for a 64-bit plug-in";
    host.SetMissing("PluginObjectArrayInsertProc", false);
  }
  ObjectArrayFill fill(array);
  ASSERT_TRUE(fill.CanInsert());
  // Each item goes in at the front, so a list is put in from its end: nil, b, a is read back as a,
  // b, nil. A nil item takes a place like any other.
  fill.PutFirst(nullptr);
  fill.PutFirst(b);
  fill.PutFirst(a);
  EXPECT_TRUE(fill.Whole());
  auto* live = host.Values().LiveArray(array, "test");
  ASSERT_EQ(live->items.size(), 3u);
  EXPECT_EQ(live->items[0], a);
  EXPECT_EQ(live->items[1], b);
  EXPECT_EQ(live->items[2], nullptr);
  EXPECT_EQ(host.Values().RefCount(a), 2) << "the array holds its own reference";
  // One lookup per fill while the name is missing: two fills ran on 32-bit, and three on 64-bit,
  // where the third found it.
  EXPECT_EQ(host.LookupCount("PluginObjectArrayInsertProc"), kOn32Bit ? 2 : 3);
  EXPECT_EQ(host.LookupCount("RuntimeArrayDirectGetInsertProc"), kOn32Bit ? 2 : 0)
      << "the fallback, once found, is kept";
  EXPECT_EQ(host.LookupCount("RuntimeUBound"), 1) << "one question per list";

  // The array still holds a and b after these two releases, so the count of 0 below can only come
  // from the array's own release.
  host.Values().Release(a, "test");
  host.Values().Release(b, "test");
  host.Values().Release(array, "test");
  EXPECT_EQ(host.Values().RefCount(a), 0) << "the dead array released its items";
}

// The LenB method has a slot of its own that lives for the process: one test sees it all.
TEST_F(Binders, RawBytesOfAStringCacheLenBOnceFound) {
  SimHost& host = Attach({.missing = {"REALLoadGlobalMethod"}});
  EXPECT_EQ(StringGetCString(nullptr, nullptr), nullptr);
  EXPECT_EQ(host.LookupCount("StringGetCString"), 0) << "nil looks nothing up";

  // The length is given explicitly because of the zero byte inside: anything that stopped at it
  // would see one byte instead of three.
  HostString s = host.Values().NewString(std::string("a\0b", 3), host_encoding::kUTF8);
  // No length can be -5, so an unwanted write to count would show.
  HostInteger count = -5;
  const char* bytes = StringGetCString(s, &count);
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(std::string(bytes, 3), std::string("a\0b", 3));
  EXPECT_EQ(count, -5) << "without LenB the count is left alone";
  StringGetCString(s, &count);
  EXPECT_EQ(host.LookupCount("REALLoadGlobalMethod"), 2) << "asked again while missing";

  host.SetMissing("REALLoadGlobalMethod", false);
  EXPECT_NE(StringGetCString(s, &count), nullptr);
  EXPECT_EQ(count, 3);
  // The count pointer is optional: with null the caller gets just the bytes.
  EXPECT_NE(StringGetCString(s, nullptr), nullptr);
  // Reset so that the 3 below has to be written by this call and cannot be left over from the
  // earlier one.
  count = 0;
  StringGetCString(s, &count);
  EXPECT_EQ(count, 3);
  // This counts calls, not lookups: the method is loaded from the host once, although two calls
  // asked for a length after it became available.
  EXPECT_EQ(host.CallCount("REALLoadGlobalMethod"), 1) << "LenB is cached once found";
  EXPECT_EQ(host.LookupCount("StringGetCString"), 1);

  host.Values().Release(s, "test");
}

}  // namespace
