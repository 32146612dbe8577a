/*
 * Parses hand-written prose files, matches them with the registrations and renders both as
 * Markdown pages. ParseProse turns one text into a ProseFile; RenderPages then pairs prose files
 * with registrations by name and renders a page for each pair, plus an index. Gaps and mistakes go
 * as messages into a problems list that the caller passes through these steps, and work goes on
 * after each, so one run reports as many as it finds. The other functions stand alone: they dump
 * registrations, write stubs for missing prose, list links and compare texts.
 */
#include "reference.h"

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <utility>

namespace reference {

namespace {

// The return after the switch serves only a value outside the enumerators; an added kind needs its
// own case or it shows as "?".
const char* KindName(Registration::Kind kind) {
  switch (kind) {
    case Registration::Kind::Class: return "class";
    case Registration::Kind::Extension: return "class extension";
    case Registration::Kind::Module: return "module";
  }
  return "?";
}

const char* MemberKindName(MemberKind kind) {
  switch (kind) {
    case MemberKind::Property: return "property";
    case MemberKind::Method: return "method";
    case MemberKind::SharedProperty: return "shared property";
    case MemberKind::SharedMethod: return "shared method";
    case MemberKind::Event: return "event";
  }
  return "?";
}

// Section titles of a page, in page order.
const char* SectionTitle(MemberKind kind) {
  switch (kind) {
    case MemberKind::Property: return "Properties";
    case MemberKind::Method: return "Methods";
    case MemberKind::SharedProperty: return "Shared properties";
    case MemberKind::SharedMethod: return "Shared methods";
    case MemberKind::Event: return "Events";
  }
  return "?";
}
// RenderPage walks this list to write its sections, so a member kind left out here would not
// appear on a page.
constexpr MemberKind kPageOrder[] = {MemberKind::Property, MemberKind::Method, MemberKind::SharedProperty,
                                     MemberKind::SharedMethod, MemberKind::Event};

std::string Trim(std::string_view text) {
  size_t begin = text.find_first_not_of(" \t\r\n");
  // Blank or empty text ends here; substr with npos as its start would throw.
  if (begin == std::string_view::npos) return {};
  size_t end = text.find_last_not_of(" \t\r\n");
  return std::string(text.substr(begin, end - begin + 1));
}

// A block of Markdown without its blank lines around it; the first line keeps its indent.
std::string TrimBlock(std::string_view text) {
  size_t begin = 0;
  // Steps over whole blank lines only, so "\n  \n    code\n" gives "    code" with its four
  // spaces, which Markdown needs for an indented code block.
  for (size_t eol; (eol = text.find('\n', begin)) != std::string_view::npos && Trim(text.substr(begin, eol - begin)).empty();)
    begin = eol + 1;
  text.remove_prefix(begin);
  size_t end = text.find_last_not_of(" \t\r\n");
  return end == std::string_view::npos ? std::string() : std::string(text.substr(0, end + 1));
}

// Drops the directory and the last extension: "docs/Printer.notes.md" gives "Printer.notes". A
// name without a dot stays whole.
std::string Stem(std::string_view file) {
  size_t slash = file.find_last_of("/\\");
  if (slash != std::string_view::npos) file.remove_prefix(slash + 1);
  size_t dot = file.rfind('.');
  return std::string(dot == std::string_view::npos ? file : file.substr(0, dot));
}

std::string PageFile(const ProseFile& prose) { return Stem(prose.file) + ".md"; }

// The first sentence of an introduction, on one line, for the index.
std::string Summary(const std::string& intro) {
  std::string text;
  // Newlines become spaces before the search for ". ", so a sentence that ends at a line break is
  // found too: "Prints text.\nMore." gives ": Prints text.". An empty introduction gives no colon
  // either.
  for (char c : intro.substr(0, intro.find("\n\n"))) text += c == '\n' ? ' ' : c;
  size_t end = text.find(". ");
  if (end != std::string::npos) text.resize(end + 1);
  return text.empty() ? "" : ": " + text;
}

// Ends each block with a blank line, as Markdown needs between blocks; an empty one adds nothing,
// so no double gaps arise.
void AppendBlock(std::string& out, const std::string& text) {
  if (text.empty()) return;
  out += text;
  out += "\n\n";
}

}  // namespace

std::string MemberName(std::string_view declaration) {
  // Without either character the search yields npos and the whole declaration is the name. "Copies
  // as Integer" gives "Copies", "Print(text as String)" gives "Print".
  size_t end = declaration.find_first_of("( ");
  return std::string(declaration.substr(0, end));
}

std::string Dump(const std::vector<Registration>& registrations) {
  std::ostringstream out;
  // Keeps the order of the input and sorts nothing, so a changed registration order changes the
  // dump as well.
  for (const Registration& r : registrations) {
    out << KindName(r.kind) << ' ' << r.name;
    if (!r.superName.empty()) out << " inherits " << r.superName;
    out << '\n';
    for (const Member& m : r.members)
      out << "  " << MemberKindName(m.kind) << ' ' << m.declaration << (m.readOnly ? " (read-only)" : "") << '\n';
    for (const Constant& c : r.constants) out << "  constant " << c.name << " = " << c.value << '\n';
  }
  return out.str();
}

// Reads line by line, gathering plain text in body until a directive starts another part; flush
// then stores it in the part that into names. Errors are noted with their line number and parsing
// goes on.
ProseFile ParseProse(std::string_view fileName, std::string_view text, std::vector<std::string>& problems) {
  ProseFile prose;
  prose.file = std::string(fileName);
  // The file's own name is the default registration; the first @registration replaces it and later
  // ones add to the list.
  prose.registrations = {Stem(fileName)};
  bool namedRegistration = false;
  auto problem = [&](int line, const std::string& message) {
    problems.push_back(prose.file + ":" + std::to_string(line) + ": " + message);
  };

  enum class Into { Intro, Example, Section } into = Into::Intro;
  std::string body;
  // Stores into the part that is ending, so it must run before into changes and before a new
  // section is appended; otherwise the text would land in sections.back() of the wrong section.
  auto flush = [&] {
    std::string trimmed = TrimBlock(body);
    body.clear();
    if (into == Into::Intro) prose.intro = trimmed;
    else if (into == Into::Example) prose.example = trimmed;
    else prose.sections.back().text = trimmed;
  };
  // Whether the current section still collects @member lines (nothing else seen since).
  bool collecting = false;

  std::istringstream lines{std::string(text)};
  std::string line;
  for (int number = 1; std::getline(lines, line); ++number) {
    // getline leaves the carriage return of a CRLF file, which would otherwise end up in the
    // prose.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // A directive needs its "@" in the first column; an indented one is ordinary text.
    if (line.empty() || line[0] != '@') {
      body += line;
      body += '\n';
      // Blank lines leave collecting as it is, so member lines with gaps between them still share
      // one text.
      if (!Trim(line).empty()) collecting = false;
      continue;
    }
    size_t space = line.find(' ');
    // For "@member Foo" the space is at 7, so six characters from position 1 give "member".
    std::string directive = line.substr(1, space == std::string::npos ? std::string::npos : space - 1);
    std::string argument = space == std::string::npos ? "" : Trim(line.substr(space + 1));
    // These two describe the whole file, so they neither end the current part nor flush its text.
    if (directive == "title" || directive == "registration") {
      if (argument.empty()) problem(number, "@" + directive + " without a value");
      if (directive == "title") prose.title = argument;
      else if (!std::exchange(namedRegistration, true)) prose.registrations = {argument};
      else prose.registrations.push_back(argument);
      continue;
    }
    // A heading may also follow the member lines it names.
    if (directive == "group" && collecting && prose.sections.back().heading.empty()) {
      if (argument.empty()) problem(number, "@group without a value");
      prose.sections.back().heading = argument;
      continue;
    }
    // Joins the open section, whose text has not begun. Once text has been seen, the same
    // directive opens a section of its own below.
    if (directive == "member" && collecting) {
      if (argument.empty()) problem(number, "@member without a declaration");
      else prose.sections.back().keys.push_back(argument);
      continue;
    }
    flush();
    if (directive == "example") {
      into = Into::Example;
      collecting = false;
    } else if (directive == "group" || directive == "member") {
      into = Into::Section;
      // The reference is good only until sections grows again, so it is used at once. The line
      // number is kept for messages that RenderPage writes later.
      ProseSection& s = prose.sections.emplace_back(ProseSection{ProseSection::Kind::Members, {}, {}, {}, number});
      if (directive == "group") s.heading = argument;
      else s.keys.push_back(argument);
      if (argument.empty()) problem(number, "@" + directive + " without a value");
      collecting = true;
    } else if (directive == "constants") {
      into = Into::Section;
      ProseSection& s = prose.sections.emplace_back(ProseSection{ProseSection::Kind::Constants, {}, {}, {}, number});
      // Splits at the first colon: "Paper sizes: Paper* Tray*" gives the heading "Paper sizes" and
      // the patterns "Paper*" and "Tray*".
      size_t colon = argument.find(':');
      if (colon == std::string::npos) {
        problem(number, "@constants needs \"Title: patterns\"");
      } else {
        s.heading = Trim(argument.substr(0, colon));
        std::istringstream patterns(argument.substr(colon + 1));
        for (std::string p; patterns >> p;) s.keys.push_back(p);
        if (s.heading.empty() || s.keys.empty()) problem(number, "@constants needs a title and patterns");
      }
      collecting = false;
    } else {
      problem(number, "unknown directive @" + directive);
      into = Into::Intro;  // keep what follows out of the page rather than lose the whole file
      body.clear();
    }
  }
  // No directive follows the last part, so its text is stored here.
  flush();
  // Checked only after the loop because the members of a @group come on later lines.
  for (const ProseSection& s : prose.sections)
    if (s.kind == ProseSection::Kind::Members && s.keys.empty()) problem(s.line, "@group without any @member");
  return prose;
}

// The comparison is case-sensitive, and a pattern without a star must equal the whole name. A star
// stands for any run of characters, including none.
bool NameMatches(std::string_view pattern, std::string_view name) {
  size_t star = pattern.find('*');
  if (star == std::string_view::npos) return pattern == name;
  std::string_view head = pattern.substr(0, star), rest = pattern.substr(star + 1);
  // A name shorter than the head fails here too, so the loop below starts within the name.
  if (name.substr(0, head.size()) != head) return false;
  // Tries each length for the star and matches the rest recursively. For "A*C" and "ABC", "BC"
  // fails against "C" and then "C" matches. The end position counts as well, since a final star
  // leaves an empty rest that only an empty remainder equals.
  for (size_t at = head.size(); at <= name.size(); ++at)
    if (NameMatches(rest, name.substr(at))) return true;
  return false;
}

namespace {

// First assigns each member to its prose section, then writes the members by kind, the constant
// tables and the example. Problems do not stop the page; r may hold the members of several
// registrations merged by RenderPages.
std::string RenderPage(const Registration& r, const ProseFile& prose, std::vector<std::string>& problems,
                       std::vector<Missing>* missing) {
  auto problem = [&](const std::string& message) { problems.push_back(prose.file + ": " + message); };
  std::string out = "# " + (prose.title.empty() ? r.name : prose.title) + "\n\n";
  out += "<!-- Generated from the registered declarations and " + prose.file + "; edit that file. -->\n\n";
  AppendBlock(out, prose.intro);
  if (!r.superName.empty()) out += "Superclass: `" + r.superName + "`.\n\n";

  // Which prose section documents each member.
  std::vector<const ProseSection*> sectionOf(r.members.size(), nullptr);
  for (const ProseSection& s : prose.sections) {
    if (s.kind != ProseSection::Kind::Members) continue;
    for (const std::string& key : s.keys) {
      // The key must equal the whole declaration, so a changed parameter gives two problems: a key
      // without a member and a member without an entry.
      auto at = std::find_if(r.members.begin(), r.members.end(),
                             [&](const Member& m) { return m.declaration == key; });
      if (at == r.members.end()) {
        problem("line " + std::to_string(s.line) + ": no registered member \"" + key + "\"");
        continue;
      }
      // A reference to the slot, so that the assignment below fills sectionOf. The first section
      // to claim a member keeps it.
      const ProseSection*& owner = sectionOf[size_t(at - r.members.begin())];
      if (owner) problem("\"" + key + "\" is documented twice");
      else owner = &s;
    }
  }
  for (size_t i = 0; i < r.members.size(); ++i) {
    const std::string what = std::string(MemberKindName(r.members[i].kind)) + " \"" + r.members[i].declaration + "\"";
    // Only a member without an entry goes to missing; one whose entry has no text is just a
    // problem, as its @member line already exists.
    if (!sectionOf[i]) {
      problem(what + " has no @member entry");
      if (missing) missing->push_back({r.name, r.members[i].declaration});
    } else if (sectionOf[i]->text.empty()) {
      problem(what + " has no text");
    }
  }

  // Members in registration order; a section shows where its first member stands, with all
  // its members under one heading.
  std::set<const ProseSection*> shown;
  for (MemberKind kind : kPageOrder) {
    std::string section;
    for (size_t i = 0; i < r.members.size(); ++i) {
      if (r.members[i].kind != kind) continue;
      const ProseSection* s = sectionOf[i];
      // insert reports false for a section already shown, which skips its later members.
      if (s && !shown.insert(s).second) continue;
      std::vector<const Member*> group;
      // The test on s keeps undocumented members apart: their null sections would compare equal
      // and fall into one group.
      for (size_t j = i; j < r.members.size(); ++j)
        if (j == i || (s && sectionOf[j] == s)) group.push_back(&r.members[j]);
      section += "### " + (s && !s->heading.empty() ? s->heading : MemberName(group.front()->declaration)) + "\n\n";
      section += "```\n";
      for (const Member* m : group) section += m->declaration + "\n";
      section += "```\n\n";
      std::vector<std::string> notes;
      for (const Member* m : group)
        if (m->readOnly) notes.push_back("`" + MemberName(m->declaration) + "`");
      if (!notes.empty()) {
        std::string list;
        for (size_t n = 0; n < notes.size(); ++n) list += (n ? ", " : "") + notes[n];
        section += "Read-only: " + list + ".\n\n";
      }
      // The placeholder marks members without a section; a section with empty text adds nothing.
      AppendBlock(section, s ? s->text : "*Not documented yet.*");
    }
    // A kind without members gets no title.
    if (!section.empty()) out += std::string("## ") + SectionTitle(kind) + "\n\n" + section;
  }

  if (!r.constants.empty()) {
    out += "## Constants\n\n";
    // Each constant goes into the first table that matches it. With "Paper*" before "PaperTray*",
    // the second would find PaperTray1 already placed, so narrow patterns must come first.
    std::vector<bool> placed(r.constants.size(), false);
    auto table = [&](const std::string& heading, const std::string& text, auto matches) {
      std::string rows;
      for (size_t i = 0; i < r.constants.size(); ++i)
        if (!placed[i] && matches(r.constants[i].name)) {
          placed[i] = true;
          rows += "| `" + r.constants[i].name + "` | `" + r.constants[i].value + "` |\n";
        }
      // Returns before writing a heading, so a table without rows leaves no trace on the page and
      // the caller can report it.
      if (rows.empty()) return false;
      out += "### " + heading + "\n\n";
      AppendBlock(out, text);
      out += "| Name | Value |\n|---|---|\n" + rows + "\n";
      return true;
    };
    for (const ProseSection& s : prose.sections) {
      if (s.kind != ProseSection::Kind::Constants) continue;
      bool any = table(s.heading, s.text, [&](const std::string& name) {
        return std::any_of(s.keys.begin(), s.keys.end(), [&](const std::string& p) { return NameMatches(p, name); });
      });
      if (!any) problem("line " + std::to_string(s.line) + ": @constants " + s.heading + " matches no constant");
    }
    // Must come before the catch-all table, which marks the rest as placed and would hide them
    // from this check.
    for (size_t i = 0; i < r.constants.size(); ++i)
      if (!placed[i]) problem("constant " + r.constants[i].name + " is in no @constants table");
    table("Other constants", "", [](const std::string&) { return true; });
  } else {
    for (const ProseSection& s : prose.sections)
      if (s.kind == ProseSection::Kind::Constants)
        problem("line " + std::to_string(s.line) + ": @constants " + s.heading + " but nothing has constants");
  }

  if (prose.example.empty()) problem("no @example");
  else out += "## Example\n\n" + prose.example + "\n";
  while (out.size() > 1 && out.substr(out.size() - 2) == "\n\n") out.pop_back();
  return out;
}

}  // namespace

// Maps registration names to prose files first, then walks the registrations in their order, which
// is also the order of the pages and of the index.
std::vector<Page> RenderPages(const std::vector<Registration>& registrations, const std::vector<ProseFile>& prose,
                              std::vector<std::string>& problems, std::vector<Missing>* missing) {
  std::vector<Page> pages;
  std::map<std::string, const ProseFile*> byRegistration;
  for (const ProseFile& p : prose)
    for (const std::string& name : p.registrations) {
      auto found = std::find_if(registrations.begin(), registrations.end(),
                                [&](const Registration& r) { return r.name == name; });
      if (found == registrations.end()) problems.push_back(p.file + ": nothing registered as " + name);
      else if (!byRegistration.emplace(name, &p).second) problems.push_back(p.file + ": " + name + " has another prose file");
    }

  std::string index = "# WinPrintZRQ reference\n\n"
                      "<!-- Generated from the registered declarations; edit the prose files. -->\n\n"
                      "New to the plug-in? Start with [getting started](../getting-started.md): how to "
                      "install it and a first program. Then:\n\n"
                      "- [How-to](../howto.md): recipes for common tasks.\n"
                      "- [Errors](../errors.md): how failures are reported, and the common error numbers.\n"
                      "- [Units](../units.md): the units of every size and margin, and how to convert.\n"
                      "- [Moving from PrinterSetup](../printersetup.md): setup strings both ways.\n"
                      "- [Threads and blocking](../threads.md): which calls may wait.\n\n"
                      "## Classes\n\n"
                      "One page per class, and one for the methods added to the host's `Graphics`.\n\n";
  std::set<const ProseFile*> rendered;
  for (const Registration& r : registrations) {
    auto found = byRegistration.find(r.name);
    if (found == byRegistration.end()) {
      problems.push_back(std::string(KindName(r.kind)) + " " + r.name + " has no prose file");
      if (missing) {
        // The entry with an empty declaration comes first, so stubs written in this order start
        // with the @title line and go on with the members.
        missing->push_back({r.name, {}});
        for (const Member& m : r.members) missing->push_back({r.name, m.declaration});
      }
      continue;
    }
    const ProseFile& p = *found->second;
    // Later registrations of the same prose file were already merged into its page.
    if (!rendered.insert(&p).second) continue;
    // One page for all the registrations of its prose file, at the place of the first.
    Registration page = r;
    for (const Registration& other : registrations)
      if (&other != &r && byRegistration.count(other.name) && byRegistration.at(other.name) == &p) {
        page.members.insert(page.members.end(), other.members.begin(), other.members.end());
        page.constants.insert(page.constants.end(), other.constants.begin(), other.constants.end());
      }
    pages.push_back({PageFile(p), RenderPage(page, p, problems, missing)});
    index += "- [" + (p.title.empty() ? r.name : p.title) + "](" + PageFile(p) + ")" + Summary(p.intro) + "\n";
  }
  // Added last because its list of pages grows during the loop.
  pages.push_back({"README.md", index});
  return pages;
}

std::string ProseStub(const Missing& missing) {
  // The empty line after the directive is where the text goes.
  return missing.declaration.empty() ? "@title " + missing.registration + "\n\n" : "@member " + missing.declaration + "\n\n";
}

std::vector<std::string> RelativeLinks(std::string_view markdown) {
  std::vector<std::string> links;
  // Each search resumes after the "](" just handled. "](../errors.md#codes)" gives "../errors.md",
  // while "](#codes)" becomes empty and is dropped.
  for (size_t at = markdown.find("]("); at != std::string_view::npos; at = markdown.find("](", at + 2)) {
    size_t end = markdown.find(')', at + 2);
    // With no ")" left, no later link can be closed either.
    if (end == std::string_view::npos) break;
    std::string target(markdown.substr(at + 2, end - at - 2));
    target = target.substr(0, target.find('#'));
    if (!target.empty() && target.find("://") == std::string::npos) links.push_back(target);
  }
  return links;
}

std::string CompareText(std::string_view file, std::string_view expected, std::string_view actual) {
  if (expected == actual) return {};
  std::istringstream want{std::string(expected)}, have{std::string(actual)};
  std::string a, b;
  for (int line = 1;; ++line) {
    // Both reads happen on every turn, which keeps the two texts on the same line number.
    bool moreA = bool(std::getline(want, a)), moreB = bool(std::getline(have, b));
    // getline drops the newline, so texts that differ but have equal lines can differ only in
    // whether the last line ends with one.
    if (!moreA && !moreB) return std::string(file) + ": differs in its line endings";
    // The flags are compared too, since an empty line and the end of the text are different
    // things; the message shows the latter as "(end)".
    if (moreA != moreB || a != b)
      return std::string(file) + ":" + std::to_string(line) + ": is \"" + (moreB ? b : "(end)") + "\", should be \"" +
             (moreA ? a : "(end)") + "\"";
  }
}

}  // namespace reference
