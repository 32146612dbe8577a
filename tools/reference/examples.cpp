/*
 * Checks the host-language code blocks of a Markdown text against the members that the plug-in
 * registers. Api turns each registration's declarations into names, types and argument counts.
 * CheckExamples collects the lines of each xojo block and gives them to a Checker, which splits
 * them into tokens and reads them statement by statement. Names are resolved through a stack of
 * scopes, and a chain of members is followed from one declared type to the next. Where a type is
 * not known the chain goes on unchecked, so one unknown name does not set off a row of further
 * problems.
 */
#include "examples.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <sstream>

namespace reference {

namespace {

// The host language ignores the case of names.
std::string Lower(std::string_view text) {
  std::string out(text);
  // The cast matters because std::tolower is undefined for a negative char, which bytes of
  // non-ASCII text can be.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool SameName(std::string_view a, std::string_view b) { return Lower(a) == Lower(b); }

// Blank text gives an empty string. Only spaces and tabs go, so a carriage return has to be
// removed by the caller.
std::string Trim(std::string_view text) {
  size_t from = text.find_first_not_of(" \t");
  if (from == std::string_view::npos) return {};
  size_t to = text.find_last_not_of(" \t");
  return std::string(text.substr(from, to - from + 1));
}

// The host language's words and the names of its own framework that the examples use: they
// need no declaration, and the plug-in's checks do not look at their members.
const std::set<std::string> kKeywords = {"and", "or", "not", "xor", "mod", "nil", "true", "false", "isa",
                                         "addressof", "weakaddressof", "as", "in", "to", "downto", "step",
                                         "then", "else", "each", "byref", "byval", "optional", "extends",
                                         "paramarray", "until", "while", "case", "is"};
// Entries must be in lower case, because lookups use the lowered name. The set serves for types as
// well as for functions and objects; a host name missing here is reported as undeclared when an
// example uses it.
const std::set<std::string> kHostNames = {
    "abs", "app", "array", "binarystream", "boolean", "cdbl", "ceiling", "chr", "chrb", "color", "control",
    "ctype", "datetime", "debugbuild", "decodebase64", "desktopcontrol", "desktopwindow", "double",
    "encodebase64", "encodings", "endofline", "floor", "folderitem", "format", "graphics", "instr", "int16", "int32", "int64",
    "integer", "invalidargumentexception", "join", "left", "len", "lenb", "max", "memoryblock", "messagebox",
    "mid", "min", "nilobjectexception", "openprinter", "outofboundsexception", "picture", "print",
    "printersetup", "ptr", "replaceall", "rgb", "right", "round", "runtimeexception", "single",
    "specialfolder", "split", "str", "string", "system", "targetconsole", "targetdesktop", "targetwindows",
    "textoutputstream", "thread", "timer", "uint16", "uint32", "uint8", "unsupportedoperationexception",
    "val", "window", "xojo"};
// Host functions whose result an example goes on using.
const std::map<std::string, std::string> kHostResults = {{"openprinter", "Graphics"}};

// Splits a declaration's parameter list at its top-level commas.
std::vector<std::string> Parameters(std::string_view list) {
  // Commas inside quotes or inner parentheses do not split: a As String = "x,y", b As Integer
  // gives two parts. A doubled quote flips the flag twice and so leaves it as it was.
  std::vector<std::string> out;
  int depth = 0;
  bool quoted = false;
  std::string current;
  for (char c : list) {
    if (c == '"') quoted = !quoted;
    if (!quoted && c == '(') ++depth;
    if (!quoted && c == ')') --depth;
    if (!quoted && depth == 0 && c == ',') {
      out.push_back(Trim(current));
      current.clear();
      continue;
    }
    current += c;
  }
  // The last part has no comma behind it. Testing for blank text makes an empty list give no
  // parameters instead of one empty one.
  if (!Trim(current).empty()) out.push_back(Trim(current));
  return out;
}

}  // namespace

// Takes a declaration apart from left to right: name, parameter list, type. F(a As Integer, b As
// Integer = 2) As String() gives the name F, one to two arguments and an array of String.
ApiMember ParseDeclaration(std::string_view declaration) {
  ApiMember m;
  std::string d = Trim(declaration);
  size_t nameEnd = d.find_first_of("( =");
  m.name = d.substr(0, nameEnd);
  std::string rest = nameEnd == std::string::npos ? "" : d.substr(nameEnd);
  if (!rest.empty() && rest[0] == '(') {
    // The depth count finds the parenthesis that closes the whole list; the first one found could
    // belong to an array parameter such as a() As String.
    int depth = 0;
    size_t close = 0;
    for (size_t i = 0; i < rest.size(); ++i) {
      if (rest[i] == '(') ++depth;
      if (rest[i] == ')' && --depth == 0) {
        close = i;
        break;
      }
    }
    for (const std::string& p : Parameters(std::string_view(rest).substr(1, close - 1))) {
      if (Lower(p).rfind("extends ", 0) == 0) continue;  // the object an extension method is called on
      ++m.maxArgs;
      // A default value makes a parameter optional, so it raises the maximum but not the minimum.
      if (p.find('=') == std::string::npos) ++m.minArgs;
    }
    rest = rest.substr(close + 1);
  }
  std::string lowered = Lower(rest);
  // The parameter list is cut off by now, so an As found here belongs to the member itself.
  // Lowering keeps the length, which lets the position found in the lowered text be used on the
  // original.
  if (size_t as = lowered.find(" as "); as != std::string::npos) {
    m.type = Trim(rest.substr(as + 4));
    if (m.type.size() > 2 && m.type.substr(m.type.size() - 2) == "()") {
      m.isArray = true;
      m.type.resize(m.type.size() - 2);
    }
  }
  return m;
}

Api::Api(const std::vector<Registration>& registrations) {
  for (const Registration& r : registrations) {
    if (r.kind == Registration::Kind::Module) continue;  // the extension as older hosts see it
    Class c{r.name, {}};
    for (const Member& member : r.members) {
      // Overloads stay separate entries with the same name; the check of a call tries each of
      // them.
      ApiMember m = ParseDeclaration(member.declaration);
      m.property = member.kind == MemberKind::Property || member.kind == MemberKind::SharedProperty;
      m.shared = member.kind == MemberKind::SharedProperty || member.kind == MemberKind::SharedMethod;
      m.readOnly = member.readOnly;
      // An example names an event only for AddHandler (obj.Event, without arguments).
      if (member.kind == MemberKind::Event) m.minArgs = m.maxArgs = 0;
      c.members.push_back(m);
    }
    for (const Constant& k : r.constants) {
      // A constant gets no type, so nothing is checked behind it in a chain. It counts as shared
      // because it is reached through the class name.
      ApiMember m;
      m.name = k.name;
      m.constant = m.shared = true;
      c.members.push_back(m);
    }
    classes_.push_back(std::move(c));
  }
}

const Api::Class* Api::Find(std::string_view name) const {
  for (const Class& c : classes_)
    if (SameName(c.name, name)) return &c;
  return nullptr;
}

bool Api::HasClass(std::string_view name) const { return Find(name) != nullptr; }

// Gives every overload of the name, and an empty list both for an unknown class and for an unknown
// member. The pointers lead into the Api object and are good only as long as it lives.
std::vector<const ApiMember*> Api::Members(std::string_view className, std::string_view member) const {
  std::vector<const ApiMember*> out;
  if (const Class* c = Find(className))
    for (const ApiMember& m : c->members)
      if (SameName(m.name, member)) out.push_back(&m);
  return out;
}

namespace {

// Text tokens keep their quotes and are never equal to a word: the string "then" does not end the
// condition of an If.
struct Token {
  enum Kind { Name, Number, Text, Symbol } kind;
  std::string text;
  bool Is(std::string_view word) const { return kind == Name && SameName(text, word); }
  bool IsSymbol(char c) const { return kind == Symbol && text.size() == 1 && text[0] == c; }
};
using Tokens = std::vector<Token>;

// One logical line without its comment: strings become Text tokens, "&h" numbers Number tokens.
Tokens Tokenize(std::string_view line) {
  Tokens out;
  for (size_t i = 0; i < line.size();) {
    char c = line[i];
    if (c == ' ' || c == '\t') {
      ++i;
    } else if (c == '\'' || (c == '/' && i + 1 < line.size() && line[i + 1] == '/')) {
      break;
    } else if (c == '"') {
      // A doubled quote stands for a quote within the string, so the scan steps over both
      // characters. A string that is never closed runs to the end of the line. Taking strings
      // whole also keeps // inside them from starting a comment.
      size_t j = i + 1;
      while (j < line.size() && !(line[j] == '"' && (j + 1 >= line.size() || line[j + 1] != '"')))
        j += line[j] == '"' ? 2 : 1;
      out.push_back({Token::Text, std::string(line.substr(i, j + 1 - i))});
      i = j + 1;
    } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '#') {
      // A leading # becomes part of the word, which lets Statement recognise #If and its relatives
      // by their first character.
      size_t j = i + 1;
      while (j < line.size() && (std::isalnum(static_cast<unsigned char>(line[j])) || line[j] == '_')) ++j;
      std::string word(line.substr(i, j - i));
      // Rem starts a comment only as the first word of the line; elsewhere it is a name like
      // others.
      if (out.empty() && Lower(word) == "rem") break;
      out.push_back({Token::Name, word});
      i = j;
    } else if (std::isdigit(static_cast<unsigned char>(c)) || (c == '&' && i + 1 < line.size() &&
                                                                 std::isalpha(static_cast<unsigned char>(line[i + 1])))) {
      // The dot belongs to the number, so 1.5 is one token and is not taken for access to a
      // member.
      size_t j = i + 1;
      while (j < line.size() && (std::isalnum(static_cast<unsigned char>(line[j])) || line[j] == '.')) ++j;
      out.push_back({Token::Number, std::string(line.substr(i, j - i))});
      i = j;
    } else {
      // Operators of two characters become two symbols, such as < and = for <=. Expression passes
      // over symbols, so this does not disturb it.
      out.push_back({Token::Symbol, std::string(1, c)});
      ++i;
    }
  }
  return out;
}

// What is known about a value while a chain is followed. An array keeps the name of its element
// type, so that indexing it only has to clear isArray.
struct Type {
  std::string name;  // empty: not known here (a host value)
  bool isArray = false;
  bool isClass = false;  // the class itself, as in WindowsPrinterZRQ.OpenPrinter
};

// One Checker serves all the examples of a text: Block starts with fresh scopes each time, while
// the problems add up in the caller's vector. It holds references to that vector and to the Api,
// so both must outlive it.
class Checker {
 public:
  Checker(const Api& api, std::string file, std::vector<std::string>& problems)
      : api_(api), file_(std::move(file)), problems_(problems) {}

