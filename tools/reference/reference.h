// The user reference: what the plug-in registered, merged with hand-written prose into
// Markdown pages. The prose is keyed by the declarations, so a declaration that is added or
// changed shows up as a member without prose and as a page that differs from its file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace reference {

enum class MemberKind { Property, Method, SharedProperty, SharedMethod, Event };

struct Member {
  MemberKind kind;
  std::string declaration;  // a method's or event's as registered; a property's "Name as Type"
  bool readOnly = false;    // a property without a setter
};

struct Constant {
  std::string name, value;
};

struct Registration {
  enum class Kind { Class, Extension, Module };
  Kind kind;
  std::string name;
  std::string superName;  // empty: none
  std::vector<Member> members;
  std::vector<Constant> constants;
};

// One line per registration and per member, exactly as the host read them.
std::string Dump(const std::vector<Registration>& registrations);

// The member name a heading shows: the declaration up to its first "(" or space.
std::string MemberName(std::string_view declaration);

// A prose file, one per page. Directives are lines that start with "@":
//   @title T                 the page title (default: the registration's name)
//   @registration N          a registration it documents (default: the file's name); one line for
//                            each, such as the same methods registered differently on other hosts
//   @example                 the example section follows
//   @group H                 the heading of the members around it (before or right after them)
//   @member D                one member by declaration; consecutive lines share the text below
//   @constants T: P1 P2 ...  a table of the constants whose names match a pattern (* as wildcard)
// Text before the first section directive is the page's introduction.
struct ProseSection {
  enum class Kind { Members, Constants };
  Kind kind;
  std::string heading;            // @group or @constants title
  std::vector<std::string> keys;  // declarations or name patterns
  std::string text;
  int line = 0;
};

struct ProseFile {
  std::string file;  // file name, for messages and the page's name
  std::string title, intro, example;
  std::vector<std::string> registrations;
  std::vector<ProseSection> sections;
};

// Problems (unknown directives, empty keys) go to problems, prefixed with the file name.
ProseFile ParseProse(std::string_view fileName, std::string_view text, std::vector<std::string>& problems);

bool NameMatches(std::string_view pattern, std::string_view name);

// What has no prose yet: a member of a registration that has a prose file, or a whole
// registration (empty declaration) without one.
struct Missing {
  std::string registration, declaration;
};

struct Page {
  std::string file;  // such as "WindowsPrinterZRQ.md"
  std::string text;
};

// The pages of every prose file and an index page. Every gap between registrations and prose
// becomes a problem: a registration without prose file, prose for nothing registered, a member
// without prose (or with empty prose), a constant in no table.
std::vector<Page> RenderPages(const std::vector<Registration>& registrations, const std::vector<ProseFile>& prose,
                              std::vector<std::string>& problems, std::vector<Missing>* missing = nullptr);

// The prose lines to append for what is missing: an @member line with room for its text.
std::string ProseStub(const Missing& missing);

// The relative link targets of a Markdown text ("](target)"), without web links and anchors.
std::vector<std::string> RelativeLinks(std::string_view markdown);

// Where a page on disk differs from the one rendered: empty when equal, otherwise a message
// naming the first differing line.
std::string CompareText(std::string_view file, std::string_view expected, std::string_view actual);

}  // namespace reference
