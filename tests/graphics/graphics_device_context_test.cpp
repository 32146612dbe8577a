// WindowsGraphicsDeviceContextZRQ, WindowsGraphicsInfoZRQ and the Graphics extension methods of
// the built plug-in, called as a host program calls them, on real device contexts: printer
// documents on the PDF queue, pictures' bitmaps, windows on the virtual display, the screen.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "support/host_test.h"
#include "support/pdf_files.h"
#include "support/sdk_capabilities.h"
#include "support/members.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

namespace {

constexpr char kDC[] = "WindowsGraphicsDeviceContextZRQ";
constexpr char kInfo[] = "WindowsGraphicsInfoZRQ";
// A nil that already has the type HostObject, so a call that deduces its argument types does not
// see nullptr_t.
constexpr HostObject kNil = nullptr;

// Widens char by char without decoding, which is right for ASCII such as the page texts here. A
// byte above 127 would not become the character it stands for.
std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

HostInteger AsInteger(const void* handle) { return reinterpret_cast<HostInteger>(handle); }

class GraphicsClasses : public HostTest {
 protected:
  void SetUp() override { LoadPlugin(); }

  HostGraphics& Graphics() { return Host().Graphics(); }
  // The Picture's Graphics with one reference of the caller's, as the host's getter gives it.
  static HostObject GraphicsOf(HostObject picture) {
    // The getter is fetched by name and cast, so this signature has to match the host's entry
    // point. The caller must drop the reference it gets, or the counts checked in the tests come
    // out one too high.
    return reinterpret_cast<HostObject (*)(HostObject)>(SimHost::Resolve("pluginPictureGraphicsGetter"))(picture);
  }
  HWND WindowHandle(HostObject window) {
    // A window object without a real window gives null here, which the tests catch with an ASSERT
    // before they compare device contexts.
    return reinterpret_cast<HWND>(static_cast<uintptr_t>(Host().Values().LiveObject(window, "test")->integers["Handle"]));
  }
  HostInteger Get(HostObject object, const char* property) { return Host().Get<HostInteger>(object, property); }
  HDC HandleOf(HostObject dcObject) {
    // The integer passes through uintptr_t so that it has the width of a pointer before it is cast
    // to a handle.
    return reinterpret_cast<HDC>(static_cast<uintptr_t>(Get(dcObject, "Handle")));
  }
  // The host gives a constant as text, so it is parsed as a decimal number. std::stoi throws if
  // the text does not start with one.
  int32_t Constant(const char* name) { return std::stoi(Host().Constant(kInfo, name)); }
  // Every capability of the snapshot against GetDeviceCaps of the same device.
  void ExpectSnapshotOf(HostObject info, HDC dc) {
    // A failed ASSERT returns from this helper only; the calling test carries on with its next
    // line.
    ASSERT_NE(info, nullptr);
    for (const auto& [name, index] : kSdkCapabilities) EXPECT_EQ(Get(info, name), GetDeviceCaps(dc, index)) << name;
  }
  // A device mode that asks for landscape and nothing else.
  HostObject LandscapeDeviceMode() {
    HostObject devMode = Host().New("WindowsDeviceModeZRQ", "Constructor");
    Host().Set<HostInteger>(devMode, "Orientation", DMORIENT_LANDSCAPE);
    // A DEVMODE's fields mask says which members count. Without DM_ORIENTATION here the
    // orientation set above could be ignored by the driver.
    Host().Set<HostInteger>(devMode, "Fields", DM_ORIENTATION);
    return devMode;
  }
  // The title is also the key by which ReadPrintedPdf finds the output, so tests pass a unique
  // one. The null setup leaves the printer at its defaults. ASSERT cannot be used in a function
  // that returns a value, so callers check for null again before they go on.
  HostObject PrinterGraphics(const std::string& title) {
    HostObject graphics = Graphics().NewPrinterGraphics(L"PDF", nullptr, Wide(title));
    EXPECT_NE(graphics, nullptr);
    return graphics;
  }
};

// How a test hands the constructor an argument that it cannot work with.
enum class Argument { Nil, PictureWithoutGraphics, GraphicsWithoutDC, WithoutHandle, DestroyedWindow };

// One row of the table: className picks the class and the checks for an empty object, declaration
// picks the constructor overload, and raised is the exact exception class and message.
struct FailureCase {
  const char* className;
  const char* declaration;
  Argument argument;
  const char* argumentClass;  // for WithoutHandle and DestroyedWindow
  const char* raised;
};

class ConstructorFailure : public GraphicsClasses, public ::testing::WithParamInterface<FailureCase> {};

// A constructor that raises still leaves an object behind, so the test looks at two things: the
// exception, and that the object reads as empty. For a device context that means handle 0 and nil
// Graphics, for a snapshot 0 in each capability of the table.
TEST_P(ConstructorFailure, RaisesAndHoldsNothing) {
  const FailureCase& c = GetParam();
  HostObject argument = nullptr;
  switch (c.argument) {
    case Argument::Nil: break;
    case Argument::PictureWithoutGraphics: argument = Graphics().NewPictureWithoutGraphics(); break;
    case Argument::GraphicsWithoutDC: argument = Graphics().NewGraphicsWithoutDC(); break;
    case Argument::WithoutHandle: argument = Host().New(c.argumentClass); break;
    case Argument::DestroyedWindow: {
      // A handle that was a window once: GetDC refuses it.
      HWND gone = CreateWindowExW(0, L"STATIC", L"gone", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
      ASSERT_NE(gone, nullptr);
      DestroyWindow(gone);
      argument = Host().New(c.argumentClass);
      // The stale handle is not zero, so it gets past the check that says "Failed to get window
      // handle" and fails later, at the device context, with "No HDC for Graphics object." The
      // WithoutHandle rows cover the earlier check.
      Host().Values().LiveObject(argument, "test")->integers["Handle"] = AsInteger(gone);
      break;
    }
  }
  HostObject object = Host().New(c.className, c.declaration, argument);
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(Raised(), c.raised);
  if (std::string(c.className) == kDC) {
    EXPECT_EQ(Get(object, "Handle"), 0);
    EXPECT_EQ(Host().Get<HostObject>(object, "Graphics"), nullptr);
  } else {
    for (const auto& [name, index] : kSdkCapabilities) EXPECT_EQ(Get(object, name), 0) << name;
  }
  Host().Drop(object);
  Host().Drop(argument);
}

// The two classes word the same fault differently, so their rows cannot be merged: a Graphics
// without a device context raises UnsupportedOperationException from the device context class but
// NilObjectException from the snapshot class. A snapshot of a control without a handle has no row,
// because it does not fail; it falls back to the screen and has its own test below.
INSTANTIATE_TEST_SUITE_P(
    Messages, ConstructorFailure,
    ::testing::Values(
        FailureCase{kDC, member::graphics_source::ConstructorGraphics, Argument::Nil, "", "NilObjectException: graphics is nil"},
        FailureCase{kDC, member::graphics_source::ConstructorGraphics, Argument::GraphicsWithoutDC, "",
                    "UnsupportedOperationException: Failed to initialize"},
        FailureCase{kDC, member::graphics_source::ConstructorPicture, Argument::Nil, "", "NilObjectException: Picture object is nil"},
        FailureCase{kDC, member::graphics_source::ConstructorPicture, Argument::PictureWithoutGraphics, "",
                    "NilObjectException: graphics is nil"},
        FailureCase{kDC, member::graphics_dc::ConstructorWindow, Argument::Nil, "", "NilObjectException: Window object is nil"},
        FailureCase{kDC, member::graphics_dc::ConstructorWindow, Argument::WithoutHandle, "Window",
                    "UnsupportedOperationException: Failed to get window handle"},
        FailureCase{kDC, member::graphics_source::ConstructorDesktopWindow, Argument::WithoutHandle, "DesktopWindow",
                    "UnsupportedOperationException: Failed to get window handle"},
        FailureCase{kDC, member::graphics_dc::ConstructorControl, Argument::Nil, "", "NilObjectException: Control object is nil"},
        FailureCase{kDC, member::graphics_dc::ConstructorControl, Argument::WithoutHandle, "Control",
                    "UnsupportedOperationException: Failed to get control handle"},
        FailureCase{kDC, member::graphics_source::ConstructorDesktopControl, Argument::WithoutHandle, "DesktopControl",
                    "UnsupportedOperationException: Failed to get control handle"},
        FailureCase{kDC, member::graphics_dc::ConstructorWindow, Argument::DestroyedWindow, "Window",
                    "NilObjectException: No HDC for Graphics object."},
        FailureCase{kDC, member::graphics_dc::ConstructorControl, Argument::DestroyedWindow, "Control",
                    "NilObjectException: No HDC for Graphics object."},
        FailureCase{kInfo, member::graphics_source::ConstructorGraphics, Argument::Nil, "",
                    "NilObjectException: Graphics object is nil"},
        FailureCase{kInfo, member::graphics_source::ConstructorGraphics, Argument::GraphicsWithoutDC, "",
                    "NilObjectException: No HDC for Graphics object."},
        FailureCase{kInfo, member::graphics_source::ConstructorPicture, Argument::Nil, "", "NilObjectException: Picture object is nil"},
        FailureCase{kInfo, member::graphics_source::ConstructorPicture, Argument::PictureWithoutGraphics, "",
                    "NilObjectException: Graphics object is nil"},
        FailureCase{kInfo, member::graphics_info::ConstructorWindow, Argument::Nil, "", "NilObjectException: Window object is nil"},
        FailureCase{kInfo, member::graphics_info::ConstructorWindow, Argument::WithoutHandle, "Window",
                    "UnsupportedOperationException: Failed to get window handle"},
        FailureCase{kInfo, member::graphics_source::ConstructorDesktopWindow, Argument::WithoutHandle, "DesktopWindow",
                    "UnsupportedOperationException: Failed to get window handle"},
        FailureCase{kInfo, member::graphics_info::ConstructorControl, Argument::Nil, "", "NilObjectException: Control object is nil"},
        FailureCase{kInfo, member::graphics_source::ConstructorDesktopControl, Argument::Nil, "",
                    "NilObjectException: Control object is nil"},
        FailureCase{kInfo, member::graphics_info::ConstructorWindow, Argument::DestroyedWindow, "Window",
                    "NilObjectException: No HDC for Graphics object."},
        FailureCase{kInfo, member::graphics_info::ConstructorControl, Argument::DestroyedWindow, "Control",
                    "NilObjectException: No HDC for Graphics object."}));

TEST_F(GraphicsClasses, GraphicsDCIsHeldWithALockAndGivenBackBeforeTheUnlock) {
  HostObject picture = Graphics().NewPicture(40, 30);
  HostObject graphics = GraphicsOf(picture);
  HostObject object = Host().New(kDC, member::graphics_source::ConstructorGraphics, graphics);
  EXPECT_EQ(Raised(), "");
  EXPECT_EQ(Get(object, "Handle"), AsInteger(Graphics().DCOf(graphics)));
  // Reading the property hands out a reference of its own. It is dropped again below, as the count
  // of 1 checked later leaves no room for it.
  HostObject held = Host().Get<HostObject>(object, "Graphics");
  EXPECT_EQ(held, graphics);
  Host().Drop(held);
  EXPECT_EQ(Graphics().Lent(graphics), 1);

  // The object's lock is now the last one: given back in the wrong order, the Graphics would
  // die with its DC still lent, and the host would report it.
  Host().Drop(graphics);
  Host().Drop(picture);
  // Three references have become one: the picture's and the test's are gone, and only the lock of
  // the device context object keeps the Graphics alive.
  EXPECT_EQ(Host().Values().RefCount(graphics), 1);
  Host().Call(object, member::graphics_dc::Close);
  EXPECT_EQ(Host().Values().RefCount(graphics), 0);
  EXPECT_EQ(Get(object, "Handle"), 0);
  EXPECT_EQ(Host().Get<HostObject>(object, "Graphics"), nullptr);
  // A second Close has to find nothing to do. A repeated release would show up as a third entry in
  // the call list below.
  Host().Call(object, member::graphics_dc::Close);
  const std::string serial = std::to_string(graphics->serial);
  EXPECT_THAT(Graphics().Calls(), ElementsAre("DC #" + serial, "release #" + serial));
  // Destroying a closed object runs its closing code again, and the unchanged list shows that it
  // gives nothing back twice.
  Host().Drop(object);
  EXPECT_THAT(Graphics().Calls(), ElementsAre("DC #" + serial, "release #" + serial));
}

// The constructor reaches the Graphics through the picture's getter, so it has a reference to give
// back besides the lock that it keeps. No Close is called here: dropping the object alone must
// return the device context and then the lock.
TEST_F(GraphicsClasses, PictureDCOutlivesTheGettersReferenceAndIsGivenBackWhenTheObjectDies) {
  HostObject picture = Graphics().NewPicture(40, 30);
  HostObject graphics = GraphicsOf(picture);  // the test's own look at the same Graphics
  HostObject object = Host().New(kDC, member::graphics_source::ConstructorPicture, picture);
  EXPECT_EQ(Raised(), "");
  EXPECT_EQ(Get(object, "Handle"), AsInteger(Graphics().DCOf(graphics)));
  HostObject held = Host().Get<HostObject>(object, "Graphics");
  EXPECT_EQ(held, graphics);
  Host().Drop(held);
  // The picture's, the test's and the object's: the getter's reference was given back.
  EXPECT_EQ(Host().Values().RefCount(graphics), 3);
  Host().Drop(picture);
  Host().Drop(graphics);
  // With the picture and the test's reference gone, the object's lock alone keeps the Graphics
  // alive, and its device context is still on loan.
  EXPECT_EQ(Graphics().Lent(graphics), 1);
  Host().Drop(object);  // the destructor closes
  EXPECT_EQ(Host().Values().RefCount(graphics), 0);
}

// Recorded through an import patch: ReleaseDC's answer alone does not show which window it got.
std::vector<std::pair<HWND, HDC>> releasedDCs;
// Stands in for the system function, so its signature and calling convention must match. It notes
// the arguments and then forwards them, so the device context is really released. The forwarded
// call uses the test program's own import, which must stay unpatched, or the function would call
// itself.
int WINAPI RecordReleaseDC(HWND window, HDC dc) {
  releasedDCs.emplace_back(window, dc);
  return ReleaseDC(window, dc);
}

struct WindowCase {
  const char* declaration;
  const char* argumentClass;
};

// Runs its tests once for a classic window and control and once for their desktop counterparts.
// Both the device context test and the snapshot test below use these four cases.
class WindowDC : public GraphicsClasses, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(WindowDC, IsTheClientDCAndReleasedOnTheSameWindow_ReleaseSeenThroughImportPatch) {
  // The record is a global, because a plain function pointer carries no state. It outlives a
  // single run and would otherwise still hold the pairs of the previous case.
  releasedDCs.clear();
  ASSERT_TRUE(Host().PatchImport("user32.dll", "ReleaseDC", reinterpret_cast<void*>(&RecordReleaseDC)).Active());
  HostObject window = Host().Builtins().NewWindowObject(GetParam().argumentClass);
  HWND handle = WindowHandle(window);
  ASSERT_NE(handle, nullptr) << "needs the virtual display";
  HostObject object = Host().New(kDC, GetParam().declaration, window);
  EXPECT_EQ(Raised(), "");
  HDC dc = HandleOf(object);
  // WindowFromDC leads from the device context back to its window, which shows that the right
  // window was asked and not the screen.
  EXPECT_EQ(WindowFromDC(dc), handle);
  EXPECT_EQ(Host().Get<HostObject>(object, "Graphics"), nullptr);
  // Nothing may be released while the object is open, since the handle it gives out must stay
  // usable.
  EXPECT_THAT(releasedDCs, IsEmpty());
  Host().Call(object, member::graphics_dc::Close);
  Host().Call(object, member::graphics_dc::Close);
  // Two calls to Close leave exactly one pair, with the window the device context came from. The
  // drop below is a third chance to release it twice.
  EXPECT_THAT(releasedDCs, ElementsAre(std::pair{handle, dc}));
  EXPECT_EQ(Get(object, "Handle"), 0);
  Host().Drop(object);
  EXPECT_EQ(releasedDCs.size(), 1u);
  Host().Drop(window);
}

INSTANTIATE_TEST_SUITE_P(Constructors, WindowDC,
                         ::testing::Values(WindowCase{member::graphics_dc::ConstructorWindow, "Window"},
                                           WindowCase{member::graphics_dc::ConstructorControl, "Control"},
                                           WindowCase{member::graphics_source::ConstructorDesktopWindow, "DesktopWindow"},
                                           WindowCase{member::graphics_source::ConstructorDesktopControl, "DesktopControl"}));

// The constructor without arguments describes the screen, so the expected values come from
// GetDC(nullptr), the device context of the whole screen.
TEST_F(GraphicsClasses, SnapshotOfTheScreen) {
  HostObject info = Host().New(kInfo, "Constructor");
  EXPECT_EQ(Raised(), "");
  HDC screen = GetDC(nullptr);
  ExpectSnapshotOf(info, screen);
  EXPECT_EQ(Get(info, "Technology"), Constant("kTechnologyRasterDisplay"));
  EXPECT_EQ(Get(info, "LogPixelsX"), GetDeviceCaps(screen, LOGPIXELSX));
  // The screen is wider than high, so the two desktop indexes cannot pass for each other.
  EXPECT_EQ(Get(info, "DesktopResolutionX"), GetDeviceCaps(screen, 118));
  EXPECT_NE(Get(info, "DesktopResolutionX"), Get(info, "DesktopResolutionY"));
  // A written value stays in that snapshot alone; the device and the next snapshot keep theirs.
  Host().Set<HostInteger>(info, "LogPixelsX", 12345);
  EXPECT_EQ(Get(info, "LogPixelsX"), 12345);
  HostObject again = Host().New(kInfo, "Constructor");
  EXPECT_EQ(Get(again, "LogPixelsX"), GetDeviceCaps(screen, LOGPIXELSX));
  ReleaseDC(nullptr, screen);
  Host().Drop(again);
  Host().Drop(info);
}

// The snapshot class treats a control without a handle as the screen, where the device context
// class raises "Failed to get control handle" for the same control.
TEST_F(GraphicsClasses, SnapshotOfAControlWithoutHandleIsTheScreens) {
  HostObject control = Host().New("Control");
  HostObject info = Host().New(kInfo, member::graphics_info::ConstructorControl, control);
  EXPECT_EQ(Raised(), "");
  HDC screen = GetDC(nullptr);
  ExpectSnapshotOf(info, screen);
  ReleaseDC(nullptr, screen);
  Host().Drop(info);
  Host().Drop(control);
}

TEST_P(WindowDC, SnapshotDescribesTheWindow) {
  // The cases carry the device context class's spelling. In "Constructor(c as control)" the text
  // "as control" is found at position 14, and 14 + 3 skips "as ", so only the type name is
  // replaced and the result is "Constructor(c as Control)". The search is case-sensitive, so "as
  // DesktopControl" does not match and stays as it is.
  std::string declaration = GetParam().declaration;
  // The capability class spells the classic types with capitals.
  for (auto [from, to] : {std::pair{"window", "Window"}, std::pair{"control", "Control"}})
    if (auto at = declaration.find(std::string("as ") + from); at != std::string::npos)
      declaration.replace(at + 3, std::string(from).size(), to);
  HostObject window = Host().Builtins().NewWindowObject(GetParam().argumentClass);
  HWND handle = WindowHandle(window);
  ASSERT_NE(handle, nullptr) << "needs the virtual display";
  HostObject info = Host().New(kInfo, declaration, window);
  EXPECT_EQ(Raised(), "");
  // The test asks for its own device context on the same window, so the expected values do not
  // come from the plug-in.
  HDC dc = GetDC(handle);
  ExpectSnapshotOf(info, dc);
  EXPECT_EQ(Get(info, "Technology"), Constant("kTechnologyRasterDisplay"));
  ReleaseDC(handle, dc);
  Host().Drop(info);
  Host().Drop(window);
}

TEST_F(GraphicsClasses, SnapshotAndDCOfAWindowsGraphics) {
  HostObject window = Host().Builtins().NewWindowObject("Window");
  HWND handle = WindowHandle(window);
  ASSERT_NE(handle, nullptr) << "needs the virtual display";
  HostObject graphics = Graphics().NewWindowGraphics(handle);
  ASSERT_NE(graphics, nullptr);
  HostObject info = Host().CallExtension<HostObject>(graphics, "WindowsGraphicsInfoZRQ");
  // Reading the snapshot first and constructing the device context afterwards shows that the first
  // loan does not stand in the way of the second.
  ExpectSnapshotOf(info, Graphics().DCOf(graphics));
  HostObject dc = Host().New(kDC, member::graphics_source::ConstructorGraphics, graphics);
  EXPECT_EQ(Raised(), "");
  EXPECT_EQ(WindowFromDC(HandleOf(dc)), handle);
  // The order matters: the device context object goes before the test's reference to the Graphics,
  // and the window goes last because the Graphics was made on its handle.
  for (HostObject o : {dc, info, graphics, window}) Host().Drop(o);
  EXPECT_EQ(Graphics().Lent(graphics), 0);
}

TEST_F(GraphicsClasses, SnapshotOfAPictureGivesTheGettersReferenceBack) {
  HostObject picture = Graphics().NewPicture(50, 20);
  HostObject graphics = GraphicsOf(picture);
  HostObject info = Host().New(kInfo, member::graphics_source::ConstructorPicture, picture);
  EXPECT_EQ(Raised(), "");
  ExpectSnapshotOf(info, Graphics().DCOf(graphics));
  // The snapshot is still alive here, yet only the picture and the test hold the Graphics. A
  // snapshot copies its numbers while it is constructed and keeps neither a lock nor the device
  // context.
  EXPECT_EQ(Host().Values().RefCount(graphics), 2);
  EXPECT_EQ(Graphics().Lent(graphics), 0);
  Host().Drop(info);
  Host().Drop(graphics);
  Host().Drop(picture);
}

TEST_F(GraphicsClasses, SnapshotOfAPrinterGraphicsIsThePrintersPage) {
  std::string title = UniqueDocumentTitle("zrq-printer-caps");
  HostObject graphics = PrinterGraphics(title);
  ASSERT_NE(graphics, nullptr);
  HostObject constructed = Host().New(kInfo, member::graphics_source::ConstructorGraphics, graphics);
  HostObject extended = Host().CallExtension<HostObject>(graphics, "WindowsGraphicsInfoZRQ");
  EXPECT_EQ(Raised(), "");
  EXPECT_EQ(Graphics().Lent(graphics), 0);
  // Dropped before the snapshots are read, which shows that they do not need the Graphics any
  // more. It also ends the document, which has to happen before the PDF is read below.
  Host().Drop(graphics);

  // A DC that the test makes itself for the same printer.
  HDC direct = CreateDCW(nullptr, L"PDF", nullptr, nullptr);
  ASSERT_NE(direct, nullptr);
  for (HostObject info : {constructed, extended}) {
    ExpectSnapshotOf(info, direct);
    EXPECT_EQ(Get(info, "Technology"), Constant("kTechnologyRasterPrinter"));
    EXPECT_EQ(Get(info, "PhysicalWidth"), GetDeviceCaps(direct, PHYSICALWIDTH));
    EXPECT_EQ(Get(info, "PhysicalHeight"), GetDeviceCaps(direct, PHYSICALHEIGHT));
    Host().Drop(info);
  }
  DeleteDC(direct);
  // The document has the single page that the host opened: taking two snapshots has neither ended
  // a page nor started one.
  EXPECT_EQ(ReadPrintedPdf(title).pages, 1);
}

TEST_F(GraphicsClasses, ExtensionMethodsOnAGraphicsWithoutDCGiveFalseOrNil) {
  HostObject graphics = Graphics().NewGraphicsWithoutDC();
  // A valid device mode, so the False below comes from the missing device context and not from a
  // nil argument.
  HostObject landscape = LandscapeDeviceMode();
  EXPECT_FALSE(Host().CallExtension<HostBoolean>(graphics, "WinApplyDevModeZRQ", landscape));
  Host().Drop(landscape);
  EXPECT_FALSE(Host().CallExtension<HostBoolean>(graphics, "WinStartPageZRQ"));
  EXPECT_FALSE(Host().CallExtension<HostBoolean>(graphics, "WinEndPageZRQ"));
  EXPECT_EQ(Host().CallExtension<HostObject>(graphics, "WindowsGraphicsInfoZRQ"), nullptr);
  EXPECT_EQ(Raised(), "");
  // The snapshot object is not even created: the device context is looked for first. That keeps
  // this nil apart from the case where the host fails to make the object.
  EXPECT_EQ(Host().CallCount("PluginNewInstance"), 0);
  Host().Drop(graphics);
}

// A snapshot the host cannot make is memory, said with the exception, never as the nil of a
// Graphics without a device context; the borrowed DC still goes back.
TEST_F(GraphicsClasses, ASnapshotTheHostCannotMakeRaisesOutOfMemory) {
  HostObject picture = Graphics().NewPicture(50, 20);
  HostObject graphics = GraphicsOf(picture);
  // The failure is aimed at the creation of the object alone, so that the calls which lend and
  // return the device context still work and the loan can be checked afterwards.
  Host().Failures().Start(FailurePlan{FailureKind::Host, 1, false, "PluginNewInstance"});
  HostObject info = Host().CallExtension<HostObject>(graphics, "WindowsGraphicsInfoZRQ");
  // Makes sure that the planned failure really struck; otherwise the test could pass or fail for
  // another reason.
  EXPECT_EQ(Host().Failures().Injected(), 1);
  // Starting again without a plan replaces the one above, so the rest of the test runs without
  // injected failures.
  Host().Failures().Start();
  EXPECT_EQ(info, nullptr);
  EXPECT_EQ(Raised(), "OutOfMemoryException: Failed to allocate memory.");
  EXPECT_EQ(Graphics().Lent(graphics), 0);
  Host().Drop(graphics);
  Host().Drop(picture);
}

TEST_F(GraphicsClasses, PageMethodsMakePagesOfAPrintedDocument) {
  std::string title = UniqueDocumentTitle("zrq-pages");
  HostObject graphics = PrinterGraphics(title);
  ASSERT_NE(graphics, nullptr);
  const char* const pages[] = {"First sheet", "Second sheet", "Third sheet"};
  for (size_t i = 0; i < std::size(pages); ++i) {
    // The host has already opened the first page and closes the last one itself, so the plug-in's
    // methods are needed only between pages: three sheets take two pairs of calls. The end must
    // come before the start.
    if (i > 0) {
      EXPECT_TRUE(Host().CallExtension<HostBoolean>(graphics, "WinEndPageZRQ"));
      EXPECT_TRUE(Host().CallExtension<HostBoolean>(graphics, "WinStartPageZRQ"));
    }
    Graphics().DrawText(graphics, Wide(pages[i]), 300, 300);
  }
  EXPECT_EQ(Graphics().Lent(graphics), 0);
  Host().Drop(graphics);  // the host ends the document

  PdfDocument pdf = ReadPrintedPdf(title);
  // An ASSERT, because the loop below indexes the texts by page and must not run past a shorter
  // document.
  ASSERT_EQ(pdf.pages, 3) << title;
  for (size_t i = 0; i < std::size(pages); ++i) {
    EXPECT_THAT(pdf.texts[i], HasSubstr(pages[i])) << i;
    // Looking for the other sheets' texts as well catches a page break that did nothing, which
    // would pile several texts on one page.
    for (size_t other = 0; other < std::size(pages); ++other)
      if (other != i) {
        EXPECT_THAT(pdf.texts[i], Not(HasSubstr(pages[other]))) << i;
      }
  }
}

// StartPage and EndPage answer a positive number on success and SP_ERROR (-1) or 0 on failure.
int pageAnswer = 0;
// One function replaces both StartPage and EndPage, since they share a signature. It sets an error
// code even when it answers success, so the plug-in's result has to follow the returned number and
// not the last error.
int WINAPI AnswerPage(HDC) {
  SetLastError(ERROR_PRINT_CANCELLED);
  return pageAnswer;
}

TEST_F(GraphicsClasses, PatchedStartPageAndEndPageFailuresGiveFalse) {
  ASSERT_TRUE(Host().PatchImport("gdi32.dll", "StartPage", reinterpret_cast<void*>(&AnswerPage)).Active());
  ASSERT_TRUE(Host().PatchImport("gdi32.dll", "EndPage", reinterpret_cast<void*>(&AnswerPage)).Active());
  // A picture's Graphics is enough here: the patched functions answer without touching the device,
  // so no printer document is needed.
  HostObject picture = Graphics().NewPicture(40, 30);
  HostObject graphics = GraphicsOf(picture);
  ASSERT_NE(graphics, nullptr);
  // The values lie on both sides of the border at 0. SP_ERROR is -1 and would count as true if the
  // answer were only compared with 0, and 7 would fail if only 1 were accepted. The third value is
  // the smallest int, written as a difference because its positive counterpart does not fit in an
  // int.
  for (int answer : {SP_ERROR, 0, -2147483647 - 1, 1, 7}) {
    SCOPED_TRACE(answer);
    pageAnswer = answer;
    EXPECT_EQ(Host().CallExtension<HostBoolean>(graphics, "WinStartPageZRQ") != 0, answer > 0);
    EXPECT_EQ(Host().CallExtension<HostBoolean>(graphics, "WinEndPageZRQ") != 0, answer > 0);
  }
  EXPECT_EQ(Graphics().Lent(graphics), 0);
  Host().Drop(graphics);
  Host().Drop(picture);
}

int resetDCCalls = 0;
// Counts the call and passes it on, so a device mode is still really applied while the patch is
// active.
HDC WINAPI CountResetDC(HDC dc, const DEVMODEW* devMode) {
  ++resetDCCalls;
  return ResetDCW(dc, devMode);
}

TEST_F(GraphicsClasses, NilDeviceModeIsNotApplied_CallsSeenThroughImportPatch) {
  resetDCCalls = 0;
  ASSERT_TRUE(Host().PatchImport("gdi32.dll", "ResetDCW", reinterpret_cast<void*>(&CountResetDC)).Active());
  std::string title = UniqueDocumentTitle("zrq-nil-devmode");
  HostObject graphics = PrinterGraphics(title);
  ASSERT_NE(graphics, nullptr);
  EXPECT_FALSE(Host().CallExtension<HostBoolean>(graphics, "WinApplyDevModeZRQ", kNil));
  EXPECT_EQ(resetDCCalls, 0);
  EXPECT_EQ(Raised(), "");
  // The count does see a call when there is one to see.
  HostObject landscape = LandscapeDeviceMode();
  // Windows does not allow ResetDC between StartPage and EndPage, so the open page is ended first
  // and a new one started after the change.
  EXPECT_TRUE(Host().CallExtension<HostBoolean>(graphics, "WinEndPageZRQ"));
  EXPECT_TRUE(Host().CallExtension<HostBoolean>(graphics, "WinApplyDevModeZRQ", landscape));
  EXPECT_TRUE(Host().CallExtension<HostBoolean>(graphics, "WinStartPageZRQ"));
  EXPECT_EQ(resetDCCalls, 1);
  EXPECT_EQ(Graphics().Lent(graphics), 0);
  Host().Drop(landscape);
  Host().Drop(graphics);
  // The page open at the start and the one started after the device mode make two. The refused nil
  // has added none.
  EXPECT_EQ(ReadPrintedPdf(title).pages, 2);
}

// Wine changes the DC on ResetDCW but keeps the PDF's pages portrait: the change shows in the
// device's capabilities, and the pages' text stays on its pages.
TEST_F(GraphicsClasses, DeviceModeAppliedBetweenPagesTurnsTheDeviceLandscape) {
  std::string title = UniqueDocumentTitle("zrq-applied-landscape");
  HostObject graphics = PrinterGraphics(title);
  ASSERT_NE(graphics, nullptr);
  HostObject portrait = Host().CallExtension<HostObject>(graphics, "WindowsGraphicsInfoZRQ");
  ASSERT_NE(portrait, nullptr);
  // The comparisons below expect width and height to change places, which proves something only if
  // they differ at the start.
  ASSERT_LT(Get(portrait, "ResolutionX"), Get(portrait, "ResolutionY"));
  Graphics().DrawText(graphics, L"Upright page", 300, 300);
  EXPECT_TRUE(Host().CallExtension<HostBoolean>(graphics, "WinEndPageZRQ"));
  HostObject landscape = LandscapeDeviceMode();
  EXPECT_TRUE(Host().CallExtension<HostBoolean>(graphics, "WinApplyDevModeZRQ", landscape));
  EXPECT_TRUE(Host().CallExtension<HostBoolean>(graphics, "WinStartPageZRQ"));
  Graphics().DrawText(graphics, L"Turned page", 300, 300);
  HostObject turned = Host().CallExtension<HostObject>(graphics, "WindowsGraphicsInfoZRQ");
  ASSERT_NE(turned, nullptr);
  EXPECT_EQ(Raised(), "");
  // A device of 4000 by 6000 pixels, for example, must now report 6000 by 4000, and its physical
  // page has to turn in the same way. Checking the exact exchange also rules out a mere change of
  // resolution.
  EXPECT_EQ(Get(turned, "ResolutionX"), Get(portrait, "ResolutionY"));
  EXPECT_EQ(Get(turned, "ResolutionY"), Get(portrait, "ResolutionX"));
  EXPECT_EQ(Get(turned, "PhysicalWidth"), Get(portrait, "PhysicalHeight"));
  EXPECT_EQ(Get(turned, "PhysicalHeight"), Get(portrait, "PhysicalWidth"));
  for (HostObject o : {portrait, turned, landscape, graphics}) Host().Drop(o);

  PdfDocument pdf = ReadPrintedPdf(title);
  ASSERT_EQ(pdf.pages, 2) << title;
  EXPECT_THAT(pdf.texts[0], HasSubstr("Upright page"));
  EXPECT_THAT(pdf.texts[1], HasSubstr("Turned page"));
  EXPECT_THAT(pdf.texts[1], Not(HasSubstr("Upright")));
}

// The whole path of a landscape page: a device mode, its setup string, and the host's printing
// that makes its printer Graphics from that string. Hosts before 2017 carry an ANSI device mode.
class SetupStringPages : public GraphicsClasses, public ::testing::WithParamInterface<double> {
 protected:
  // Replaces the base fixture's SetUp instead of extending it, so the plug-in is loaded once, with
  // the host version of the current case.
  void SetUp() override { LoadPlugin({.version = GetParam()}); }
};

TEST_P(SetupStringPages, LandscapeSetupStringGivesLandscapePages) {
  HostObject landscape = LandscapeDeviceMode();
  HostString setup = Host().Call<HostString>(landscape, member::device_mode::SetupString);
  ASSERT_NE(setup, nullptr);
  std::string title = UniqueDocumentTitle("zrq-setup-landscape");
  // The bytes of the setup string go to the host unchanged, so the device is landscape from its
  // first page and no ResetDC is needed.
  HostObject graphics = Graphics().NewPrinterGraphics(L"PDF", setup->bytes, Wide(title));
  ASSERT_NE(graphics, nullptr);
  HostObject info = Host().CallExtension<HostObject>(graphics, "WindowsGraphicsInfoZRQ");
  ASSERT_NE(info, nullptr);
  EXPECT_GT(Get(info, "PhysicalWidth"), Get(info, "PhysicalHeight"));
  Graphics().DrawText(graphics, L"Wide page one", 300, 300);
  EXPECT_TRUE(Host().CallExtension<HostBoolean>(graphics, "WinEndPageZRQ"));
  EXPECT_TRUE(Host().CallExtension<HostBoolean>(graphics, "WinStartPageZRQ"));
  Graphics().DrawText(graphics, L"Wide page two", 300, 300);
  // Objects and strings have different pointer types, so they are cast to one common type to share
  // a list.
  for (const void* o : {static_cast<const void*>(info), static_cast<const void*>(graphics),
                        static_cast<const void*>(setup), static_cast<const void*>(landscape)})
    Host().Drop(o);

  PdfDocument pdf = ReadPrintedPdf(title);
  ASSERT_EQ(pdf.pages, 2) << title;
  for (int page = 0; page < 2; ++page) {
    // A landscape page: wider than high, or a portrait page turned by 90 or 270 degrees.
    const auto [width, height] = pdf.sizes[page];
    // 90 and 270 both leave 90 after the division by 180 and count as turned; 0 and 180 leave 0
    // and do not.
    const bool turned = pdf.rotations[page] % 180 != 0;
    // Exactly one of the two conditions may hold. A page of 842 x 595 without rotation passes, and
    // so does 595 x 842 rotated by 90, but 842 x 595 rotated by 90 is shown upright and fails.
    EXPECT_TRUE((width > height) != turned) << width << " x " << height << " rotated " << pdf.rotations[page];
  }
  EXPECT_THAT(pdf.texts[0], HasSubstr("Wide page one"));
  EXPECT_THAT(pdf.texts[1], HasSubstr("Wide page two"));
}

INSTANTIATE_TEST_SUITE_P(HostVersions, SetupStringPages, ::testing::Values(2021.03, 2016.04));

}  // namespace