  void Block(const std::vector<std::pair<int, std::string>>& lines) {
    // The bottom scope stays for the whole block, because the closing functions pop only above it.
    // That is why scopes_.back() can be used without a test for an empty stack.
    scopes_.assign(1, Scope{"example", {}});
    for (const auto& [number, text] : lines) {
      line_ = number;
      Tokens tokens = Tokenize(text);
      if (!tokens.empty()) Statement(tokens, 0, tokens.size());
    }
    // Names just the innermost open block, and carries the number of the last line read.
    if (scopes_.size() > 1) Problem("the example ends inside an open " + scopes_.back().kind);
  }

 private:
  struct Scope {
    std::string kind;
    std::map<std::string, Type> names;
  };

  void Problem(const std::string& text) {
    std::string problem = file_ + ":" + std::to_string(line_) + ": " + text;
    // The same message twice in a row is kept once: x = y + y with an undeclared y gives one
    // problem for the line.
    if (problems_.empty() || problems_.back() != problem) problems_.push_back(std::move(problem));
  }

  void Open(const std::string& kind) { scopes_.push_back({kind, {}}); }
  void Close(const std::string& kind) {
    // On a mismatch nothing is popped, so a stray Next inside an open If is reported and the If
    // can still be closed by its own End If.
    if (scopes_.size() > 1 && scopes_.back().kind == kind) scopes_.pop_back();
    else Problem("closes a " + kind + " that is not open");
  }
  // The body of a Try, or one of its Catch or Finally parts.
  void CloseTryPart() {
    if (scopes_.size() > 1 && (scopes_.back().kind == "try" || scopes_.back().kind == "catch")) scopes_.pop_back();
    else Problem("closes a try that is not open");
  }
  // An inner scope may reuse a name from an outer one. A second declaration in the same scope is
  // reported and then replaces the first, so later lines are checked against the newer type.
  void Declare(const std::string& name, Type type) {
    if (scopes_.back().names.count(Lower(name))) Problem("declares " + name + " twice in one scope");
    scopes_.back().names[Lower(name)] = std::move(type);
  }
  const Type* Lookup(const std::string& name) const {
    // Searches from the innermost scope outwards, so that the nearest declaration wins. The
    // pointer is good only until its scope is popped or the name is declared again.
    for (auto scope = scopes_.rbegin(); scope != scopes_.rend(); ++scope)
      if (auto found = scope->names.find(Lower(name)); found != scope->names.end()) return &found->second;
    return nullptr;
  }

