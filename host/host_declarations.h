// The host's reading of method declarations ("Name(a as Integer, byref b as String = "") as
// Boolean"), so that a call passes each argument the way the declaration asks.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// How a value crosses the interface: its width on the stack and whether the host counts it.
enum class ValueShape { None, Int8, Int16, Int32, Int64, Single, Double, String, Object, Array, Pointer };

const char* ShapeName(ValueShape shape);
// The shape of a host type name (case-insensitive); class names and Variant are objects.
ValueShape ShapeOfType(std::string_view type);

struct DeclaredParameter {
  std::string name, type;
  bool byref = false, array = false;
  std::optional<std::string> defaultValue;
  // Its shape as passed: a byref parameter is a pointer to a variable of ShapeOfType(type).
  ValueShape Shape() const;
};

struct Declaration {
  std::string name;
  std::vector<DeclaredParameter> parameters;
  std::string returnType;  // empty: none
  bool returnsArray = false;
  ValueShape ReturnShape() const;
};

// Null when the text is not a declaration the host understands.
std::optional<Declaration> ParseDeclaration(std::string_view text);
