// The check of the documentation's examples: small pages with one fault each, against a small
// set of registrations.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "examples.h"
#include "support/members.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using namespace reference;

namespace {

// Small Xojo pages go through CheckExamples, and the problem strings that come back are compared
// in full. Check wraps a piece of code in a page and runs it against this one set of
// registrations, which is built on the first call and then shared by const reference. Changing a
// member here can therefore move the expected text of several cases at once. A correct program
// must give an empty list, and a page from the fault table exactly one problem. The true on Handle
// marks it read-only, which the assignment fault depends on.
const Api& TestApi() {
  static const Api api({{Registration::Kind::Class,
                         "WindowsPrinterZRQ",
                         "",
                         {{MemberKind::Property, "Lasterror as Integer", false},
                          {MemberKind::Property, "Handle as Integer", true},
                          {MemberKind::Method, member::printer::GetPrinterSettings},
                          {MemberKind::Method, member::printer::GetJob},
                          {MemberKind::Method, member::printer::AllJobs},
                          {MemberKind::Method, member::printer::DocumentProperties},
                          {MemberKind::Method, member::printer::DocumentPropertiesDesktop},
                          {MemberKind::SharedMethod,
                           member::printer::OpenPrinter}},
                         {}},
                        {Registration::Kind::Class,
                         "WindowsDeviceModeZRQ",
                         "",
                         {{MemberKind::Property, "PaperSize as Integer", false},
                          {MemberKind::Method, "Constructor()"}},
                         {{"DMPAPER_A4", "9"}}},
                        {Registration::Kind::Class,
                         "WindowsPrinterJobZRQ",
                         "",
                         {{MemberKind::Property, "JobID as Integer", false}},
                         {}},
                        {Registration::Kind::Extension,
                         "Graphics",
                         "",
                         {{MemberKind::Method, member::graphics_extension::WinEndPageZRQ}},
                         {}}});
  return api;
}

std::vector<std::string> Check(const std::string& code) {
  return CheckExamples("page.md", "Text.\n\n```xojo\n" + code + "```\n", TestApi());
}

TEST(DocExamples, DeclarationsGiveTheMemberItsArgumentCountsAndResult) {
  ApiMember m = ParseDeclaration(member::printer::DocumentProperties);
  EXPECT_EQ(m.name, "DocumentProperties");
  // Two of the four parameters may be left out. The same pair of numbers shows up in the fault
  // table as "takes 2 to 4 arguments".
  EXPECT_EQ(m.minArgs, 2);
  EXPECT_EQ(m.maxArgs, 4);
  EXPECT_EQ(m.type, "integer");
  ApiMember jobs = ParseDeclaration(member::printer::AllJobs);
  EXPECT_EQ(jobs.maxArgs, 0);
  // For an array result the type holds only the element's name and isArray carries the rest, so
  // that a For Each over AllJobs can be matched with WindowsPrinterJobZRQ.
  EXPECT_EQ(jobs.type, "WindowsPrinterJobZRQ");
  EXPECT_TRUE(jobs.isArray);
  ApiMember extension = ParseDeclaration(member::graphics_module::WinEndPageZRQ);
  // The extends parameter of the module form is the object before the dot. It is not counted,
  // because the caller never writes it between the parentheses.
  EXPECT_EQ(extension.maxArgs, 0);
}

TEST(DocExamples, AProgramThatUsesOnlyWhatIsRegisteredPasses) {
  // Several lines here are traps. The p.Nothing in a comment and the p.Missing(1) in a string must
  // not be read as code, and the underscore joins two lines into one statement. GetPrinterSettings
  // and New WindowsDeviceModeZRQ stand without parentheses and count as zero arguments. The bare
  // OpenPrinter belongs to the host although a registered shared method has the same name.
  // DrawText is not registered on Graphics and still passes, while the fault table has
  // WinNextPageZRQ reported.
  EXPECT_THAT(Check("Sub ShowSettings(owner As DesktopWindow)\n"
                    "  Var p As WindowsPrinterZRQ = WindowsPrinterZRQ.OpenPrinter(\"Office\", True)\n"
                    "  If p = Nil Then Return\n"
                    "  Var dm As WindowsDeviceModeZRQ = p.GetPrinterSettings\n"
                    "  If dm <> Nil Then\n"
                    "    dm.PaperSize = WindowsDeviceModeZRQ.DMPAPER_A4  // a comment: p.Nothing\n"
                    "    Var chosen As WindowsDeviceModeZRQ\n"
                    "    If p.DocumentProperties(dm, chosen, True, owner) = 1 Then MessageBox(\"p.Missing(1)\")\n"
                    "  End If\n"
                    "  For Each job As WindowsPrinterJobZRQ In p.AllJobs\n"
                    "    System.DebugLog(job.JobID.ToString + _\n"
                    "      \" \" + p.GetJob(job.JobID).JobID.ToString)\n"
                    "  Next\n"
                    "  Var made As New WindowsDeviceModeZRQ\n"
                    "  Var g As Graphics = OpenPrinter(New PrinterSetup)\n"
                    "  If g <> Nil Then Call g.WinEndPageZRQ\n"
                    "  g.DrawText(\"host members are the host's\", 10, 10)\n"
                    "End Sub\n"),
              IsEmpty());
}

struct Fault {
  const char* what;
  const char* code;
  // The complete message, with the line counted in the wrapped page and not in the code.
  const char* problem;
};

class DocExampleFaults : public ::testing::TestWithParam<Fault> {};

TEST_P(DocExampleFaults, AreFoundOnTheirLine) {
  // ElementsAre with one string demands exactly one problem, so a fault must not set off follow-up
  // messages about the lines after it.
  EXPECT_THAT(Check(GetParam().code), ElementsAre(GetParam().problem));
}

INSTANTIATE_TEST_SUITE_P(
    Each, DocExampleFaults,
    ::testing::Values(
        Fault{"a member that does not exist", "Var p As WindowsPrinterZRQ = WindowsPrinterZRQ.OpenPrinter(\"x\")\np.Purge\n",
              "page.md:5: WindowsPrinterZRQ has no member Purge"},
        Fault{"a member of a member's result", "Var p As WindowsPrinterZRQ\nVar n As Integer = p.GetPrinterSettings.Paper\n",
              "page.md:5: WindowsDeviceModeZRQ has no member Paper"},
        Fault{"too many arguments", "Var p As WindowsPrinterZRQ\nCall p.GetJob(1, 2)\n",
              "page.md:5: WindowsPrinterZRQ.GetJob takes 1 argument(s), the example gives 2"},
        Fault{"too few arguments", "Var p As WindowsPrinterZRQ\nVar out As WindowsDeviceModeZRQ\nCall p.DocumentProperties(out)\n",
              "page.md:6: WindowsPrinterZRQ.DocumentProperties takes 2 to 4 arguments, the example gives 1"},
        Fault{"bare arguments counted", "Var p As WindowsPrinterZRQ\np.GetPrinterSettings 2, 3\n",
              "page.md:5: WindowsPrinterZRQ.GetPrinterSettings takes 0 to 1 arguments, the example gives 2"},
        Fault{"an instance member through the class", "Var dm As WindowsDeviceModeZRQ = WindowsPrinterZRQ.GetPrinterSettings\n",
              "page.md:4: WindowsPrinterZRQ.GetPrinterSettings belongs to an object of the class, not to the class"},
        Fault{"a read-only property assigned", "Var p As WindowsPrinterZRQ\np.Handle = 0\n",
              "page.md:5: assigns to Handle, which is read-only"},
        Fault{"a constructor that takes nothing", "Var dm As New WindowsDeviceModeZRQ(1)\n",
              "page.md:4: WindowsDeviceModeZRQ.Constructor takes 0 argument(s), the example gives 1"},
        Fault{"an extension method that does not exist", "Var g As Graphics\nCall g.WinNextPageZRQ\n",
              "page.md:5: Graphics has no member WinNextPageZRQ"},
        Fault{"a variable never declared", "Call printer.GetJob(1)\n",
              "page.md:4: uses printer without declaring it first (or after its scope ended)"},
        Fault{"a variable used before its declaration", "Call p.GetJob(1)\nVar p As WindowsPrinterZRQ\n",
              "page.md:4: uses p without declaring it first (or after its scope ended)"},
        Fault{"a variable used after its If", "If True Then\n  Var dm As WindowsDeviceModeZRQ\nEnd If\ndm.PaperSize = 9\n",
              "page.md:7: uses dm without declaring it first (or after its scope ended)"},
        Fault{"a loop variable after its loop",
              "Var p As WindowsPrinterZRQ\nFor Each job As WindowsPrinterJobZRQ In p.AllJobs\nNext\nVar id As Integer = job.JobID\n",
              "page.md:7: uses job without declaring it first (or after its scope ended)"},
        Fault{"Self outside a window", "Var p As WindowsPrinterZRQ\nVar out As WindowsDeviceModeZRQ\n"
                                       "Call p.DocumentProperties(Nil, out, True, Self)\n",
              "page.md:6: Self names a window only inside that window's own code: pass the window in instead"},
        Fault{"a type nobody has", "Var x As WindowsPrinterZRQInfo\n",
              "page.md:4: uses the type WindowsPrinterZRQInfo, which neither the plug-in nor the host has"},
        Fault{"a block closed by the wrong end", "If True Then\nEnd Sub\nEnd If\n",
              "page.md:5: closes a method that is not open"},
        Fault{"a block left open", "Var p As WindowsPrinterZRQ\nFor Each job As WindowsPrinterJobZRQ In p.AllJobs\n",
              "page.md:5: the example ends inside an open for"}));

TEST(DocExamples, OnlyXojoBlocksAreExamples) {
  // The first fence names no language, so its undeclared p goes unreported. The same line in a
  // xojo block would be a problem.
  EXPECT_THAT(CheckExamples("page.md", "```\np.Nothing\n```\n\n```xojo\nVar x As Integer\n```\n", TestApi()), IsEmpty());
}

}  // namespace
