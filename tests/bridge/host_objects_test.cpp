// Dates, paths of folder items and strings, window handles and class tests.
#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "bridge/host_objects.h"
#include "bridge/path.h"
#include "runtime/blocks.h"
#include "support/bridge_test.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Optional;
using ::testing::StartsWith;

namespace {

class HostObjects : public BridgeTest {};

using FieldSets = std::vector<std::pair<std::string, HostInteger>>;

struct DateCase {
  DateConstructors constructors;
  std::optional<double> gmtOffset;  // of the constructor called; none: the six-field one
  bool constructed;
  FieldSets sets;  // REALSetPropValueInteger calls, in order
  std::vector<std::string> lineStarts;
};

TEST_F(HostObjects, NewDateOnEachConstructorRoute) {
  const DateCase cases[] = {
      {DateConstructors::WithGMTOffset, -10000.0, true, {}, {"NewDate 2024, 2, 29, 13, 5, 9", "f1 "}},
      {DateConstructors::SixFields, std::nullopt, true, {}, {"NewDate 2024, 2, 29, 13, 5, 9", "f1 ", "f2 "}},
      {DateConstructors::None, std::nullopt, false,
       {{"Day", 3}, {"Year", 2024}, {"Month", 2}, {"Day", 29}, {"Hour", 13}, {"Minute", 5}, {"Second", 9}},
       {"NewDate 2024, 2, 29, 13, 5, 9", "f1 ", "f2 ", "Date Constructor 3 missing!?"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.constructors));
    Attach({.dateConstructors = c.constructors});
    HostObject date = NewDate(2024, 2, 29, 13, 5, 9);
    ASSERT_NE(date, nullptr);
    auto* live = Host().Values().LiveObject(date, "test");
    EXPECT_EQ(live->cls->name, "Date");
    const auto& constructions = Host().Builtins().DateConstructions();
    if (c.constructed) {
      ASSERT_EQ(constructions.size(), 1u);
      EXPECT_THAT(constructions[0].fields, ElementsAre(2024, 2, 29, 13, 5, 9));
      EXPECT_EQ(constructions[0].gmtOffset, c.gmtOffset);
    } else {
      EXPECT_THAT(constructions, IsEmpty());
    }
    EXPECT_EQ(live->integerSets, c.sets);
    for (const auto& [field, value] :
         FieldSets{{"Year", 2024}, {"Month", 2}, {"Day", 29}, {"Hour", 13}, {"Minute", 5}, {"Second", 9}})
      EXPECT_EQ(live->integers[field], value) << field;
    auto lines = Lines();
    ASSERT_EQ(lines.size(), c.lineStarts.size());
    for (size_t i = 0; i < lines.size(); ++i) EXPECT_THAT(lines[i], StartsWith(c.lineStarts[i]));
    Drop(date);
  }
}

TEST_F(HostObjects, PathOfAFolderItem) {
  HostObject item = Host().Builtins().NewFolderItem("C:\\users\\Z\xC3\xBC" "rich\\\xF0\x9F\x98\x80.prn");
  {
    Path path(item);
    EXPECT_EQ(Host().Values().RefCount(item), 2);
    const wchar_t* wide = path.UnixFilePathUTF16();
    ASSERT_NE(wide, nullptr);
    EXPECT_STREQ(wide, L"C:\\users\\Z\u00FCrich\\\xD83D\xDE00.prn");
    EXPECT_EQ(path.UnixFilePathUTF16(), wide) << "made once, then kept";
    EXPECT_THAT(Lines(), ElementsAre("UnixFilePathUTF16 file...", "Try UTF8 to UTF16 conversion..."));
  }
  Drop(item);
}

TEST_F(HostObjects, PathGivesBackTheFolderItemBeforeItsPathBlock) {
  HostObject item = Host().Builtins().NewFolderItem("C:\\out.prn");
  size_t blocksWhenTheItemDied = 0;
  Host().Values().LiveObject(item, "test")->onDeath = [&] { blocksWhenTheItemDied = Host().LiveBlocks(); };
  size_t blocksWithThePath = 0;
  {
    Path path(item);
    Drop(item);  // the holder keeps the last reference
    ASSERT_NE(path.UnixFilePathUTF16(), nullptr);
    blocksWithThePath = Host().LiveBlocks();
  }
  EXPECT_EQ(blocksWithThePath, 1u);
  EXPECT_EQ(blocksWhenTheItemDied, 1u) << "the path block is freed after the item is dropped";
  EXPECT_EQ(Host().LiveBlocks(), 0u);
}

TEST_F(HostObjects, PathOfAStringAndOfNothing) {
  HostString name = Text("out.txt");
  {
    Path path(name);
    EXPECT_STREQ(path.UnixFilePathUTF16(), L"out.txt");
  }
  Drop(name);
  Host().ClearDebugLines();
  Path none(static_cast<HostObject>(nullptr));
  EXPECT_EQ(none.UnixFilePathUTF16(), nullptr);
  EXPECT_EQ(none.UnixFilePathUTF16(), nullptr);
  EXPECT_THAT(Lines(), ElementsAre("UnixFilePathUTF16 path...", "UnixFilePathUTF16 path..."))
      << "a null path is not kept: the next request tries again";
}

TEST_F(HostObjects, WideCopies) {
  EXPECT_EQ(WideCopyOfString(nullptr), nullptr);
  EXPECT_EQ(WidePathOfFolderItem(nullptr), nullptr);
  HostString empty = Text("");
  wchar_t* copy = WideCopyOfString(empty);
  ASSERT_NE(copy, nullptr) << "a string without characters gives the terminator alone";
  EXPECT_EQ(copy[0], 0);
  FreeBlock(copy);
  Drop(empty);

  HostString latin = Text("caf\xE9", HostEncodingWindowsLatin1);
  copy = WideCopyOfString(latin);
  EXPECT_STREQ(copy, L"caf\u00E9");
  FreeBlock(copy);
  Drop(latin);

  HostObject item = Host().Builtins().NewFolderItem("D:\\spool\\job.raw");
  copy = WidePathOfFolderItem(item);
  EXPECT_STREQ(copy, L"D:\\spool\\job.raw");
  FreeBlock(copy);
  Drop(item);
}

TEST_F(HostObjects, HandlesOfRealWindowsAndControls) {
  for (const char* className : {"Window", "DesktopWindow", "Control", "DesktopControl"}) {
    SCOPED_TRACE(className);
    HostObject object = Host().Builtins().NewWindowObject(className);
    const bool control = std::string(className).find("Control") != std::string::npos;
    auto hwnd = static_cast<HWND>(control ? HandleOfControl(object) : HandleOfWindow(object));
    ASSERT_NE(hwnd, nullptr);
    EXPECT_TRUE(IsWindow(hwnd));
    EXPECT_EQ(GetParent(hwnd) != nullptr, control);
    EXPECT_EQ(HandleOfWindow(object), HandleOfControl(object));
    Drop(object);
  }
  HostObject picture = Host().Values().NewObject("Picture");
  EXPECT_EQ(HandleOfWindow(picture), nullptr) << "no Handle property to read";
  EXPECT_EQ(HandleOfControl(picture), nullptr);
  Drop(picture);
}

struct IsACase {
  const char* objectClass;
  const char* className;
  bool expected;
};

TEST_F(HostObjects, ObjectIsA) {
  const IsACase cases[] = {
      {"Window", "Window", true},
      {"DesktopWindow", "Window", false},
      {"DesktopWindow", "DesktopWindow", true},
      {"OutOfBoundsException", "RuntimeException", true},
      {"RuntimeException", "OutOfBoundsException", false},
      {"Window", "NoSuchClass", false},
  };
  for (const auto& c : cases) {
    HostObject object = Host().Values().NewObject(c.objectClass);
    EXPECT_EQ(ObjectIsA(object, c.className), c.expected) << c.objectClass << " is a " << c.className;
    Drop(object);
  }
  EXPECT_FALSE(ObjectIsA(nullptr, "Window"));
}

}  // namespace
