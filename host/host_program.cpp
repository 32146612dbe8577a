/*
 * Finds the functions and fields that a program's calls and property uses refer to, and checks
 * each use before any plug-in code runs. The lookups turn a declaration or a name into a Target.
 * Invoke in the header pushes the given arguments, Prepare checks them against that Target and
 * appends words for the defaults, and Finish releases the strings made for those defaults once the
 * call is over. Property lookups end in either an accessor to call or an address inside the
 * object's data. A failed lookup or check answers with an empty or false result instead of
 * throwing. Calls and property uses are refused while an exception is pending, so TakeException
 * has to come first.
 */
#include "host_program.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "host_values.h"

namespace {

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// An unreadable declaration gives an empty name, so a search for a real name passes over it.
std::string NameOf(std::string_view declaration) {
  auto parsed = ParseDeclaration(declaration);
  return parsed ? parsed->name : std::string();
}

// Ignores case. The length test comes first because std::equal reads as many characters of the
// literal as type has.
bool IsInteger(const std::string& type) {
  return type.size() == 7 && std::equal(type.begin(), type.end(), "integer",
                                        [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

// An Int32 value for a 64-bit Integer parameter is widened, as the host language does; its
// slot already holds the value sign-extended.
bool Compatible(const DeclaredParameter& p, const ArgumentType& given) {
  // The widening is for Integer alone. A declared Int64 still refuses an Int32, which on x86 would
  // fill one word where the callee reads two.
  if (!p.byref)
    return given.shape == p.Shape() ||
           (p.Shape() == ValueShape::Int64 && given.shape == ValueShape::Int32 && IsInteger(p.type));
  // Byref allows no widening: the callee may write the variable's full declared width through the
  // pointer, and a narrower variable would be overrun.
  const ValueShape variable = p.array ? ValueShape::Array : ShapeOfType(p.type);
  return given.shape == ValueShape::Pointer && given.pointee == variable;
}

// An integer default as the host language writes it: decimal, &h, &o, &b, true or false.
std::optional<int64_t> IntegerDefault(const std::string& text) {
  if (text == "true" || text == "True") return 1;
  if (text == "false" || text == "False") return 0;
  int base = 10;
  std::string digits = text;
  if (digits.size() > 2 && digits[0] == '&') {
    char kind = static_cast<char>(std::tolower(static_cast<unsigned char>(digits[1])));
    // An unknown letter gives base 0, which is refused below. "&h1F" leaves the digits "1F" and
    // base 16, so 31.
    base = kind == 'h' ? 16 : kind == 'o' ? 8 : kind == 'b' ? 2 : 0;
    digits = digits.substr(2);
  }
  if (base == 0 || digits.empty()) return std::nullopt;
  char* end = nullptr;
  // The prefixed forms are read unsigned so that all 64 bits can be given: sixteen F digits after
  // &h become -1. Decimal goes through the signed reader, which also takes a minus sign.
  const long long value = base == 10 ? std::strtoll(digits.c_str(), &end, 10)
                                     : static_cast<long long>(std::strtoull(digits.c_str(), &end, base));
  // Text left after the digits makes the whole default unreadable, so "12x" is not taken as 12.
  if (*end != '\0') return std::nullopt;
  return value;
}

}  // namespace

HostObject HostProgram::New(std::string_view className) {
  HostClassImpl* cls = classes_.Find(className);
  if (!cls) {
    report_("New " + std::string(className) + ": the host has no such class");
    return nullptr;
  }
  return values_.NewInstance(cls);
}

namespace {

// Compares the whole declaration text, so a difference in spacing or case is enough to miss. The
// first match wins.
const HostMethod* FindByDeclaration(const std::vector<HostMethod>& methods, std::string_view declaration) {
  for (const HostMethod& m : methods)
    if (m.declaration == declaration) return &m;
  return nullptr;
}

}  // namespace

HostProgram::Target HostProgram::MakeTarget(void* function, std::string owner, std::string_view declaration,
                                            bool selfOutside) {
  Target t{.function = function, .what = owner + "." + Quoted(declaration), .selfOutside = selfOutside};
  if (!function) report_(t.what + ": no such method");
  // If parsing fails, the declaration keeps its empty name, and Prepare uses that to refuse the
  // call.
  if (auto parsed = ParseDeclaration(declaration)) t.declaration = *parsed;
  return t;
}

HostProgram::Target HostProgram::InstanceMethod(HostObject self, std::string_view declaration) {
  auto* live = values_.LiveObject(self, "method call");
  // The empty Target has a null function, which makes Prepare refuse without adding a message of
  // its own.
  if (!live) return {};
  return MakeTarget(live->cls->FindMethod(declaration), live->cls->name, declaration, true);
}

HostProgram::Target HostProgram::SharedMethod(std::string_view className, std::string_view declaration) {
  HostClassImpl* cls = classes_.Find(className);
  // An unknown class and an unknown method both end as a null function, which MakeTarget reports.
  const HostMethod* m = cls ? FindByDeclaration(cls->members.sharedMethods, declaration) : nullptr;
  return MakeTarget(m ? m->function : nullptr, std::string(className), declaration, false);
}

HostProgram::Target HostProgram::ModuleMethod(std::string_view moduleName, std::string_view declaration) {
  HostModule* module = classes_.FindModule(moduleName);
  const HostMethod* m = module ? FindByDeclaration(module->members.methods, declaration) : nullptr;
  return MakeTarget(m ? m->function : nullptr, std::string(moduleName), declaration, false);
}

HostProgram::Target HostProgram::ExtensionMethod(HostObject self, std::string_view name) {
  auto* live = values_.LiveObject(self, "extension method call");
  if (!live) return {};
  // Keeps selfOutside for each candidate because the two forms declare self differently. With one
  // argument besides self, a native method has one declared parameter, while the module form has
  // two, the first being self.
  struct Candidate {
    const HostMethod* method;
    std::string owner;
    bool selfOutside;
  };
  // Collects every match instead of stopping at the first, so an ambiguous name is reported rather
  // than settled by search order. The same name on a class and on its super counts as two.
  std::vector<Candidate> found;
  // Natively the method belongs to the class; as a module it extends the class in its first parameter.
  for (const HostClassImpl* c = live->cls; c; c = c->super)
    for (const HostMethod& m : c->members.methods)
      if (NameOf(m.declaration) == name) found.push_back({&m, c->name, true});
  for (const HostModule& module : classes_.Modules())
    for (const HostMethod& m : module.members.methods) {
      auto parsed = ParseDeclaration(m.declaration);
      if (!(m.flags & host_record::kExtensionMethodFlag) || !parsed || parsed->name != name || parsed->parameters.empty())
        continue;
      // The type may name a super of self's class, since IsA decides. A type that is no known
      // class cannot match.
      const HostClassImpl* extended = classes_.Find(parsed->parameters[0].type);
      if (extended && live->cls->IsA(extended)) found.push_back({&m, module.name, false});
    }
  if (found.size() != 1) {
    report_(live->cls->name + " extension " + std::string(name) +
            (found.empty() ? ": no such method" : ": more than one method"));
    return {};
  }
  return MakeTarget(found[0].method->function, found[0].owner, found[0].method->declaration, found[0].selfOutside);
}

// On entry, count already covers the words Invoke pushed for the given arguments, and defaults are
// added behind them. The argument and return checks go on after a mismatch so that one call can
// report several problems.
bool HostProgram::Prepare(const Target& target, const std::vector<ArgumentType>& given, ValueShape result,
                          CallWords& words, unsigned& count, std::vector<HostString>& temporaries) {
  if (!target.function) return false;
  if (exceptions_.Pending()) {
    report_(target.what + " called while an exception is pending");
    return false;
  }
  if (target.declaration.name.empty()) {
    report_(target.what + ": the host cannot read this declaration");
    return false;
  }
  const auto& parameters = target.declaration.parameters;
  // For an instance method given[0] is self, which has no declared parameter, so given[i] pairs
  // with parameters[i - 1]. The subtractions below rely on self having been passed.
  const size_t first = target.selfOutside ? 1 : 0;
  // Push sets count to kMaxWords + 1 on overflow. Starting with ok false then skips the defaults,
  // and the check after them reports the overflow.
  bool ok = count <= kMaxWords;
  // Returning here keeps the index into parameters in range in the next loop.
  if (given.size() - first > parameters.size()) {
    report_(target.what + ": " + std::to_string(given.size() - first) + " arguments for " +
            std::to_string(parameters.size()) + " parameters");
    return false;
  }
  for (size_t i = first; i < given.size(); ++i) {
    const DeclaredParameter& p = parameters[i - first];
    if (!Compatible(p, given[i])) {
      report_(target.what + ": " + p.name + " passed as " + ShapeName(given[i].shape) +
              (given[i].shape == ValueShape::Pointer ? std::string(" to ") + ShapeName(given[i].pointee) : ""));
      ok = false;
    }
  }
  // Starts at the first parameter left without an argument. With three parameters and self plus
  // one argument, given.size() is 2 and first is 1, so defaults begin at index 1. The loop ends at
  // the first default it cannot read.
  for (size_t i = given.size() - first; i < parameters.size() && ok; ++i) {
    const DeclaredParameter& p = parameters[i];
    if (!p.defaultValue) {
      report_(target.what + ": " + p.name + " left out and has no default");
      return false;
    }
    const std::string& text = *p.defaultValue;
    switch (p.Shape()) {
      case ValueShape::Int8:
      case ValueShape::Int16:
      case ValueShape::Int32:
      case ValueShape::Int64: {
        auto value = IntegerDefault(text);
        ok = value.has_value();
        if (!ok) break;
        // The width matters on x86, where a 64-bit value takes two words and anything narrower
        // takes one. The cast to int32_t keeps the low 32 bits, so &hFFFFFFFF arrives as -1.
        if (p.Shape() == ValueShape::Int64)
          Push(words, count, *value);
        else
          Push(words, count, static_cast<int32_t>(*value));
        break;
      }
      case ValueShape::Double: Push(words, count, std::strtod(text.c_str(), nullptr)); break;
      case ValueShape::Single: Push(words, count, std::strtof(text.c_str(), nullptr)); break;
      case ValueShape::String: {
        // The length test rejects a lone quote, which would otherwise count as both the opening
        // and the closing one. An empty pair of quotes is valid and passes null, the host's empty
        // text.
        ok = text.size() >= 2 && text.front() == '"' && text.back() == '"';
        HostString s = ok && text.size() > 2
                           ? values_.NewString(text.substr(1, text.size() - 2), host_encoding::kUTF8)
                           : nullptr;
        if (s) temporaries.push_back(s);
        Push(words, count, s);
        break;
      }
      default:
        // Nil is the one default accepted for the remaining shapes, and it goes as a single zero
        // word.
        ok = text == "nil" || text == "Nil";
        Push(words, count, uint32_t{0});
        break;
    }
    if (!ok) report_(target.what + ": the host cannot read the default of " + p.name);
  }
  if (count > kMaxWords) {
    report_(target.what + ": more argument words than the host passes");
    ok = false;
  }
  // The result type decides how the returned value is fetched. Floating-point and integer results
  // come back in different registers, so a wrong type would read something unrelated.
  if (result != target.declaration.ReturnShape()) {
    report_(target.what + ": returns " + ShapeName(target.declaration.ReturnShape()) + ", taken as " +
            ShapeName(result));
    ok = false;
  }
  if (!ok) Finish(temporaries);
  return ok;
}

// Invoke calls this after the function returns, so the default strings live through the call.
// Clearing the list keeps a second Finish from releasing them again.
void HostProgram::Finish(std::vector<HostString>& temporaries) {
  for (HostString s : temporaries) Release(s);
  temporaries.clear();
}

HostProgram::Property HostProgram::InstanceProperty(HostObject self, std::string_view name, ValueShape shape,
                                                    size_t size, bool write) {
  auto* live = values_.LiveObject(self, write ? "property write" : "property read");
  if (!live) return {};
  const std::string what = live->cls->name + "." + std::string(name);
  if (exceptions_.Pending()) {
    report_(what + " used while an exception is pending");
    return {};
  }
  const HostProperty* p = live->cls->FindProperty(name);
  if (!p) {
    report_(what + ": no such property");
    return {};
  }
  // Get and Set copy sizeof(T) bytes or call the accessor with T in its signature, so the shape
  // has to agree before either happens.
  if (ShapeOfType(p->type) != shape) {
    report_(what + " is " + p->type + ", used as " + ShapeName(shape));
    return {};
  }
  void* accessor = write ? p->setter : p->getter;
  if (!accessor) {
    report_(what + (write ? " is read-only" : " has no getter"));
    return {};
  }
  // A null field tells Get and Set to call the accessor. Otherwise they copy the bytes at the
  // field themselves and handle the references there.
  if (!IsStandardAccessor(accessor)) return {p, nullptr};
  // The negative test must come first, since the cast would turn a negative offset into a huge
  // one. A field at 8 of size 8 in 12 bytes of data is refused, as 16 exceeds 12.
  if (p->param < 0 || static_cast<size_t>(p->param) + size > live->dataSize) {
    report_(what + ": field at " + std::to_string(p->param) + " outside the instance data of " +
            std::to_string(live->dataSize) + " bytes");
    return {};
  }
  return {p, live->Data() + p->param};
}

const HostProperty* HostProgram::SharedProperty(std::string_view owner, std::string_view name, ValueShape shape,
                                                bool write) {
  const std::string what = std::string(owner) + "." + std::string(name);
  if (exceptions_.Pending()) {
    report_(what + " used while an exception is pending");
    return nullptr;
  }
  // A class of that name is preferred, and modules are searched only when there is none. Constant
  // looks up its owner in the same order.
  const std::vector<HostProperty>* properties = nullptr;
  if (HostClassImpl* cls = classes_.Find(owner)) properties = &cls->members.sharedProperties;
  else if (HostModule* module = classes_.FindModule(owner)) properties = &module->members.properties;
  const HostProperty* p = nullptr;
  if (properties)
    for (const HostProperty& candidate : *properties)
      if (candidate.name == name) p = &candidate;
  if (!p) {
    report_(what + ": no such shared property");
    return nullptr;
  }
  void* accessor = write ? p->setter : p->getter;
  // A standard accessor stands for a field in an object's data. Here there is no object and self
  // is passed as null, so only a real function will do.
  if (ShapeOfType(p->type) != shape || !accessor || IsStandardAccessor(accessor)) {
    report_(what + ": " + p->type + " property cannot be " + (write ? "set" : "read") + " as " + ShapeName(shape));
    return nullptr;
  }
  return p;
}

std::string HostProgram::Constant(std::string_view owner, std::string_view name) {
  const std::vector<HostConstant>* constants = nullptr;
  if (HostClassImpl* cls = classes_.Find(owner)) constants = &cls->members.constants;
  else if (HostModule* module = classes_.FindModule(owner)) constants = &module->members.constants;
  if (constants)
    for (const HostConstant& c : *constants)
      if (c.name == name) return c.value;
  // The empty text returned here could also be a constant's value, so the report is what tells the
  // two apart.
  report_(std::string(owner) + "." + std::string(name) + ": no such constant");
  return {};
}

// Null is nil or the empty text and carries no reference, so it is left out of the counting.
void HostProgram::Retain(const void* value) {
  if (value) values_.Retain(value, "the program");
}

void HostProgram::Release(const void* value) {
  if (value) values_.Release(value, "the program");
}

void HostProgram::Drop(const void* value) { Release(value); }

std::optional<RaisedException> HostProgram::TakeException() {
  auto raised = exceptions_.Take();
  if (raised.empty()) return std::nullopt;
  // Only the first exception taken is handed on.
  return raised.front();
}
