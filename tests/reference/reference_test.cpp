// The reference pages: registered declarations merged with prose, and every gap between the two.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "reference.h"
#include "support/members.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using namespace reference;

namespace {

// Prose is parsed into sections and merged with registrations into pages, while both steps append
// what does not fit to one list of problems. The tests compare pages and problems, mostly from
// this registration and the prose below, which together are complete. It is returned by value, so
// a test can alter its copy without touching the others. The order matters to the drift cases,
// which pick members by index: Lasterror is 0, GetJob is 1, and the overload with two arguments
// comes last. The third constant is the only one outside kJobStatus.
Registration Printer() {
  return {Registration::Kind::Class,
          "WindowsPrinterZRQ",
          "",
          {{MemberKind::Property, "Lasterror as Integer", true},
           {MemberKind::Method, member::printer::GetJob},
           {MemberKind::Method, "Jobs(FirstJob as Integer = 0) as WindowsPrinterJobZRQ()"},
           {MemberKind::SharedMethod, "OpenPrinter(name as string) as WindowsPrinterZRQ"},
           {MemberKind::SharedMethod, "OpenPrinter(name as string, access as integer) as WindowsPrinterZRQ"}},
          {{"kJobStatusPaused", "1"}, {"kJobStatusError", "2"}, {"PRINTER_ACCESS_USE", "8"}}};
}

// The text after @member has to repeat the registered declaration, since that is how the two are
// matched; a changed parameter type breaks the match. Consecutive @member lines share the text
// that follows, as the two OpenPrinter overloads do. After @constants come a heading and a name
// pattern, and the two patterns here cover all three constants.
const char kPrinterProse[] = R"(@title The printer
An open printer.

@member Lasterror as Integer
The last error.

@member GetJob(JobID as Integer) as WindowsPrinterJobZRQ
One job, nil when it fails.
@member Jobs(FirstJob as Integer = 0) as WindowsPrinterJobZRQ()
The jobs.

@group Opening a printer
@member OpenPrinter(name as string) as WindowsPrinterZRQ
@member OpenPrinter(name as string, access as integer) as WindowsPrinterZRQ
Opens a printer by name.

@constants Job status: kJobStatus*
Bits of a job's status.

@constants Access rights: PRINTER_ACCESS_*

@example
    Dim p As WindowsPrinterZRQ = WindowsPrinterZRQ.OpenPrinter("PDF")
)";

struct Rendered {
  std::vector<Page> pages;
  std::vector<std::string> problems;
};

// The file name is part of the input: without a @registration directive the page documents the
// registration named like the file. The default therefore fits Printer().
Rendered Render(const std::vector<Registration>& registrations, const std::string& prose,
                const std::string& file = "WindowsPrinterZRQ.md") {
  Rendered r;
  // Parsing and rendering write to the same list, so problems of the prose syntax come before
  // those of the merge.
  std::vector<ProseFile> files{ParseProse(file, prose, r.problems)};
  r.pages = RenderPages(registrations, files, r.problems);
  return r;
}

std::string PageText(const Rendered& r, const std::string& file) {
  for (const Page& p : r.pages)
    if (p.file == file) return p.text;
  // The failure is recorded, but the test goes on with an empty text. Without the record, a page
  // that vanished would count as a changed page in the drift test and pass.
  ADD_FAILURE() << "no page " << file;
  return {};
}

