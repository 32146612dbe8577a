// Native blocks, counted by the simulated host through the program's GlobalAlloc import.
#include <gtest/gtest.h>

#include "runtime/blocks.h"
#include "support/host_test.h"

namespace {

// Each test attaches a fresh host, allocates through AllocBlock, and compares the host's count of
// live blocks.
class Blocks : public HostTest {
 protected:
  void SetUp() override { NewHost().AttachToProgram(); }
};

TEST_F(Blocks, AreZeroFilledAndCountedUntilFreed) {
  auto* block = static_cast<unsigned char*>(AllocBlock(1000));
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(Host().LiveBlocks(), 1u);
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(block[i], 0) << i;
  FreeBlock(block);
  EXPECT_EQ(Host().LiveBlocks(), 0u);
}

TEST_F(Blocks, RefuseCountsOutOfRange) {
  // Besides zero and negative sizes, 0x80000000 is refused, the first value above the signed
  // 32-bit range.
  for (int64_t size : {int64_t{0}, int64_t{-1}, int64_t{0x80000000}, INT64_MIN, INT64_MAX})
    EXPECT_EQ(AllocBlock(size), nullptr) << size;
  EXPECT_EQ(Host().LiveBlocks(), 0u);
  FreeBlock(nullptr);
}

TEST_F(Blocks, HostReportsABlockNotGivenBack) {
  void* block = AllocBlock(16);
  // The problems are read while the block is still live; it is freed only afterwards.
  auto problems = Host().Problems();
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0], "1 native block(s) not given back");
  FreeBlock(block);
}

}  // namespace