  // The type named at tokens[at] (a dotted name), moving past it.
  Type TypeAt(const Tokens& t, size_t& at, size_t end) {
    // When no name stands here, the position does not move and the type stays unknown.
    Type type;
    if (at >= end || t[at].kind != Token::Name) {
      Problem("a type is missing after As");
      return type;
    }
    type.name = t[at++].text;
    while (at + 1 < end && t[at].IsSymbol('.') && t[at + 1].kind == Token::Name) {
      type.name += "." + t[at + 1].text;
      at += 2;
    }
    if (at + 1 < end && t[at].IsSymbol('(') && t[at + 1].IsSymbol(')')) {
      type.isArray = true;
      at += 2;
    }
    // An unknown type is still returned with its name. The variable then counts as declared, and
    // its members are left unchecked since no registered class matches.
    if (!api_.HasClass(type.name) && !kHostNames.count(Lower(type.name)))
      Problem("uses the type " + type.name + ", which neither the plug-in nor the host has");
    return type;
  }

  // Gives the position of the closing parenthesis, or end if there is none. Callers then go on at
  // end + 1, so every bound must be tested with < and not with !=.
  size_t Matching(const Tokens& t, size_t open, size_t end) {
    int depth = 0;
    for (size_t i = open; i < end; ++i) {
      if (t[i].IsSymbol('(')) ++depth;
      if (t[i].IsSymbol(')') && --depth == 0) return i;
    }
    Problem("a parenthesis is not closed");
    return end;
  }