TEST(ReferencePages, CompleteProseGivesAPageWithEveryDeclarationAndNoProblem) {
  Rendered r = Render({Printer()}, kPrinterProse);
  EXPECT_THAT(r.problems, IsEmpty());
  // One prose file gives two pages, its own and the index README.md.
  ASSERT_EQ(r.pages.size(), 2u);
  const std::string page = PageText(r, "WindowsPrinterZRQ.md");
  EXPECT_THAT(page, HasSubstr("# The printer\n"));
  EXPECT_THAT(page, HasSubstr("An open printer.\n"));
  // The read-only sentence comes from the registration's flag; the prose does not mention it.
  EXPECT_THAT(page, HasSubstr("## Properties\n\n### Lasterror\n\n```\nLasterror as Integer\n```\n\n"
                              "Read-only: `Lasterror`.\n\nThe last error.\n"));
  EXPECT_THAT(page, HasSubstr("### GetJob\n\n```\nGetJob(JobID as Integer) as WindowsPrinterJobZRQ\n```\n\n"
                              "One job, nil when it fails.\n"));
  // Overloads under one heading, in registration order.
  EXPECT_THAT(page, HasSubstr("## Shared methods\n\n### Opening a printer\n\n```\n"
                              "OpenPrinter(name as string) as WindowsPrinterZRQ\n"
                              "OpenPrinter(name as string, access as integer) as WindowsPrinterZRQ\n```\n\n"
                              "Opens a printer by name.\n"));
  // The pattern kJobStatus* selects two of the three constants. Their values come from the
  // registration, so the prose never repeats a number.
  EXPECT_THAT(page, HasSubstr("### Job status\n\nBits of a job's status.\n\n| Name | Value |\n|---|---|\n"
                              "| `kJobStatusPaused` | `1` |\n| `kJobStatusError` | `2` |\n"));
  // A constant table may stand without text: the heading is followed directly by the table, and
  // the problem list stays empty.
  EXPECT_THAT(page, HasSubstr("### Access rights\n\n| Name | Value |\n|---|---|\n| `PRINTER_ACCESS_USE` | `8` |\n"));
  EXPECT_THAT(page, HasSubstr("## Example\n\n    Dim p As WindowsPrinterZRQ"));
  // HasSubstr says nothing about order, so the positions of the section headings are compared pair
  // by pair.
  EXPECT_LT(page.find("## Properties"), page.find("## Methods"));
  EXPECT_LT(page.find("## Methods"), page.find("## Shared methods"));
  EXPECT_LT(page.find("## Shared methods"), page.find("## Constants"));
  // The index entry is made of the page's title, its file name and its opening text.
  EXPECT_THAT(PageText(r, "README.md"), HasSubstr("- [The printer](WindowsPrinterZRQ.md): An open printer.\n"));
}

// Each way in which the registrations and the prose can drift apart, with what must be said.
struct DriftCase {
  // Also the source of the test's name, with the spaces replaced.
  const char* what;
  // A plain function pointer, so the lambdas in the table must not capture anything. It edits a
  // copy of the complete registration.
  void (*change)(Registration&);
  // Only a part of the message, found anywhere in the list.
  const char* problem;
};

class ReferenceDrift : public ::testing::TestWithParam<DriftCase> {};

TEST_P(ReferenceDrift, IsAProblemAndChangesThePage) {
  Registration changed = Printer();
  GetParam().change(changed);
  Rendered before = Render({Printer()}, kPrinterProse);
  Rendered after = Render({changed}, kPrinterProse);
  // One change can give several problems, hence Contains. A changed declaration, for example,
  // leaves the old @member line without a registration and the new declaration without an entry.
  EXPECT_THAT(after.problems, ::testing::Contains(HasSubstr(GetParam().problem)));
  // A reported drift must show in the page as well, so the output is compared with that of the
  // unchanged registration.
  EXPECT_NE(PageText(before, "WindowsPrinterZRQ.md"), PageText(after, "WindowsPrinterZRQ.md"));
}

