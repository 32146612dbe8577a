// Paths of folder items and strings, and wide copies of strings, as zero-terminated UTF-16.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "bridge/path.h"
#include "runtime/blocks.h"
#include "support/bridge_test.h"

using ::testing::ElementsAre;

namespace {

class Paths : public BridgeTest {};

TEST_F(Paths, OfAFolderItem) {
  HostObject item = Host().Builtins().NewFolderItem("C:\\users\\Z\xC3\xBC" "rich\\\xF0\x9F\x98\x80.prn");
  {
    Path path(item);
    // One reference is the test's, the other the holder's.
    EXPECT_EQ(Host().Values().RefCount(item), 2);
    const wchar_t* wide = path.UnixFilePathUTF16();
    ASSERT_NE(wide, nullptr);
    // The separators stay backslashes, and U+1F600 becomes the surrogate pair D83D DE00.
    EXPECT_STREQ(wide, L"C:\\users\\Z\u00FCrich\\\xD83D\xDE00.prn");
    EXPECT_EQ(path.UnixFilePathUTF16(), wide) << "made once, then kept";
    // One pair of lines for two requests: the second neither asks the item nor converts again.
    EXPECT_THAT(Lines(), ElementsAre("UnixFilePathUTF16 file...", "Try UTF8 to UTF16 conversion..."));
  }
  Drop(item);
}

TEST_F(Paths, GivesBackTheFolderItemBeforeItsPathBlock) {
  HostObject item = Host().Builtins().NewFolderItem("C:\\out.prn");
  size_t blocksWhenTheItemDied = 0;
  // The callback runs at the moment the item dies and notes how many native blocks are still
  // allocated. A 1 means that the path block outlived the item.
  Host().Values().LiveObject(item, "test")->onDeath = [&] { blocksWhenTheItemDied = Host().LiveBlocks(); };
  size_t blocksWithThePath = 0;
  {
    Path path(item);
    // From here on the item lives only through the holder, so it dies inside the holder's
    // destructor.
    Drop(item);  // the holder keeps the last reference
    ASSERT_NE(path.UnixFilePathUTF16(), nullptr);
    blocksWithThePath = Host().LiveBlocks();
  }
  EXPECT_EQ(blocksWithThePath, 1u);
  EXPECT_EQ(blocksWhenTheItemDied, 1u) << "the path block is freed after the item is dropped";
  EXPECT_EQ(Host().LiveBlocks(), 0u);
}

TEST_F(Paths, OfAStringAndOfNothing) {
  HostString name = Text("out.txt");
  {
    Path path(name);
    EXPECT_STREQ(path.UnixFilePathUTF16(), L"out.txt");
  }
  Drop(name);
  // Removes the lines of the string's path, so that the last check sees only those of the null
  // path.
  Host().ClearDebugLines();
  // The cast chooses the constructor for folder items.
  Path none(static_cast<HostObject>(nullptr));
  EXPECT_EQ(none.UnixFilePathUTF16(), nullptr);
  EXPECT_EQ(none.UnixFilePathUTF16(), nullptr);
  EXPECT_THAT(Lines(), ElementsAre("UnixFilePathUTF16 path...", "UnixFilePathUTF16 path..."))
      << "a null path is not kept: the next request tries again";
}

TEST_F(Paths, WideCopies) {
  EXPECT_EQ(WideCopyOfString(nullptr), nullptr);
  EXPECT_EQ(WidePathOfFolderItem(nullptr), nullptr);
  HostString empty = Text("");
  wchar_t* copy = WideCopyOfString(empty);
  ASSERT_NE(copy, nullptr) << "a string without characters gives the terminator alone";
  EXPECT_EQ(copy[0], 0);
  // The copy belongs to the caller, who gives it back with FreeBlock; it does not depend on the
  // string's lifetime.
  FreeBlock(copy);
  Drop(empty);

  HostString latin = Text("caf\xE9", HostEncodingWindowsLatin1);
  copy = WideCopyOfString(latin);
  EXPECT_STREQ(copy, L"caf\u00E9");
  FreeBlock(copy);
  // The string goes after its copy here, but either order would do, since the copy is a block of
  // its own.
  Drop(latin);

  HostObject item = Host().Builtins().NewFolderItem("D:\\spool\\job.raw");
  copy = WidePathOfFolderItem(item);
  EXPECT_STREQ(copy, L"D:\\spool\\job.raw");
  FreeBlock(copy);
  Drop(item);
}

}  // namespace
