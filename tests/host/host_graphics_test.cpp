// The simulated host's Graphics: real device contexts behind them, lent strictly.
// The test plays the plug-in here, through the host's resolver.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <windows.h>

#include "support/host_test.h"
#include "support/pdf_files.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

// The caller names the function's type and nothing verifies it. A function the host does not offer
// comes back as null.
template <typename F>
F Lookup(const char* name) {
  return reinterpret_cast<F>(SimHost::Resolve(name));
}

// The pointers are resolved when an object of this type is made, so the host has to exist first. A
// test that replaces its host must do so before it makes one.
struct HostGraphicsFunctions {
  HDC (*dc)(HostObject) = Lookup<HDC (*)(HostObject)>("REALGraphicsDC");
  void (*release)(HostObject) = Lookup<void (*)(HostObject)>("REALGraphicsReleaseDC");
  HostObject (*pictureGraphics)(HostObject) = Lookup<HostObject (*)(HostObject)>("pluginPictureGraphicsGetter");
};

class HostGraphicsTest : public HostTest {
 protected:
  // Each test starts with a default host; a test that needs other options calls NewHost again with
  // them.
  void SetUp() override { NewHost(); }
  HostGraphics& Graphics() { return Host().Graphics(); }
  void Release(HostObject object) { Host().Values().Release(object, "test"); }
};

TEST_F(HostGraphicsTest, PictureLendsTheMemoryDCOfItsBitmap) {
  HostGraphicsFunctions host;
  HostObject picture = Graphics().NewPicture(200, 100);
  HostObject graphics = host.pictureGraphics(picture);
  ASSERT_NE(graphics, nullptr);
  EXPECT_EQ(Host().Values().RefCount(graphics), 2);  // the picture's and the caller's

  HDC dc = host.dc(graphics);
  EXPECT_EQ(GetObjectType(dc), static_cast<DWORD>(OBJ_MEMDC));
  DIBSECTION dib{};
  // GetObject fills a whole DIBSECTION only for a bitmap that is a DIB section. For a
  // device-dependent bitmap it returns the smaller size of a BITMAP, so this also checks the kind
  // of bitmap.
  ASSERT_EQ(GetObjectW(GetCurrentObject(dc, OBJ_BITMAP), sizeof dib, &dib), static_cast<int>(sizeof dib));
  EXPECT_EQ(dib.dsBm.bmWidth, 200);
  EXPECT_EQ(dib.dsBm.bmHeight, 100);
  EXPECT_EQ(Graphics().Lent(graphics), 1);
  // An outstanding loan is listed for as long as it lasts. It is gone from the list once the DC is
  // given back below.
  EXPECT_THAT(Host().Problems(), ::testing::Contains(HasSubstr("DC lent 1 time(s) and not given back")));

  host.release(graphics);
  EXPECT_EQ(Graphics().Lent(graphics), 0);
  // Drops the caller's reference; the Graphics lives on until the picture's goes too.
  Release(graphics);
  Release(picture);
}

// Having no DC, or no Graphics, is an ordinary answer of null. It counts neither as a loan nor as
// a misuse.
TEST_F(HostGraphicsTest, GraphicsWithoutDCAndPictureWithoutGraphicsGiveNothing) {
  HostGraphicsFunctions host;
  HostObject graphics = Graphics().NewGraphicsWithoutDC();
  EXPECT_EQ(host.dc(graphics), nullptr);
  EXPECT_EQ(Graphics().Lent(graphics), 0);
  HostObject picture = Graphics().NewPictureWithoutGraphics();
  EXPECT_EQ(host.pictureGraphics(picture), nullptr);
  Release(graphics);
  Release(picture);
}

// Runtimes without REALGraphicsReleaseDC (2014r2.1) do not lend the DC: it stays the Graphics'
// own, taken as often as asked, and nothing is owed when the Graphics dies.
TEST_F(HostGraphicsTest, HostWithoutReleaseLendsNothing) {
  // Replaces the host that SetUp made, before the functions are looked up.
  NewHost({.missing = {"REALGraphicsReleaseDC"}});
  HostGraphicsFunctions host;
  EXPECT_EQ(host.release, nullptr);
  HostObject picture = Graphics().NewPicture(10, 10);
  HostObject graphics = host.pictureGraphics(picture);
  HDC dc = host.dc(graphics);
  EXPECT_NE(dc, nullptr);
  // The DC is taken twice and never given back, yet the loan count stays at 0, so the releases
  // below end the Graphics without a report.
  EXPECT_EQ(host.dc(graphics), dc) << "taken again";
  EXPECT_EQ(Graphics().Lent(graphics), 0);
  Release(graphics);
  Release(picture);
}

