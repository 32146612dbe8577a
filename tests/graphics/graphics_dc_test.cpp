// Borrowing a Graphics' device context, with the plug-in's code linked into the test program.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <stdexcept>

#include "graphics/graphics_dc.h"
#include "support/program_host.h"

using ::testing::ElementsAre;

namespace {

using GraphicsDC = ProgramHostTest;

// The inner block bounds the loan: inside it the reference count is 2, the test's own reference
// plus the holder's lock, and leaving the block takes the lent count from 1 to 0 and the
// references back to 1.
TEST_F(GraphicsDC, IsBorrowedUnderALockAndGivenBack) {
  HostObject graphics = PictureGraphics();
  {
    XojoGraphicsDC borrowed(graphics);
    EXPECT_EQ(borrowed.DC(), Graphics().DCOf(graphics));
    EXPECT_EQ(Graphics().Lent(graphics), 1);
    EXPECT_EQ(Values().RefCount(graphics), 2);
  }
  EXPECT_EQ(Graphics().Lent(graphics), 0);
  EXPECT_EQ(Values().RefCount(graphics), 1);
  Release(graphics);
}

TEST_F(GraphicsDC, IsGivenBackBeforeTheLastUnlockAlsoWhenAnExceptionPasses) {
  HostObject graphics = PictureGraphics();
  try {
    XojoGraphicsDC borrowed(graphics);
    Release(graphics);  // the holder's lock is now the last: the unlock ends the Graphics
    throw std::runtime_error("passes through");
  } catch (const std::runtime_error&) {
  }
  // Unwinding has destroyed the holder before the handler is entered, so the count read here
  // already includes its unlock.
  EXPECT_EQ(Values().RefCount(graphics), 0);
  // A release after the unlock would be a host problem, reported by the fixture.
}

// Two ways to have no device context: a Graphics that yields none, and nil. The count of 1
// afterwards shows that no lock stays behind on the Graphics.
TEST_F(GraphicsDC, WithoutADCNothingIsGivenBack) {
  HostObject graphics = Graphics().NewGraphicsWithoutDC();
  {
    XojoGraphicsDC none(graphics);
    XojoGraphicsDC nil(nullptr);
    EXPECT_EQ(none.DC(), nullptr);
    EXPECT_EQ(nil.DC(), nullptr);
  }
  EXPECT_EQ(Values().RefCount(graphics), 1);
  Release(graphics);
}

TEST_F(GraphicsDC, WritesItsTraceLinesWhileTheLogIsOn) {
  HostObject graphics = PictureGraphics();
  DebugEnabled = true;
  { XojoGraphicsDC borrowed(graphics); }
  { XojoGraphicsDC nil(nullptr); }
  // The third holder lives with the log off and must add no line. ElementsAre compares the whole
  // list, so one extra line would fail the test.
  DebugEnabled = false;
  { XojoGraphicsDC quiet(graphics); }
  char handleLine[64];
  std::snprintf(handleLine, sizeof handleLine, "ZRQ Debug: DC Handle %p",
                static_cast<void*>(Graphics().DCOf(graphics)));
  char nullLine[64];
  // The nil holder logs a null handle but no release line, since it has nothing to give back.
  std::snprintf(nullLine, sizeof nullLine, "ZRQ Debug: DC Handle %p", static_cast<void*>(nullptr));
  EXPECT_THAT(Host().DebugLines(),
              ElementsAre("ZRQ Debug: XojoGraphicsDC::XojoGraphicsDC", handleLine,
                          "ZRQ Debug: XojoGraphicsDC::~XojoGraphicsDC", "ZRQ Debug: REALGraphicsReleaseDC...",
                          "ZRQ Debug: XojoGraphicsDC::XojoGraphicsDC", nullLine,
                          "ZRQ Debug: XojoGraphicsDC::~XojoGraphicsDC"));
  Release(graphics);
}

}  // namespace