  // Checks the comma-separated expressions in [from, to); gives their number.
  int Arguments(const Tokens& t, size_t from, size_t to) {
    // For a, F(b, c) the result is 2: the inner comma lies at depth 1 and is counted when the
    // chain that starts with F checks its own arguments.
    if (from >= to) return 0;
    int count = 1, depth = 0;
    size_t start = from;
    for (size_t i = from; i < to; ++i) {
      if (t[i].IsSymbol('(')) ++depth;
      if (t[i].IsSymbol(')')) --depth;
      if (depth == 0 && t[i].IsSymbol(',')) {
        Expression(t, start, i);
        start = i + 1;
        ++count;
      }
    }
    Expression(t, start, to);
    return count;
  }

  void Expression(const Tokens& t, size_t from, size_t to) {
    for (size_t i = from; i < to;) {
      // A name behind a dot belongs to something already passed over, such as a parenthesised
      // value, and cannot be looked up alone. Chain moves at least one token on, so the loop ends.
      if (t[i].kind == Token::Name && (i == from || !t[i - 1].IsSymbol('.'))) Chain(t, i, to, false);
      else ++i;
    }
  }

  // Statement uses last to judge the target of an assignment. It is null for a plain variable and
  // whenever the final member could not be checked.
  struct ChainResult {
    Type type;
    const ApiMember* last = nullptr;  // the plug-in member the chain ends with, if any
  };

