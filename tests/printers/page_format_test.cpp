// WindowsPageFormatZRQ as a host program uses it: a new object, its area setters, its strings,
// its table and constants.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <windows.h>
#include <winspool.h>

#include <string>
#include <vector>

#include "support/page_format_test.h"

namespace {

constexpr char kClass[] = "WindowsPageFormatZRQ";

using PageFormat = PageFormatTest;

TEST_F(PageFormat, NewObjectIsEmpty) {
  // Area gives left, top, width, height, right and bottom in that order, so Each(0) covers the
  // edges as well as the sizes.
  HostObject form = Host().New(kClass);
  EXPECT_EQ(Get(form, "Mode"), 0);
  EXPECT_THAT(Area(form), ::testing::Each(0));
  EXPECT_EQ(Host().Get<HostString>(form, "Name"), nullptr);
  Host().Drop(form);
}

// Moving the left or top edge shifts the area and keeps its size; moving the right or bottom edge
// keeps the opposite edge and changes the size.
TEST_F(PageFormat, AreaSettersKeepEdgesAndSizesConsistent) {
  HostObject form = Host().New(kClass);
  Set(form, "ImageableAreaLeft", 100);
  Set(form, "ImageableAreaWidth", 500);
  EXPECT_EQ(Get(form, "ImageableAreaRight"), 600);
  Set(form, "ImageableAreaLeft", 200);
  // The width of 500 is kept, so the right edge follows the left one: 200 + 500 = 700.
  EXPECT_EQ(Get(form, "ImageableAreaRight"), 700);
  EXPECT_EQ(Get(form, "ImageableAreaWidth"), 500);
  Set(form, "ImageableAreaRight", 400);
  // Now the left edge stays at 200 and the width gives way: 400 - 200 = 200.
  EXPECT_EQ(Get(form, "ImageableAreaWidth"), 200);
  EXPECT_EQ(Get(form, "ImageableAreaLeft"), 200);

  Set(form, "ImageableAreaTop", 50);
  Set(form, "ImageableAreaHeight", 300);
  Set(form, "ImageableAreaTop", 70);
  // Top 70 had moved the bottom from 350 to 370. Setting the bottom to 100 leaves the top alone,
  // so the height becomes 100 - 70 = 30.
  Set(form, "ImageableAreaBottom", 100);
  EXPECT_THAT(Area(form), ::testing::ElementsAre(200, 70, 200, 30, 400, 100));

  // The paper size is a plain field: the area stays.
  Set(form, "SizeWidth", 210000);
  Set(form, "SizeHeight", 297000);
  EXPECT_THAT(Area(form), ::testing::ElementsAre(200, 70, 200, 30, 400, 100));
  EXPECT_EQ(Get(form, "SizeWidth"), 210000);
  Host().Drop(form);
}

TEST_F(PageFormat, StringFieldsAreReleasedWithTheObject) {
  HostObject form = Host().New(kClass);
  for (const char* name : {"Name", "Keyword", "MuiDll", "DisplayName"}) {
    HostString s = Host().Values().NewString(name, host_encoding::kUTF8);
    Host().Set<HostString>(form, name, s);
    // The test gives up its own reference here, so the form holds the last one and has to release
    // it when it goes.
    Host().Drop(s);
  }
  // The host reports a string still held once the object is gone.
  Host().Drop(form);
}

TEST_F(PageFormat, PropertiesAreRegisteredInOrderAndOnlyTheAreaHasOwnSetters) {
  const HostClassImpl* cls = Host().Classes().Find(kClass);
  ASSERT_NE(cls, nullptr);
  EXPECT_TRUE(cls->members.methods.empty());
  std::vector<std::string> names;
  for (const HostProperty& p : cls->members.properties) {
    names.push_back(p.name);
    // rfind with start 0 can match at the beginning only, which makes it a prefix test.
    const bool area = p.name.rfind("ImageableArea", 0) == 0;
    EXPECT_TRUE(IsStandardAccessor(p.getter)) << p.name;
    // An area setter has to recompute a dependent edge or size, which a plain field store would
    // not do.
    EXPECT_EQ(IsStandardAccessor(p.setter), !area) << p.name;
    EXPECT_NE(p.setter, nullptr) << p.name;
  }
  // ElementsAre compares positions too, so a property registered in another place fails even if
  // the set of names is the same.
  EXPECT_THAT(names, ::testing::ElementsAre("Name", "Mode", "Flags", "SizeWidth", "SizeHeight", "ImageableAreaLeft",
                                            "ImageableAreaTop", "ImageableAreaWidth", "ImageableAreaHeight",
                                            "ImageableAreaRight", "ImageableAreaBottom", "Keyword", "MuiDll",
                                            "DisplayName", "ResourceId", "StringType", "LangId"));
}

TEST_F(PageFormat, ConstantsHaveTheSpoolersValues) {
  const std::pair<const char*, DWORD> expected[] = {
      {"FORM_USER", FORM_USER},     {"FORM_BUILTIN", FORM_BUILTIN},   {"FORM_PRINTER", FORM_PRINTER},
      // The Windows SDK's values; MinGW's headers lack these names.
      {"STRING_NONE", 1},           {"STRING_MUIDLL", 2},             {"STRING_LANGPAIR", 4},
  };
  for (const auto& [name, value] : expected) EXPECT_EQ(Host().Constant(kClass, name), std::to_string(value)) << name;
}

}  // namespace
