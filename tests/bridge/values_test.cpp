// Host arrays, Variants and MemoryBlocks made and read by the plug-in.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "bridge/values.h"
#include "support/bridge_test.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

class Values : public BridgeTest {};

TEST_F(Values, ObjectArraysKeepTheOrderOfTheirObjects) {
  HostArray array = NewObjectArray();
  ASSERT_NE(array, nullptr);
  EXPECT_THAT(Host().Values().LiveArray(array, "test")->items, IsEmpty());
  HostObject items[3];
  for (HostObject& item : items) item = Host().Values().NewObject("WindowsPrinterInfoZRQ");
  ObjectArrayFill fill(array);
  ASSERT_TRUE(fill.CanInsert());
  for (int i = 2; i >= 0; --i) {
    fill.PutFirst(items[i]);
    Drop(items[i]);  // as a listing does: the array keeps its own reference
  }
  EXPECT_TRUE(fill.Whole());
  EXPECT_THAT(Host().Values().LiveArray(array, "test")->items, ElementsAre(items[0], items[1], items[2]));
  Drop(array);
  ObjectArrayFill none(nullptr);
  EXPECT_FALSE(none.CanInsert());
  none.PutFirst(nullptr);
  EXPECT_FALSE(none.Whole()) << "no array holds nothing";
}

// The host's insertion routine says nothing: an insertion it refused shows only in the upper
// bound asked for at the end, wherever in the list it came, and the later ones still go in.
TEST_F(Values, AnInsertionTheHostRefusedShowsInTheUpperBound) {
  for (int refused = 1; refused <= 3; ++refused) {
    SCOPED_TRACE(refused);
    HostArray array = NewObjectArray();
    HostObject item = Host().Values().NewObject("WindowsPaperZRQ");
    ObjectArrayFill fill(array);
    Host().Failures().Start(FailurePlan{FailureKind::Host, refused, false, "PluginObjectArrayInsertProc"});
    for (int i = 0; i < 3; ++i) fill.PutFirst(item);
    EXPECT_EQ(Host().Failures().Injected(), 1);
    Host().Failures().Start();
    EXPECT_FALSE(fill.Whole());
    EXPECT_EQ(Host().Values().LiveArray(array, "test")->items.size(), 2u);
    Drop(item);
    Drop(array);
  }
}

// All or none: an object that cannot be made leaves the array empty, an insertion refused
// leaves no array; either way the outcome says memory.
TEST_F(Values, WholeObjectArrayIsAllOrNone) {
  struct Case {
    const char* what;
    size_t unmade;    // the index whose object cannot be made; 3: none
    int refused;      // the insertion that fails; 0: none
    bool array;       // an array comes back
    size_t items;
    ListOutcome outcome;
  };
  const Case cases[] = {
      {"whole", 3, 0, true, 3, ListOutcome::Whole},
      {"first object unmade", 0, 0, true, 0, ListOutcome::OutOfMemory},
      {"last object unmade", 2, 0, true, 0, ListOutcome::OutOfMemory},
      {"first insertion refused", 3, 1, false, 0, ListOutcome::OutOfMemory},
      {"last insertion refused", 3, 3, false, 0, ListOutcome::OutOfMemory},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.refused) Host().Failures().Start(FailurePlan{FailureKind::Host, c.refused, false, "PluginObjectArrayInsertProc"});
    ListOutcome outcome = ListOutcome::HostLacksFunction;
    HostArray array = WholeObjectArray(3, [&](size_t i) {
      return i == c.unmade ? nullptr : Host().Values().NewObject("WindowsPaperZRQ");
    }, outcome);
    Host().Failures().Start();
    EXPECT_EQ(outcome, c.outcome);
    ASSERT_EQ(array != nullptr, c.array);
    if (array) {
      EXPECT_EQ(Host().Values().LiveArray(array, "test")->items.size(), c.items);
      Drop(array);
    }
  }
}