  // A name with its members and arguments, as in p.GetPrinterSettings.PaperSize; moves past it.
  // bareArguments: the chain starts a statement, so a method may take its arguments without
  // parentheses (job.WritePrinter data).
  ChainResult Chain(const Tokens& t, size_t& i, size_t end, bool bareArguments) {
    ChainResult result;
    const std::string first = t[i].text;
    const std::string word = Lower(first);
    ++i;
    if (word == "new") {
      size_t at = i;
      Type type = TypeAt(t, at, end);
      i = at;
      int count = 0;
      if (i < end && t[i].IsSymbol('(')) {
        size_t close = Matching(t, i, end);
        count = Arguments(t, i + 1, close);
        i = close + 1;
      }
      // Only a class known to the Api has its constructor's argument count checked. For a host
      // class the arguments are still read as expressions, but their number is not judged.
      if (api_.HasClass(type.name)) CheckCall(type, "Constructor", count, true);
      result.type = type;
      return result;
    }
    // A keyword ends the chain at once, and the caller goes on behind it: in Not a.B, the part a.B
    // becomes a chain of its own.
    if (kKeywords.count(word)) return result;
    if (word == "self" || word == "me") {
      Problem(first + " names a window only inside that window's own code: pass the window in instead");
      return result;
    }
    // Variables come first, so a local name hides a class or a host name spelt the same way.
    if (const Type* known = Lookup(first)) {
      result.type = *known;
    } else if (api_.HasClass(first)) {
      result.type = {first, false, true};
    } else if (kHostNames.count(word)) {
      if (auto r = kHostResults.find(word); r != kHostResults.end()) result.type.name = r->second;
    } else {
      Problem("uses " + first + " without declaring it first (or after its scope ended)");
    }
    if (i < end && t[i].IsSymbol('(')) {
      size_t close = Matching(t, i, end);
      Arguments(t, i + 1, close);
      i = close + 1;
      // Parentheses right behind the first name can be an index or a call. An array gives its
      // element, and a function listed in kHostResults keeps its result type; for the rest the
      // type is forgotten.
      if (result.type.isArray) result.type.isArray = false;  // an element
      else if (!kHostResults.count(word)) result.type = {};
    }
    while (i + 1 < end && t[i].IsSymbol('.') && t[i + 1].kind == Token::Name) {
      const std::string member = t[i + 1].text;
      i += 2;
      // Stays at -1 for a member without parentheses, which CheckCall treats as no arguments.
      int count = -1;  // no parentheses
      if (i < end && t[i].IsSymbol('(')) {
        size_t close = Matching(t, i, end);
        count = Arguments(t, i + 1, close);
        i = close + 1;
      } else if (bareArguments && i < end && !t[i].IsSymbol('.') && !t[i].IsSymbol('=')) {
        // The rest of the statement becomes the arguments of the first member that is followed by
        // neither a dot, a parenthesis nor an equals sign. job.WritePrinter data thus counts one
        // argument.
        count = Arguments(t, i, end);
        i = end;
      }
      if (result.type.name.empty() || result.type.isArray || !api_.HasClass(result.type.name)) {
        // The loop goes on although the type is unknown, because the arguments of later members
        // still have to be checked.
        result = {};
        continue;
      }
      const ApiMember* found = CheckMember(result.type, member, count);
      result.last = found;
      // A member without a declared type resets the type, and with it the checks on what follows.
      result.type = found && !found->type.empty() ? Type{found->type, found->isArray, false} : Type{};
    }
    return result;
  }

  // A member of a plug-in class or of a host class that the plug-in extends.
  const ApiMember* CheckMember(const Type& type, const std::string& member, int count) {
    std::vector<const ApiMember*> candidates = api_.Members(type.name, member);
    if (candidates.empty()) {
      // Members of the host's own classes are the host's business; the plug-in's end in ZRQ.
      bool hostClass = kHostNames.count(Lower(type.name)) > 0;
      const std::string name = Lower(member);
      if (!hostClass || (name.size() > 3 && name.substr(name.size() - 3) == "zrq"))
        Problem(type.name + " has no member " + member);
      return nullptr;
    }
    return CheckCall(type, member, count, false);
  }

  // Accepts the first overload that fits the number of arguments; their types are not compared.
  // Null means that a problem was reported or that the class lists no constructor.
  const ApiMember* CheckCall(const Type& type, const std::string& member, int count, bool constructor) {
    std::vector<const ApiMember*> candidates = api_.Members(type.name, member);
    if (constructor && candidates.empty()) {
      if (count > 0) Problem(type.name + " has no constructor that takes arguments");
      return nullptr;
    }
    if (type.isClass && !constructor) {
      // Through the class name only shared members can be reached. Through an object the list
      // stays whole, so shared members are accepted there too.
      auto shared = std::remove_if(candidates.begin(), candidates.end(), [](const ApiMember* m) { return !m->shared; });
      if (shared == candidates.begin()) {
        Problem(type.name + "." + member + " belongs to an object of the class, not to the class");
        return nullptr;
      }
      candidates.erase(shared, candidates.end());
    }
    const int given = count < 0 ? 0 : count;
    for (const ApiMember* m : candidates) {
      // A property or constant also accepts empty parentheses. With arguments the search moves on,
      // as a method of the same name may take them.
      if (m->property || m->constant) {
        if (count <= 0) return m;
      } else if (given >= m->minArgs && given <= m->maxArgs) {
        return m;
      }
    }
    std::ostringstream takes;
    // The list cannot be empty here: CheckMember passes on only names it found, and the branches
    // above return when nothing is left. The message describes the first overload alone.
    const ApiMember* m = candidates.front();
    if (m->property || m->constant) takes << "is a " << (m->constant ? "constant" : "property") << " and takes no arguments";
    else if (m->minArgs == m->maxArgs) takes << "takes " << m->minArgs << " argument(s)";
    else takes << "takes " << m->minArgs << " to " << m->maxArgs << " arguments";
    Problem(type.name + "." + member + " " + takes.str() + ", the example gives " + std::to_string(given));
    return nullptr;
  }

