// Borrowing a Graphics' device context, the page methods on it and the capability snapshot,
// with the plug-in's code linked into the test program.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <stdexcept>

#include "graphics/graphics_dc.h"
#include "graphics/graphics_info.h"
#include "graphics/graphics_extension.h"
#include "support/pdf_files.h"
#include "support/program_host.h"
#include "support/sdk_capabilities.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

class GraphicsDC : public ProgramHostTest {
 protected:
  // A Graphics whose DC is real: the one of a picture (the picture's reference is dropped).
  HostObject PictureGraphics() {
    // The picture holds one reference to its Graphics and the getter adds one for the caller.
    // Releasing the picture leaves the count at 1, which the reference counts in the tests below
    // start from.
    HostObject picture = Graphics().NewPicture(64, 32);
    HostObject graphics = Lookup(picture);
    Release(picture);
    return graphics;
  }
  // The getter is reached by name through the host's resolver. The cast alone states its
  // signature, so it must match the host's function exactly.
  static HostObject Lookup(HostObject picture) {
    return reinterpret_cast<HostObject (*)(HostObject)>(SimHost::Resolve("pluginPictureGraphicsGetter"))(picture);
  }
};

TEST_F(GraphicsDC, IsBorrowedUnderALockAndGivenBack) {
  HostObject graphics = PictureGraphics();
  {
    // The braces matter: the holder's destructor has to run before the counts are checked again.
    XojoGraphicsDC borrowed(graphics);
    EXPECT_EQ(borrowed.DC(), Graphics().DCOf(graphics));
    EXPECT_EQ(Graphics().Lent(graphics), 1);
    // One reference is the test's, the other is the lock the holder keeps while the DC is
    // borrowed.
    EXPECT_EQ(Values().RefCount(graphics), 2);
  }
  EXPECT_EQ(Graphics().Lent(graphics), 0);
  EXPECT_EQ(Values().RefCount(graphics), 1);
  Release(graphics);
}

