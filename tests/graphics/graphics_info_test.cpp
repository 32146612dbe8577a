// The capability snapshot of a device context, with the plug-in's code linked into the test
// program.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <string_view>

#include "graphics/graphics_dc.h"
#include "graphics/graphics_info.h"
#include "support/pdf_files.h"
#include "support/program_host.h"
#include "support/sdk_capabilities.h"

namespace {

using GraphicsInfo = ProgramHostTest;

TEST(Capabilities, AreReadWithTheSdkIndexOfEachProperty) {
  // The loop indexes both tables with one counter, so a shorter SDK table would be read past its
  // end if this did not stop the test.
  ASSERT_EQ(std::size(kSdkCapabilities), kDeviceCapabilityCount);
  for (size_t i = 0; i < kDeviceCapabilityCount; ++i) {
    EXPECT_STREQ(kDeviceCapabilities[i].property, kSdkCapabilities[i].first) << i;
    EXPECT_EQ(kDeviceCapabilities[i].index, kSdkCapabilities[i].second) << kSdkCapabilities[i].first;
  }
}

TEST_F(GraphicsInfo, SnapshotOfAPrinterGraphicsIsThePrintersPage) {
  std::string title = UniqueDocumentTitle("zrq-linked-caps");
  HostObject graphics = Graphics().NewPrinterGraphics(L"PDF", nullptr, std::wstring(title.begin(), title.end()));
  ASSERT_NE(graphics, nullptr);
  GraphicsInfoData info{};
  {
    // The inner scope gives the DC back before the Graphics is released; the snapshot in info
    // outlives both.
    XojoGraphicsDC borrowed(graphics);
    FillGraphicsInfo(info, borrowed.DC());
  }
  Release(graphics);
  // A second DC on the same printer supplies the expected values, so none of the driver's numbers
  // are written into the test.
  HDC direct = CreateDCW(nullptr, L"PDF", nullptr, nullptr);
  ASSERT_NE(direct, nullptr);
  // Finds a field through the table's pointer to member. An unknown name gives -12345, which fails
  // the comparisons below, where a 0 might pass for a real value.
  auto value = [&](const char* name) {
    for (size_t i = 0; i < kDeviceCapabilityCount; ++i)
      if (std::string_view(kDeviceCapabilities[i].property) == name) return info.*kDeviceCapabilities[i].field;
    return HostInteger{-12345};
  };
  EXPECT_EQ(value("Technology"), DT_RASPRINTER);
  EXPECT_EQ(value("PhysicalWidth"), GetDeviceCaps(direct, PHYSICALWIDTH));
  EXPECT_EQ(value("PhysicalHeight"), GetDeviceCaps(direct, PHYSICALHEIGHT));
  EXPECT_EQ(value("LogPixelsX"), GetDeviceCaps(direct, LOGPIXELSX));
  // A portrait page tells the two desktop resolutions apart.
  EXPECT_EQ(value("DesktopResolutionX"), GetDeviceCaps(direct, HORZRES));
  EXPECT_EQ(value("DesktopResolutionY"), GetDeviceCaps(direct, VERTRES));
  // Proves the page is portrait. On a square page the two equalities above would hold even with
  // the properties swapped.
  EXPECT_LT(value("DesktopResolutionX"), value("DesktopResolutionY"));
  DeleteDC(direct);
}

}  // namespace