// The plug-in's VariantToString slot lives for the process: one test sees it all.
TEST_F(Values, VariantTextFromTheHostOrFromStringValue) {
  Attach({.missing = {"VariantToString"}});
  EXPECT_EQ(VariantToString(nullptr), nullptr);
  HostObject variant = Host().Builtins().NewVariant("PDF");
  for (int i = 0; i < 2; ++i) {
    HostString text = VariantToString(variant);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(Bytes(text), "PDF");
    Drop(text);
  }
  EXPECT_EQ(Host().LookupCount("VariantToString"), 2) << "asked again while the host lacks it";
  EXPECT_EQ(Host().LookupCount("REALGetPropValueString"), 1);

  HostObject noText = Host().Values().NewObject("Picture");
  EXPECT_EQ(VariantToString(noText), nullptr) << "a failed StringValue read";
  Drop(noText);

  Host().SetMissing("VariantToString", false);
  HostString text = VariantToString(variant);
  EXPECT_EQ(Bytes(text), "PDF");
  Drop(text);
  text = VariantToString(variant);
  Drop(text);
  EXPECT_EQ(Host().LookupCount("VariantToString"), 4);
  Drop(variant);
}

TEST_F(Values, NewMemoryBlockSizes) {
  for (int64_t size : {int64_t{-1}, int64_t{0x7FFFFFFF}, int64_t{0x80000000}, INT64_MAX})
    EXPECT_EQ(NewMemoryBlock(size), nullptr) << size;
  HostObject empty = NewMemoryBlock(0);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(Host().Values().LiveObject(empty, "test")->dataSize, 0u);
  Drop(empty);
}

TEST_F(Values, REALBuildMemoryblockCopiesTheBytes) {
  std::vector<unsigned char> bytes(156);
  std::iota(bytes.begin(), bytes.end(), 100);
  HostObject block = MemoryBlockFromBytes(bytes.data(), 156);
  ASSERT_NE(block, nullptr);
  auto* live = Host().Values().LiveObject(block, "test");
  EXPECT_EQ(live->cls->name, "MemoryBlock");
  ASSERT_EQ(live->dataSize, 156u);
  EXPECT_EQ(std::vector<unsigned char>(live->Data(), live->Data() + 156), bytes);
  Drop(block);

  EXPECT_EQ(MemoryBlockFromBytes(bytes.data(), 0), nullptr);
  EXPECT_EQ(MemoryBlockFromBytes(bytes.data(), -5), nullptr);
  EXPECT_EQ(MemoryBlockFromBytes(nullptr, 156), nullptr);
  EXPECT_THAT(Host().Exceptions().Take(), IsEmpty()) << "no bytes or no size: nothing raised";
  EXPECT_THAT(Host().DebugLines(), IsEmpty());
}

TEST_F(Values, AMemoryBlockTheHostCannotMakeRaisesOutOfMemory) {
  // Two gigabytes do not fit into a 32-bit process: the host's allocation really fails. A
  // 64-bit process has room for them, so there the size is one that the host's 32-bit size
  // parameter cannot take, which is refused before the host is asked.
  const int64_t size = sizeof(void*) == 8 ? 0x7FFFFFFF : 0x7FFFFFF0;
  const unsigned char bytes[1] = {0};  // never read: there is no block to copy into
  EXPECT_EQ(CallPluginCode([&] { return MemoryBlockFromBytes(bytes, size); }), nullptr);
  auto raised = Host().Exceptions().Take();
  ASSERT_EQ(raised.size(), 1u);
  EXPECT_EQ(raised[0].className, "OutOfMemoryException");
  EXPECT_EQ(raised[0].message, "Failed to allocate a memoryblock with " + std::to_string(size) + " bytes in size.");
  EXPECT_THAT(Lines(), ElementsAre("Error: Failed to allocate memoryblock " + std::to_string(size)));
}

TEST_F(Values, AMemoryBlockWithoutBytesIsDroppedAndRaisesOutOfMemory) {
  Attach({.memoryBlockPointers = false});
  const unsigned char bytes[156] = {1, 2, 3};
  EXPECT_EQ(CallPluginCode([&] { return MemoryBlockFromBytes(bytes, 156); }), nullptr);
  auto raised = Host().Exceptions().Take();
  ASSERT_EQ(raised.size(), 1u);
  EXPECT_EQ(raised[0].className, "OutOfMemoryException");
  EXPECT_EQ(raised[0].message, "Failed to allocate a memoryblock with 156 bytes in size.");
  EXPECT_THAT(Lines(), ElementsAre("Error: Failed to allocate memoryblock 156"));
  // The fixture fails the test when the block that was made is not dropped.
}

}  // namespace