// The count goes from 1 to 2 with the holder's lock, to 1 with the release in the try block, and
// to 0 when unwinding runs the destructor. The DC has to go back before that last unlock, because
// the Graphics is dead after it.
TEST_F(GraphicsDC, IsGivenBackBeforeTheLastUnlockAlsoWhenAnExceptionPasses) {
  HostObject graphics = PictureGraphics();
  try {
    XojoGraphicsDC borrowed(graphics);
    Release(graphics);  // the holder's lock is now the last: the unlock ends the Graphics
    throw std::runtime_error("passes through");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(Values().RefCount(graphics), 0);
  // A release after the unlock would be a host problem, reported by the fixture.
}

// The host reports a release of a DC that was not lent, and any nil Graphics handed to its DC
// functions. The holder therefore has to remember that it got no DC, and must not call the host at
// all for a null Graphics.
TEST_F(GraphicsDC, WithoutADCNothingIsGivenBack) {
  HostObject graphics = Graphics().NewGraphicsWithoutDC();
  {
    XojoGraphicsDC none(graphics);
    XojoGraphicsDC nil(nullptr);
    EXPECT_EQ(none.DC(), nullptr);
    EXPECT_EQ(nil.DC(), nullptr);
  }
  // The lock is undone even though there was no DC to give back; otherwise the count would stay at
  // 2.
  EXPECT_EQ(Values().RefCount(graphics), 1);
  Release(graphics);
}

TEST_F(GraphicsDC, WritesItsTraceLinesWhileTheLogIsOn) {
  HostObject graphics = PictureGraphics();
  // The flag is global, so it is switched off again below: for the quiet borrow, and for the tests
  // that run later in the same process.
  DebugEnabled = true;
  { XojoGraphicsDC borrowed(graphics); }
  { XojoGraphicsDC nil(nullptr); }
  DebugEnabled = false;
  { XojoGraphicsDC quiet(graphics); }
  char handleLine[64];
  // Formatting the expected handle with %p here spares the test from knowing how the C runtime
  // spells a pointer, null included.
  std::snprintf(handleLine, sizeof handleLine, "ZRQ Debug: DC Handle %p",
                static_cast<void*>(Graphics().DCOf(graphics)));
  char nullLine[64];
  std::snprintf(nullLine, sizeof nullLine, "ZRQ Debug: DC Handle %p", static_cast<void*>(nullptr));
  // The exact list also checks what is absent. The real borrow writes four lines, the null one
  // three, without the release line, and the borrow made with the log off writes none.
  EXPECT_THAT(Host().DebugLines(),
              ElementsAre("ZRQ Debug: XojoGraphicsDC::XojoGraphicsDC", handleLine,
                          "ZRQ Debug: XojoGraphicsDC::~XojoGraphicsDC", "ZRQ Debug: REALGraphicsReleaseDC...",
                          "ZRQ Debug: XojoGraphicsDC::XojoGraphicsDC", nullLine,
                          "ZRQ Debug: XojoGraphicsDC::~XojoGraphicsDC"));
  Release(graphics);
}

// The page methods take null, a Graphics without a DC and a DC without pages alike: each gives
// false, and the host must have no problem to report afterwards.
TEST_F(GraphicsDC, PageMethodsAreFalseWithoutADCOrWhenWindowsRefuses) {
  HostObject withoutDC = Graphics().NewGraphicsWithoutDC();
  HostObject picture = PictureGraphics();
  EXPECT_FALSE(WinStartPageZRQ(withoutDC).value);
  EXPECT_FALSE(WinEndPageZRQ(withoutDC).value);
  EXPECT_FALSE(WinStartPageZRQ(nullptr).value);
  EXPECT_FALSE(WinEndPageZRQ(nullptr).value);
  EXPECT_FALSE(WinEndPageZRQ(picture).value);  // a bitmap has no page to end: EndPage gives 0
  Release(withoutDC);
  Release(picture);
}

TEST_F(GraphicsDC, PageMethodsBreakAPrintedDocumentIntoPages) {
  std::string title = UniqueDocumentTitle("zrq-linked-pages");
  HostObject graphics = Graphics().NewPrinterGraphics(L"PDF", nullptr, std::wstring(title.begin(), title.end()));
  ASSERT_NE(graphics, nullptr);
  Graphics().DrawText(graphics, L"Alpha page", 300, 300);
  // Text was drawn before any page was started by the test, so the host had opened page one.
  // Ending it and starting another keeps the two texts on separate pages.
  EXPECT_TRUE(WinEndPageZRQ(graphics).value);
  EXPECT_TRUE(WinStartPageZRQ(graphics).value);
  Graphics().DrawText(graphics, L"Beta page", 300, 300);
  // The last release completes the print job, so the PDF can be read only after it.
  Release(graphics);

  PdfDocument pdf = ReadPrintedPdf(title);
  ASSERT_EQ(pdf.pages, 2) << pdf.path;
  EXPECT_THAT(pdf.texts[0], HasSubstr("Alpha page"));
  EXPECT_THAT(pdf.texts[0], ::testing::Not(HasSubstr("Beta")));
  EXPECT_THAT(pdf.texts[1], HasSubstr("Beta page"));
}

// The two tables must agree in order as well as in content, as entry i of one is compared with
// entry i of the other.
TEST(Capabilities, AreReadWithTheSdkIndexOfEachProperty) {
  ASSERT_EQ(std::size(kSdkCapabilities), kDeviceCapabilityCount);
  for (size_t i = 0; i < kDeviceCapabilityCount; ++i) {
    EXPECT_STREQ(kDeviceCapabilities[i].property, kSdkCapabilities[i].first) << i;
    EXPECT_EQ(kDeviceCapabilities[i].index, kSdkCapabilities[i].second) << kSdkCapabilities[i].first;
  }
}

TEST_F(GraphicsDC, SnapshotOfAPrinterGraphicsIsThePrintersPage) {
  std::string title = UniqueDocumentTitle("zrq-linked-caps");
  HostObject graphics = Graphics().NewPrinterGraphics(L"PDF", nullptr, std::wstring(title.begin(), title.end()));
  ASSERT_NE(graphics, nullptr);
  // The braces zero the structure, so a field that FillGraphicsInfo left out would read as 0 and
  // not as leftover memory.
  GraphicsInfoData info{};
  {
    // The borrow ends with this scope, while the Graphics is still alive; the release below would
    // otherwise end it with its DC lent.
    XojoGraphicsDC borrowed(graphics);
    FillGraphicsInfo(info, borrowed.DC());
  }
  Release(graphics);
  // The printer is asked directly, past the host and the plug-in, for the values the snapshot
  // should hold.
  HDC direct = CreateDCW(nullptr, L"PDF", nullptr, nullptr);
  ASSERT_NE(direct, nullptr);
  auto value = [&](const char* name) {
    for (size_t i = 0; i < kDeviceCapabilityCount; ++i)
      if (std::string_view(kDeviceCapabilities[i].property) == name) return info.*kDeviceCapabilities[i].field;
    // No property matched. The odd value makes a misspelt name fail visibly.
    return HostInteger{-12345};
  };
  EXPECT_EQ(value("Technology"), DT_RASPRINTER);
  EXPECT_EQ(value("PhysicalWidth"), GetDeviceCaps(direct, PHYSICALWIDTH));
  EXPECT_EQ(value("PhysicalHeight"), GetDeviceCaps(direct, PHYSICALHEIGHT));
  EXPECT_EQ(value("LogPixelsX"), GetDeviceCaps(direct, LOGPIXELSX));
  // A portrait page tells the two desktop resolutions apart.
  EXPECT_EQ(value("DesktopResolutionX"), GetDeviceCaps(direct, HORZRES));
  EXPECT_EQ(value("DesktopResolutionY"), GetDeviceCaps(direct, VERTRES));
  // Guards the two checks above: they tell X from Y only if the page's width and height differ.
  EXPECT_LT(value("DesktopResolutionX"), value("DesktopResolutionY"));
  DeleteDC(direct);
}

}  // namespace