// The changes rely on the order in Printer(): pop_back removes the longer OpenPrinter, and
// resize(2) drops PRINTER_ACCESS_USE, which leaves the Access rights pattern with nothing to
// match. kPrinterFlagsLocal fits neither pattern and so belongs to no table.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReferenceDrift,
    ::testing::Values(
        DriftCase{"added method",
                  [](Registration& r) { r.members.push_back({MemberKind::Method, "Close() as boolean"}); },
                  "method \"Close() as boolean\" has no @member entry"},
        DriftCase{"changed declaration",
                  [](Registration& r) { r.members[1].declaration = "GetJob(JobID as Int64) as WindowsPrinterJobZRQ"; },
                  "no registered member \"GetJob(JobID as Integer) as WindowsPrinterJobZRQ\""},
        DriftCase{"changed property type",
                  [](Registration& r) { r.members[0].declaration = "Lasterror as Int64"; },
                  "property \"Lasterror as Int64\" has no @member entry"},
        DriftCase{"removed overload", [](Registration& r) { r.members.pop_back(); },
                  "no registered member \"OpenPrinter(name as string, access as integer)"},
        DriftCase{"new constant", [](Registration& r) { r.constants.push_back({"kPrinterFlagsLocal", "64"}); },
                  "constant kPrinterFlagsLocal is in no @constants table"},
        DriftCase{"constants gone", [](Registration& r) { r.constants.resize(2); },
                  "@constants Access rights matches no constant"}),
    [](const auto& info) {
      // GoogleTest accepts only letters, digits and underscores in a parameter name, so "added
      // method" becomes "added_method".
      std::string name = info.param.what;
      for (char& c : name)
        if (c == ' ') c = '_';
      return name;
    });

TEST(ReferencePages, ProseAndRegistrationsMustMeet) {
  Registration other{Registration::Kind::Module, "GraphicsWinPrintZRQExtensionZRQ", "", {}, {}};
  // Under the name Graphics.md the prose fits neither registration. The file is reported first,
  // then the registrations in the order given. A registration without a prose file gives one
  // problem, not one more for each of its members.
  Rendered r = Render({Printer(), other}, kPrinterProse, "Graphics.md");
  EXPECT_THAT(r.problems, ElementsAre("Graphics.md: nothing registered as Graphics",
                                      "class WindowsPrinterZRQ has no prose file",
                                      "module GraphicsWinPrintZRQExtensionZRQ has no prose file"));
}

TEST(ReferencePages, RegistrationDirectiveNamesWhatAPageDocuments) {
  Registration module{Registration::Kind::Module,
                      "GraphicsWinPrintZRQExtensionZRQ",
                      "",
                      {{MemberKind::Method, member::graphics_module::WinEndPageZRQ}},
                      {}};
  // By its file name this page would look for a registration called Graphics, which is not there.
  // The directive replaces that default.
  Rendered r = Render({module},
                      "@registration GraphicsWinPrintZRQExtensionZRQ\n@title Graphics\n"
                      "@member WinEndPageZRQ(extends ref as Graphics) as boolean\nEnds the page.\n"
                      "@example\nx\n",
                      "Graphics.md");
  EXPECT_THAT(r.problems, IsEmpty());
  EXPECT_THAT(PageText(r, "Graphics.md"), HasSubstr("### WinEndPageZRQ\n"));
}

TEST(ReferencePages, OnePageDocumentsTheRegistrationsOfEveryHost) {
  Registration module{Registration::Kind::Module,
                      "GraphicsWinPrintZRQExtensionZRQ",
                      "",
                      {{MemberKind::Method, member::graphics_module::WinEndPageZRQ}},
                      {}};
  Registration native{Registration::Kind::Extension, "Graphics", "", {{MemberKind::Method, member::graphics_extension::WinEndPageZRQ}}, {}};
  // The two @member lines follow each other without text between them, so both declarations share
  // one heading and one text.
  const std::string prose =
      "@registration GraphicsWinPrintZRQExtensionZRQ\n@registration Graphics\n"
      "@member WinEndPageZRQ(extends ref as Graphics) as boolean\n@member WinEndPageZRQ as boolean\nEnds the page.\n"
      "@example\nx\n";
  Rendered r = Render({module, Printer(), native}, prose, "Graphics.md");
  EXPECT_THAT(r.problems, ElementsAre("class WindowsPrinterZRQ has no prose file"));
  EXPECT_THAT(PageText(r, "Graphics.md"),
              HasSubstr("### WinEndPageZRQ\n\n```\nWinEndPageZRQ(extends ref as Graphics) as boolean\n"
                        "WinEndPageZRQ as boolean\n```\n\nEnds the page.\n"));
  // The page and the index. WindowsPrinterZRQ has no prose and gets a problem instead of a page.
  EXPECT_EQ(r.pages.size(), 2u);

  // Without the native registration its declaration is documented for nothing.
  r = Render({module}, prose, "Graphics.md");
  EXPECT_THAT(r.problems, ElementsAre("Graphics.md: nothing registered as Graphics",
                                      "Graphics.md: line 3: no registered member \"WinEndPageZRQ as boolean\""));
}

