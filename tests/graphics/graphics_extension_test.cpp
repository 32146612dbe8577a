// The page methods added to Graphics on borrowed device contexts, with the plug-in's code
// linked into the test program.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "graphics/graphics_extension.h"
#include "support/pdf_files.h"
#include "support/program_host.h"

using ::testing::HasSubstr;

namespace {

using PageMethods = ProgramHostTest;

// A Graphics that has no DC and a null Graphics must both give false without a crash. The picture
// covers the other case: its DC is real, yet Windows refuses the call.
TEST_F(PageMethods, AreFalseWithoutADCOrWhenWindowsRefuses) {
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

// The title is unique to this run, so that ReadPrintedPdf finds this document among others printed
// to the same printer.
TEST_F(PageMethods, BreakAPrintedDocumentIntoPages) {
  std::string title = UniqueDocumentTitle("zrq-linked-pages");
  HostObject graphics = Graphics().NewPrinterGraphics(L"PDF", nullptr, std::wstring(title.begin(), title.end()));
  ASSERT_NE(graphics, nullptr);
  Graphics().DrawText(graphics, L"Alpha page", 300, 300);
  // The first page is already open when the host hands out the Graphics, so it is ended before the
  // next one is started.
  EXPECT_TRUE(WinEndPageZRQ(graphics).value);
  EXPECT_TRUE(WinStartPageZRQ(graphics).value);
  Graphics().DrawText(graphics, L"Beta page", 300, 300);
  Release(graphics);

  PdfDocument pdf = ReadPrintedPdf(title);
  // This must stop the test, since texts[0] and texts[1] are indexed below.
  ASSERT_EQ(pdf.pages, 2) << pdf.path;
  EXPECT_THAT(pdf.texts[0], HasSubstr("Alpha page"));
  EXPECT_THAT(pdf.texts[0], ::testing::Not(HasSubstr("Beta")));
  EXPECT_THAT(pdf.texts[1], HasSubstr("Beta page"));
}

}  // namespace