  // Var a, b As Integer = 1, c() As WindowsPrinterInfoZRQ = ...
  void Declaration(const Tokens& t, size_t i, size_t end) {
    // Names wait here until their As is reached, since one type serves the whole group: in a, b As
    // Integer, c As String, both a and b become Integer.
    std::vector<std::pair<std::string, bool>> names;
    while (i < end) {
      if (t[i].kind != Token::Name) {
        Problem("a declaration without a name");
        return;
      }
      std::string name = t[i++].text;
      bool isArray = false;
      if (i < end && t[i].IsSymbol('(')) {
        size_t close = Matching(t, i, end);
        Arguments(t, i + 1, close);
        isArray = true;
        i = close + 1;
      }
      names.emplace_back(name, isArray);
      if (i < end && t[i].IsSymbol(',')) {
        ++i;
        continue;
      }
      if (i >= end || !t[i].Is("as")) {
        Problem("declares " + name + " without a type");
        return;
      }
      ++i;
      Type type;
      if (i < end && t[i].Is("new")) {
        // Chain starts at the word New itself, so the constructor's arguments are checked on the
        // way to the type.
        ChainResult made = Chain(t, i, end, false);
        type = made.type;
      } else {
        type = TypeAt(t, i, end);
      }
      if (i < end && t[i].IsSymbol('=')) {
        size_t to = i + 1;
        // The value ends at a comma outside parentheses: in = Max(1, 2), b As Integer it runs to
        // the second comma, not the first.
        for (int depth = 0; to < end; ++to) {
          if (t[to].IsSymbol('(')) ++depth;
          if (t[to].IsSymbol(')')) --depth;
          if (depth == 0 && t[to].IsSymbol(',')) break;
        }
        Expression(t, i + 1, to);
        i = to;
      }
      // Declaring comes after the value was checked, so Var x As Integer = x is reported unless an
      // outer x exists.
      for (auto& [n, array] : names) Declare(n, {type.name, type.isArray || array, false});
      names.clear();
      if (i < end && t[i].IsSymbol(',')) ++i;
      else if (i < end) {
        Problem("unexpected " + t[i].text + " in a declaration");
        return;
      }
    }
  }

  // Sub Name(ByRef a As T, b As Integer = 2) As T: the name is known to what follows (AddressOf
  // Name), the parameters inside.
  void Method(const Tokens& t, size_t i, size_t end) {
    while (i < end && (t[i].Is("sub") || t[i].Is("function") || t[i].Is("shared"))) ++i;
    // The method's name goes into the surrounding scope before the new one opens, so it stays
    // known after End Sub.
    if (i < end && t[i].kind == Token::Name) Declare(t[i].text, {});
    Open("method");
    while (i < end && !t[i].IsSymbol('(')) ++i;
    // Without a parameter list the scope is open all the same, which the matching End Sub or End
    // Function needs.
    if (i >= end) return;
    size_t close = Matching(t, i, end);
    size_t start = i + 1;
    // The loop includes the closing parenthesis, because it ends the last parameter as a comma
    // ends the others. If the list is never closed, close equals end, and the test j < close keeps
    // t[j] from being read there.
    for (size_t j = start; j <= close; ++j) {
      if (j < close && !t[j].IsSymbol(',')) continue;
      size_t k = start;
      while (k < j && (t[k].Is("byref") || t[k].Is("byval") || t[k].Is("optional") || t[k].Is("extends"))) ++k;
      if (k < j && t[k].kind == Token::Name) {
        std::string name = t[k++].text;
        bool isArray = k + 1 < j && t[k].IsSymbol('(') && t[k + 1].IsSymbol(')');
        if (isArray) k += 2;
        Type type;
        if (k < j && t[k].Is("as")) {
          ++k;
          type = TypeAt(t, k, j);
        }
        Declare(name, {type.name, type.isArray || isArray, false});
      }
      start = j + 1;
    }
  }

  // A missing word gives end, which callers use directly as the limit of the expression before it.
  size_t Find(const Tokens& t, size_t from, size_t end, std::string_view word) {
    for (size_t i = from; i < end; ++i)
      if (t[i].Is(word)) return i;
    return end;
  }