TEST(ReferencePages, MissingPiecesOfProseAreProblems) {
  Rendered r = Render({Printer()}, "@member Lasterror as Integer\nx\n@member Lasterror as Integer\ny\n@bogus\n");
  // A superset is enough, because the other members of Printer() are undocumented here and add
  // problems of their own. The unknown directive is the fifth line of the prose.
  EXPECT_THAT(r.problems, ::testing::IsSupersetOf({HasSubstr(":5: unknown directive @bogus"),
                                                   HasSubstr("\"Lasterror as Integer\" is documented twice"),
                                                   HasSubstr("no @example")}));
  // Members without prose still appear on the page, with a placeholder for their text.
  EXPECT_THAT(PageText(r, "WindowsPrinterZRQ.md"), HasSubstr("*Not documented yet.*"));
}

TEST(ReferencePages, UndocumentedMembersGetStubsThatStillFailUntilWritten) {
  Registration printer = Printer();
  printer.members.push_back({MemberKind::Method, "Close() as boolean"});
  Registration job{Registration::Kind::Class, "WindowsPrinterJobZRQ", "", {{MemberKind::Property, "JobID as Integer"}}, {}};
  std::vector<std::string> problems;
  std::vector<Missing> missing;
  std::vector<ProseFile> files{ParseProse("WindowsPrinterZRQ.md", kPrinterProse, problems)};
  // The optional last argument collects what lacks prose, in a form that ProseStub can turn into
  // text to paste.
  RenderPages({printer, job}, files, problems, &missing);
  // The three are Close, the class WindowsPrinterJobZRQ as a whole, and its JobID. The count is
  // asserted because the next lines index into the list.
  ASSERT_EQ(missing.size(), 3u);
  EXPECT_EQ(ProseStub(missing[0]), "@member Close() as boolean\n\n");
  EXPECT_EQ(ProseStub(missing[1]), "@title WindowsPrinterJobZRQ\n\n");
  EXPECT_EQ(ProseStub(missing[2]), "@member JobID as Integer\n\n");

  // The stub appended to the prose: the member is known, its text is still missing.
  problems.clear();
  // The stub lands after the @example block that ends the prose and is still recognised as a
  // member entry.
  files = {ParseProse("WindowsPrinterZRQ.md", kPrinterProse + ProseStub(missing[0]), problems)};
  // Only the printer is passed this time; the job class would add its own missing prose file to
  // the list.
  RenderPages({printer}, files, problems);
  EXPECT_THAT(problems, ElementsAre("WindowsPrinterZRQ.md: method \"Close() as boolean\" has no text"));
}

TEST(ReferencePages, TextInsideAMemberRunEndsTheRun) {
  std::vector<std::string> problems;
  ProseFile f = ParseProse("A.md", "@member A\n@member B\ntext\n@member C\n", problems);
  ASSERT_EQ(f.sections.size(), 2u);
  EXPECT_THAT(f.sections[0].keys, ElementsAre("A", "B"));
  EXPECT_EQ(f.sections[0].text, "text");
  EXPECT_THAT(f.sections[1].keys, ElementsAre("C"));
  // This A comes from the file name A.md, not from the member that happens to have the same name.
  EXPECT_THAT(f.registrations, ElementsAre("A"));

  // A @group after a run that has no text yet names that run, so Both goes to A and B. Once text
  // has followed, @group starts the next section, so First goes to C.
  f = ParseProse("A.md", "@member A\n@member B\n@group Both\ntext\n@group First\n@member C\nmore\n", problems);
  ASSERT_EQ(f.sections.size(), 2u);
  EXPECT_EQ(f.sections[0].heading, "Both");
  EXPECT_THAT(f.sections[0].keys, ElementsAre("A", "B"));
  EXPECT_EQ(f.sections[0].text, "text");
  EXPECT_EQ(f.sections[1].heading, "First");
  EXPECT_THAT(f.sections[1].keys, ElementsAre("C"));
  // Both parses wrote to this list. In the first, C had no text, which is a matter for RenderPages
  // and not for the parser.
  EXPECT_THAT(problems, IsEmpty());
}