// Without the fixture: this test provokes the problems it looks for.
TEST(HostGraphicsMisuse, IsReported) {
  SimHost simHost;
  // Declared after the host, because its members are resolved through it.
  HostGraphicsFunctions host;
  HostGraphics& graphicsSide = simHost.Graphics();
  HostObject withoutDC = graphicsSide.NewGraphicsWithoutDC();
  host.release(withoutDC);
  EXPECT_EQ(host.dc(nullptr), nullptr);
  host.release(nullptr);
  EXPECT_EQ(host.pictureGraphics(nullptr), nullptr);
  // A live object of the wrong class, which is reported differently from nil.
  EXPECT_EQ(host.pictureGraphics(withoutDC), nullptr);
  simHost.Values().Release(withoutDC, "test");
  HostObject picture = graphicsSide.NewPicture(10, 10);
  HostObject graphics = host.pictureGraphics(picture);
  // The DC is lent and kept on purpose. The next release takes the count from 2 to 1, and the
  // picture's death then takes it to 0 with the loan still open.
  host.dc(graphics);
  simHost.Values().Release(graphics, "test");
  simHost.Values().Release(picture, "test");  // the Graphics dies with its DC still lent
  // The Graphics is dead by now, but the host still knows the handle and names the object in its
  // report.
  host.release(graphics);
  // The first seven entries stand in the order of the calls above. The last describes the loan
  // still open when the list is asked for. Objects are numbered as they are made: the Graphics
  // without a DC is 1, the picture 2 and its Graphics 3.
  EXPECT_THAT(simHost.Problems(),
              ElementsAre("REALGraphicsReleaseDC: graphics #1 has no DC lent", "REALGraphicsDC: nil Graphics",
                          "REALGraphicsReleaseDC: nil Graphics", "pluginPictureGraphicsGetter: nil Picture",
                          "pluginPictureGraphicsGetter: object #1 of class Graphics is not a Picture",
                          "graphics #3 died while its DC was lent (REALGraphicsReleaseDC missing or late)",
                          HasSubstr("REALGraphicsReleaseDC: object #3 of class Graphics used after its last release"),
                          "graphics #3: DC lent 1 time(s) and not given back"));
}

TEST_F(HostGraphicsTest, WindowGraphicsLendsTheWindowsClientDC) {
  HostGraphicsFunctions host;
  // STATIC is a class that Windows registers itself, so the test needs no window class or
  // procedure of its own.
  HWND window = CreateWindowExW(0, L"STATIC", L"graphics", WS_POPUP | WS_VISIBLE, 0, 0, 120, 80,
                                nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr) << "needs the virtual display";
  HostObject graphics = Graphics().NewWindowGraphics(window);
  HDC dc = host.dc(graphics);
  // Asked while the DC is lent, as a released DC no longer belongs to a window.
  EXPECT_EQ(WindowFromDC(dc), window);
  host.release(graphics);
  Release(graphics);
  // The window goes last, after the Graphics that draws on it.
  DestroyWindow(window);
}

TEST_F(HostGraphicsTest, PrinterGraphicsPrintsItsDocumentWhenTheProgramIsDone) {
  HostGraphicsFunctions host;
  std::string title = UniqueDocumentTitle("zrq-host-printer");
  HostObject graphics = Graphics().NewPrinterGraphics(L"PDF", nullptr, std::wstring(title.begin(), title.end()));
  ASSERT_NE(graphics, nullptr);
  HDC dc = host.dc(graphics);
  EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER);
  // The loan is over before the host draws with the Graphics itself.
  host.release(graphics);
  Graphics().DrawText(graphics, L"Printed by the host", 300, 300);
  // The last release finishes the document; reading the PDF earlier would find it incomplete or
  // not there.
  Release(graphics);

  PdfDocument pdf = ReadPrintedPdf(title);
  ASSERT_FALSE(pdf.path.empty()) << title;
  EXPECT_EQ(pdf.pages, 1);
  // Guards the index below.
  ASSERT_EQ(pdf.texts.size(), 1u);
  EXPECT_THAT(pdf.texts[0], HasSubstr("Printed by the host"));
}

}  // namespace