  void Statement(const Tokens& t, size_t from, size_t end) {
    if (from >= end) return;
    const Token& head = t[from];
    const std::string word = head.kind == Token::Name ? Lower(head.text) : "";
    // Such lines open no scope, so the code in both branches of an #If is checked as part of the
    // block around it.
    if (!word.empty() && word[0] == '#') return;  // #If TargetWindows and the like
    if (word == "var" || word == "dim" || word == "static") return Declaration(t, from + 1, end);
    if (word == "const") {
      size_t eq = from + 1;
      while (eq < end && !t[eq].IsSymbol('=')) ++eq;
      // The value is read before the name is declared, so a constant cannot refer to itself.
      Expression(t, eq + 1, end);
      if (from + 1 < end) Declare(t[from + 1].text, {});
      return;
    }
    if (word == "if" || word == "elseif") {
      if (word == "elseif") Close("if");
      size_t then = Find(t, from + 1, end, "then");
      Expression(t, from + 1, then);
      // Nothing behind Then means a block that needs its own End If. Otherwise the statement is on
      // the same line, and no scope is opened because no End If will follow.
      if (then + 1 >= end) return Open("if");
      if (word == "elseif") Problem("ElseIf with a statement on its line");
      size_t otherwise = Find(t, then + 1, end, "else");
      Statement(t, then + 1, otherwise);
      if (otherwise < end) Statement(t, otherwise + 1, end);
      return;
    }
    if (word == "else") {
      // Each branch gets a scope of its own, so names declared under If are unknown under Else. It
      // has the same kind, so End If closes whichever branch came last.
      Close("if");
      return Open("if");
    }
    if (word == "end") {
      std::string what = from + 1 < end ? Lower(t[from + 1].text) : "";
      if (what == "select") {
        // The last Case still lies on top of its Select and has to go first, or Close would find
        // the wrong kind.
        if (scopes_.back().kind == "case") scopes_.pop_back();
        return Close("select");
      }
      if (what == "try") return CloseTryPart();
      if (what == "sub" || what == "function") return Close("method");
      return Close(what.empty() ? "block" : what);
    }
    if (word == "for") {
      if (from + 1 < end && t[from + 1].Is("each")) {
        size_t in = Find(t, from + 2, end, "in");
        // The collection is checked before the scope opens, so the loop variable cannot be used in
        // it.
        Expression(t, in + 1, end);
        Open("for");
        if (from + 2 < end) {
          // In For Each x As T In list the type stands four tokens behind For. Without As, the
          // variable is declared with an unknown type.
          size_t at = from + 4;
          Type type = from + 3 < end && t[from + 3].Is("as") ? TypeAt(t, at, in) : Type{};
          Declare(t[from + 2].text, type);
        }
        return;
      }
      size_t eq = from + 1;
      while (eq < end && !t[eq].IsSymbol('=')) ++eq;
      Expression(t, eq + 1, end);
      Open("for");
      if (from + 2 < end && t[from + 2].Is("as")) {
        size_t at = from + 3;
        Declare(t[from + 1].text, TypeAt(t, at, eq));
      } else {
        // Without As the loop uses an existing variable, which must have been declared in an outer
        // scope.
        Expression(t, from + 1, eq);
      }
      return;
    }
    if (word == "next") return Close("for");
    if (word == "while") {
      Expression(t, from + 1, end);
      return Open("while");
    }
    if (word == "wend") return Close("while");
    if (word == "do") {
      Expression(t, from + 1, end);
      return Open("do");
    }
    if (word == "loop") {
      // The scope closes before the condition is read, so Loop Until cannot use a variable
      // declared inside the loop.
      Close("do");
      return Expression(t, from + 1, end);
    }
    if (word == "select") {
      // Skips two tokens, Select and Case, to reach the value.
      Expression(t, from + 2, end);
      return Open("select");
    }
    if (word == "case") {
      // A Case has no closing word of its own; the next one ends it. At the first Case the Select
      // is on top and nothing is popped.
      if (scopes_.back().kind == "case") scopes_.pop_back();
      Open("case");
      if (!(from + 1 < end && t[from + 1].Is("else"))) Expression(t, from + 1, end);
      return;
    }
    if (word == "try") return Open("try");
    if (word == "catch") {
      CloseTryPart();
      Open("catch");
      if (from + 1 < end && t[from + 1].kind == Token::Name) {
        size_t at = from + 3;
        // A Catch without a type gives its variable the type RuntimeException.
        Type type = from + 2 < end && t[from + 2].Is("as") ? TypeAt(t, at, end) : Type{"RuntimeException"};
        Declare(t[from + 1].text, type);
      }
      return;
    }
    if (word == "finally") {
      CloseTryPart();
      // Finally uses the kind of a Catch, so that End Try closes either with the same test.
      return Open("catch");
    }
    if (word == "sub" || word == "function" || word == "private" || word == "public" || word == "protected")
      return Method(t, from + 1, end);
    if (word == "declare" || word == "soft") {
      // Declare Function Name Lib "gdi32" (hdc As Integer) As Int32: a name for the calls below.
      size_t kind = Find(t, from + 1, end, "function");
      if (kind == end) kind = Find(t, from + 1, end, "sub");
      // Only the function's name is declared; the parameters have no body in which they could be
      // used.
      if (kind + 1 < end) Declare(t[kind + 1].text, {});
      return;
    }
    if (word == "return" || word == "raise") return Expression(t, from + 1, end);
    // AddHandler obj.Event, AddressOf Method: the event is a member named without arguments.
    if (word == "addhandler" || word == "removehandler") return Expression(t, from + 1, end);
    if (word == "exit" || word == "continue") return;
    if (word == "call") {
      size_t i = from + 1;
      if (i < end && t[i].kind == Token::Name) Chain(t, i, end, false);
      return Expression(t, i, end);
    }
    // An assignment or a call.
    size_t eq = from;
    // Only an equals sign outside parentheses makes an assignment: in a(b = c) = d it is the
    // second one.
    for (int depth = 0; eq < end; ++eq) {
      if (t[eq].IsSymbol('(')) ++depth;
      if (t[eq].IsSymbol(')')) --depth;
      if (depth == 0 && t[eq].IsSymbol('=')) break;
    }
    if (eq < end) Expression(t, eq + 1, end);
    size_t i = from;
    if (head.kind != Token::Name) return Expression(t, from, eq);
    // Arguments without parentheses are allowed only when there is no assignment.
    ChainResult target = Chain(t, i, eq, eq == end);
    if (eq < end && target.last) {
      if (!target.last->property) Problem("assigns to " + target.last->name + ", which is not a property");
      else if (target.last->readOnly) Problem("assigns to " + target.last->name + ", which is read-only");
    }
    // Reads what the chain left over, such as the argument of a host function called without
    // parentheses, as in Print x.
    Expression(t, i, eq);
  }

