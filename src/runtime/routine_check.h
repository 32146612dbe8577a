// Checks at compile time that a routine's C++ types are the ones the host passes for the member's
// declaration on the architecture being built: an Integer is 64-bit on x86-64, so a routine that
// takes or returns int32_t for it would see only half of the value. Free of windows.h.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <type_traits>

#include "runtime/host_types.h"

namespace routine_check {

// What one value is at the interface: its width, or a word-sized pointer or handle.
enum class Shape { None, Int8, Int16, Int32, Int64, Single, Double, Pointer };

template <typename T>
consteval Shape ShapeOf() {
  if constexpr (std::is_void_v<T>) return Shape::None;
  else if constexpr (std::is_pointer_v<T>) return Shape::Pointer;
  else if constexpr (std::is_same_v<T, float>) return Shape::Single;
  else if constexpr (std::is_same_v<T, double>) return Shape::Double;
  else if constexpr (!std::is_integral_v<T>) return Shape::None;  // host values behind a pointer
  else if constexpr (sizeof(T) == 1) return Shape::Int8;
  else if constexpr (sizeof(T) == 2) return Shape::Int16;
  else if constexpr (sizeof(T) == 4) return Shape::Int32;
  else return Shape::Int64;
}

consteval char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

consteval bool Same(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

consteval std::string_view Trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// The shape of a host type name; arrays, texts and every object are pointers.
consteval Shape ShapeOfType(std::string_view type) {
  type = Trim(type);
  if (type.size() >= 2 && type.substr(type.size() - 2) == "()") return Shape::Pointer;
  if (Same(type, "integer") || Same(type, "uinteger"))
    return sizeof(HostInteger) == 8 ? Shape::Int64 : Shape::Int32;
  if (Same(type, "int32") || Same(type, "uint32") || Same(type, "color")) return Shape::Int32;
  if (Same(type, "int64") || Same(type, "uint64")) return Shape::Int64;
  if (Same(type, "int16") || Same(type, "uint16")) return Shape::Int16;
  if (Same(type, "boolean") || Same(type, "int8") || Same(type, "uint8") || Same(type, "byte")) return Shape::Int8;
  if (Same(type, "single")) return Shape::Single;
  if (Same(type, "double")) return Shape::Double;
  return Shape::Pointer;
}

// "name [as] type": the text after the last " as " outside quotes, before any " = default".
consteval std::string_view TypeOfParameter(std::string_view p) {
  size_t equals = std::string_view::npos;
  bool quoted = false;
  for (size_t i = 0; i < p.size(); ++i) {
    if (p[i] == '"') quoted = !quoted;
    if (!quoted && p[i] == '=') {
      equals = i;
      break;
    }
  }
  p = Trim(p.substr(0, equals));
  for (size_t i = p.size(); i >= 4; --i)
    if (Same(p.substr(i - 4, 4), " as ")) return p.substr(i);
  return {};
}

struct Parameter {
  bool byref = false;
  bool array = false;  // "x() as T"
  Shape shape = Shape::None;
};

consteval Parameter ParameterOf(std::string_view text) {
  text = Trim(text);
  Parameter p;
  for (std::string_view keyword : {"byref ", "byval ", "extends ", "assigns "}) {
    if (text.size() > keyword.size() && Same(text.substr(0, keyword.size()), keyword)) {
      p.byref = keyword == "byref ";
      text = Trim(text.substr(keyword.size()));
    }
  }
  std::string_view type = TypeOfParameter(text);
  std::string_view name = Trim(text.substr(0, text.size() - type.size()));
  p.array = name.find("()") != std::string_view::npos;
  p.shape = p.array ? Shape::Pointer : ShapeOfType(type);
  return p;
}

template <typename... Args>
struct Arguments {
  static constexpr size_t count = sizeof...(Args);
  static constexpr Shape shapes[count + 1] = {ShapeOf<Args>()..., Shape::None};
  // For a byref parameter: what the pointer points at.
  static constexpr Shape pointees[count + 1] = {ShapeOf<std::remove_pointer_t<Args>>()..., Shape::None};
};

// Whether a routine with these arguments and result serves the declaration, with the object
// first (not declared) for an instance method.
template <typename Result, typename... Args>
consteval bool Matches(std::string_view declaration) {
  using A = Arguments<Args...>;
  const size_t nameEnd = declaration.find_first_of("( ");
  const bool listed = nameEnd != std::string_view::npos && declaration[nameEnd] == '(';
  size_t close = listed ? declaration.size() : std::min(nameEnd, declaration.size());
  size_t declared = 0;
  Parameter parameters[32];
  if (listed) {
    int depth = 0;
    bool quoted = false;
    size_t start = nameEnd + 1;
    for (size_t i = nameEnd; i < declaration.size(); ++i) {
      const char c = declaration[i];
      if (c == '"') quoted = !quoted;
      if (quoted) continue;
      if (c == '(') ++depth;
      const bool ends = c == ')' && --depth == 0;
      if ((c == ',' && depth == 1) || ends) {
        std::string_view text = Trim(declaration.substr(start, i - start));
        if (!text.empty()) {
          if (declared == 32) return false;
          parameters[declared++] = ParameterOf(text);
        }
        start = i + 1;
      }
      if (ends) {
        close = i + 1;
        break;
      }
    }
  }
  std::string_view rest = Trim(declaration.substr(close));
  Shape result = Shape::None;
  if (!rest.empty()) {
    if (rest.size() < 3 || !Same(rest.substr(0, 3), "as ")) return false;
    result = ShapeOfType(rest.substr(3));
  }
  if (result != ShapeOf<Result>()) return false;

  size_t first = 0;
  if (A::count == declared + 1) first = 1;
  else if (A::count != declared) return false;
  if (first == 1 && A::shapes[0] != Shape::Pointer) return false;
  for (size_t i = 0; i < declared; ++i) {
    const Parameter& p = parameters[i];
    const Shape given = A::shapes[first + i];
    if (p.byref ? given != Shape::Pointer || (!p.array && A::pointees[first + i] != p.shape) : given != p.shape)
      return false;
  }
  return true;
}

template <typename F>
struct Signature;
template <typename R, typename... Args>
struct Signature<R (*)(Args...)> {
  static consteval bool Serves(std::string_view declaration) { return Matches<R, Args...>(declaration); }
};

// The entries of the call boundary are noexcept: the host sees the same function.
template <typename R, typename... Args>
struct Signature<R (*)(Args...) noexcept> : Signature<R (*)(Args...)> {};

}  // namespace routine_check

// Never defined: a call of it in a constant evaluation stops the build, and the compiler shows
// the line of the call with its text. The layers are built without C++ exceptions, so no throw.
void DeclarationMismatch(const char* reason);

// A member declaration checked against its routine F when the table is compiled; a mismatch
// stops the build at the table entry.
template <typename F>
struct CheckedDeclaration {
  const char* text;
  consteval CheckedDeclaration(const char* declaration) : text(declaration) {
    if (!routine_check::Signature<F>::Serves(declaration))
      DeclarationMismatch("the routine's C++ types are not those the host passes for this declaration");
  }
};