TEST(ReferencePages, NamePatterns) {
  EXPECT_TRUE(NameMatches("DMPAPER_*", "DMPAPER_A4"));
  EXPECT_TRUE(NameMatches("DM_*", "DM_ORIENTATION"));
  // The underscore is literal: after DM the pattern wants "_" and the name has "P". This keeps the
  // DM_ and DMPAPER_ tables apart.
  EXPECT_FALSE(NameMatches("DM_*", "DMPAPER_A4"));
  EXPECT_TRUE(NameMatches("k*Local", "kPrinterFlagsLocal"));
  // The pattern must cover the whole name, so the trailing X is not ignored.
  EXPECT_FALSE(NameMatches("k*Local", "kPrinterFlagsLocalX"));
  EXPECT_TRUE(NameMatches("PD_NOSELECTION", "PD_NOSELECTION"));
  EXPECT_FALSE(NameMatches("PD_NOSELECTION", "PD_NOSELECTIONX"));
}

TEST(ReferencePages, ComparisonNamesTheFirstDifferingLine) {
  EXPECT_EQ(CompareText("a.md", "x\ny\n", "x\ny\n"), "");
  // The wanted text is the second argument and the actual text the third; the message gives them
  // the other way round.
  EXPECT_EQ(CompareText("a.md", "x\ny\nz\n", "x\nq\nz\n"), "a.md:2: is \"q\", should be \"y\"");
  // A text that stops early is shown as "(end)" at the first line it lacks.
  EXPECT_EQ(CompareText("a.md", "x\ny\n", "x\n"), "a.md:2: is \"(end)\", should be \"y\"");
  // A carriage return counts as a difference, so line endings must agree as well.
  EXPECT_THAT(CompareText("a.md", "x\n", "x\r\n"), Not(IsEmpty()));
}

TEST(ReferencePages, RelativeLinksLeaveOutTheWebAndAnchors) {
  // Images count as links, and "#jobs" is cut off so that the rest is a plain file path. The last
  // link has no closing parenthesis and is left out.
  EXPECT_THAT(RelativeLinks("![Print](../images/print-dialog.png) see [how-to](../howto.md#jobs), "
                            "[SDK](https://example.com/x) and [here](#top) or [a](b.md"),
              ElementsAre("../images/print-dialog.png", "../howto.md"));
}

TEST(ReferencePages, DumpListsEveryMemberAsRegistered) {
  Registration sub{Registration::Kind::Class, "WindowsPrinterInfoZRQ", "WindowsPrinterZRQ",
                   {{MemberKind::SharedProperty, "Debugging as Boolean"}}, {}};
  // Declarations and constants keep the order of registration, with the constants after the
  // members. The base class appears only where one is given, and the read-only mark only where the
  // flag is set.
  EXPECT_EQ(Dump({Printer(), sub}),
            "class WindowsPrinterZRQ\n"
            "  property Lasterror as Integer (read-only)\n"
            "  method GetJob(JobID as Integer) as WindowsPrinterJobZRQ\n"
            "  method Jobs(FirstJob as Integer = 0) as WindowsPrinterJobZRQ()\n"
            "  shared method OpenPrinter(name as string) as WindowsPrinterZRQ\n"
            "  shared method OpenPrinter(name as string, access as integer) as WindowsPrinterZRQ\n"
            "  constant kJobStatusPaused = 1\n"
            "  constant kJobStatusError = 2\n"
            "  constant PRINTER_ACCESS_USE = 8\n"
            "class WindowsPrinterInfoZRQ inherits WindowsPrinterZRQ\n"
            "  shared property Debugging as Boolean\n");
}

}  // namespace