  const Api& api_;
  std::string file_;
  std::vector<std::string>& problems_;
  std::vector<Scope> scopes_;
  int line_ = 0;
};

}  // namespace

std::vector<std::string> CheckExamples(std::string_view file, std::string_view markdown, const Api& api) {
  std::vector<std::string> problems;
  Checker checker(api, std::string(file), problems);
  std::istringstream in{std::string(markdown)};
  std::string text;
  std::vector<std::pair<int, std::string>> block;
  // inOther remembers a fenced block in another language; without it, that block's closing fence
  // would be taken for an opening one.
  bool inExample = false, inOther = false;
  int number = 0, continued = 0;
  while (std::getline(in, text)) {
    ++number;
    // Text with Windows line ends leaves a carriage return on each line, which would hide both the
    // language tag and a trailing underscore.
    if (!text.empty() && text.back() == '\r') text.pop_back();
    const std::string trimmed = Trim(text);
    if (trimmed.rfind("```", 0) == 0) {
      if (inExample) {
        checker.Block(block);
        block.clear();
        inExample = false;
      } else if (inOther) {
        inOther = false;
      } else if (Lower(Trim(trimmed.substr(3))) == "xojo") {
        inExample = true;
      } else {
        inOther = true;
      }
      continue;
    }
    if (!inExample) continue;
    // A line ending in " _" goes on in the next one.
    if (continued && !block.empty()) block.back().second += " " + trimmed;
    else block.emplace_back(number, trimmed);
    std::string code = block.back().second;
    continued = code.size() >= 2 && code.substr(code.size() - 2) == " _";
    // Drops the blank and the underscore, so F(a, _ followed by b) becomes F(a, b) before it is
    // split into tokens.
    if (continued) block.back().second.resize(code.size() - 2);
  }
  // An example without a closing fence is reported but its lines are not checked, since Block runs
  // only at the closing fence.
  if (inExample) problems.push_back(std::string(file) + ": an example is not closed");
  return problems;
}

}  // namespace reference
