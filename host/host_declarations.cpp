/*
 * Turns the text of a method declaration into a Declaration, or into nothing when a part of it
 * does not fit. ParseDeclaration cuts off the name, scans the parameter list for commas at its own
 * level and gives each piece to ParseParameter; both leave the "as" clause to ReadType. The
 * helpers work on views into the caller's text and move them forward, and only the results are
 * copied into strings. Shapes are worked out from the type names when asked for, not stored.
 */
#include "host_declarations.h"

#include "host_interface.h"

#include <cctype>

namespace {

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// Cuts the first word (up to a space) off text.
std::string_view TakeWord(std::string_view& text) {
  // Trimming first means leading spaces never give an empty word; only a text that has run out
  // does. The rest keeps its leading space.
  text = Trim(text);
  size_t end = text.find(' ');
  std::string_view word = text.substr(0, end);
  text = end == std::string_view::npos ? std::string_view{} : text.substr(end);
  return word;
}

// "T" or "T()" after " as "; false when the text has no " as " clause.
bool ReadType(std::string_view text, std::string& type, bool& array) {
  text = Trim(text);
  if (Lower(TakeWord(text)) != "as") return false;
  text = Trim(text);
  // "String()" gives the type "String" with array true; the brackets never stay in the type name.
  array = text.size() > 2 && text.substr(text.size() - 2) == "()";
  if (array) text.remove_suffix(2);
  type = std::string(Trim(text));
  // A space left inside the type means extra words, as in "as Integer x", and the clause is
  // refused.
  return !type.empty() && type.find(' ') == std::string::npos;
}

std::optional<DeclaredParameter> ParseParameter(std::string_view text) {
  DeclaredParameter p;
  // The default goes first, so its spaces cannot disturb the word splitting below. The first "="
  // divides, so a default may hold another one. A string default keeps its quotes.
  size_t equals = text.find('=');
  if (equals != std::string_view::npos) {
    p.defaultValue = std::string(Trim(text.substr(equals + 1)));
    text = text.substr(0, equals);
  }
  std::string_view word = TakeWord(text);
  const std::string keyword = Lower(word);
  // Only byref changes how the value is passed; the other keywords are skipped to reach the name.
  if (keyword == "byref") p.byref = true;
  if (keyword == "byref" || keyword == "byval" || keyword == "extends" || keyword == "assigns")
    word = TakeWord(text);
  bool arrayName = word.size() > 2 && word.substr(word.size() - 2) == "()";
  if (arrayName) word.remove_suffix(2);
  p.name = std::string(word);
  bool arrayType = false;
  if (p.name.empty() || !ReadType(text, p.type, arrayType)) return std::nullopt;
  p.array = arrayName || arrayType;
  return p;
}

}  // namespace

const char* ShapeName(ValueShape shape) {
  switch (shape) {
    case ValueShape::None: return "nothing";
    case ValueShape::Int8: return "an 8-bit value";
    case ValueShape::Int16: return "a 16-bit integer";
    case ValueShape::Int32: return "a 32-bit integer";
    case ValueShape::Int64: return "a 64-bit integer";
    case ValueShape::Single: return "a Single";
    case ValueShape::Double: return "a Double";
    case ValueShape::String: return "a string";
    case ValueShape::Object: return "an object";
    case ValueShape::Array: return "an array";
    case ValueShape::Pointer: return "a pointer";
  }
  return "?";
}

ValueShape ShapeOfType(std::string_view type) {
  const std::string t = Lower(type);
  if (t.empty()) return ValueShape::None;
  // The host's Integer is as wide as a pointer.
  if (t == "integer" || t == "uinteger") return sizeof(HostInteger) == 8 ? ValueShape::Int64 : ValueShape::Int32;
  if (t == "int32" || t == "uint32" || t == "color") return ValueShape::Int32;
  if (t == "int64" || t == "uint64") return ValueShape::Int64;
  if (t == "boolean" || t == "int8" || t == "uint8" || t == "byte") return ValueShape::Int8;
  if (t == "int16" || t == "uint16") return ValueShape::Int16;
  if (t == "single") return ValueShape::Single;
  if (t == "double") return ValueShape::Double;
  if (t == "string") return ValueShape::String;
  if (t == "ptr") return ValueShape::Pointer;
  return ValueShape::Object;
}

ValueShape DeclaredParameter::Shape() const {
  // Tested before array, because a byref array is passed as a pointer too.
  if (byref) return ValueShape::Pointer;
  return array ? ValueShape::Array : ShapeOfType(type);
}

ValueShape Declaration::ReturnShape() const {
  return returnsArray ? ValueShape::Array : ShapeOfType(returnType);
}

std::optional<Declaration> ParseDeclaration(std::string_view text) {
  Declaration d;
  text = Trim(text);
  size_t nameEnd = text.find_first_of("( ");
  d.name = std::string(text.substr(0, nameEnd));
  if (d.name.empty()) return std::nullopt;
  std::string_view rest = nameEnd == std::string_view::npos ? std::string_view{} : text.substr(nameEnd);
  rest = Trim(rest);
  if (!rest.empty() && rest.front() == '(') {
    // The list ends at the parenthesis that closes it; "x() as T" nests one pair, and a
    // quoted default may hold anything.
    int depth = 0;
    bool quoted = false;
    size_t start = 1, i = 0;
    for (; i < rest.size(); ++i) {
      char c = rest[i];
      if (c == '"') quoted = !quoted;
      if (quoted) continue;
      if (c == '(') ++depth;
      // In (a() as Integer, b as String = ")") depth goes 1, 2, 1 over "a()", the comma at depth 1
      // ends the first piece, the quoted parenthesis is skipped, and the last one brings depth to
      // 0 with i on it.
      if (c == ')' && --depth == 0) break;
      if (c == ',' && depth == 1) {
        auto p = ParseParameter(rest.substr(start, i - start));
        if (!p) return std::nullopt;
        d.parameters.push_back(*p);
        start = i + 1;
      }
    }
    // The scan ran out before the list was closed.
    if (i == rest.size()) return std::nullopt;
    std::string_view last = Trim(rest.substr(start, i - start));
    // "()" is an empty list, but after a comma a parameter must follow: "(a as Integer, )" fails
    // in ParseParameter.
    if (!last.empty() || !d.parameters.empty()) {
      auto p = ParseParameter(last);
      if (!p) return std::nullopt;
      d.parameters.push_back(*p);
    }
    rest = Trim(rest.substr(i + 1));
  }
  // No text here means no return type; anything other than an "as" clause refuses the whole
  // declaration.
  if (!rest.empty() && !ReadType(rest, d.returnType, d.returnsArray)) return std::nullopt;
  return d;
}
