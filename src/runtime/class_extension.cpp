/*
 * Rewrites a class extension as a module definition whose methods name the extended object as
 * their first parameter. ExtensionAsModule counts the routines, derives a new declaration for each
 * and collects the records in ModuleMethods. Until the last step every block belongs to a local
 * owner, so a failure on the way frees what was built and returns null. On success the module, its
 * name, the method array and each declaration are separate blocks that nothing here frees any
 * more.
 */
#include "runtime/class_extension.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "runtime/blocks.h"
#include "runtime/debug_log.h"
#include "runtime/plugin_state.h"

namespace {

constexpr int kMaxDeclaration = 999;

// A new text of at most kMaxDeclaration characters, or null: a longer declaration would
// reach the host cut short, so it is not made at all.
__attribute__((format(gnu_printf, 1, 2))) char* NewDeclaration(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  // Measuring uses up args, so the writing pass needs a copy taken beforehand.
  va_copy(again, args);
  const int length = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  char* text = nullptr;
  if (length >= 0 && length <= kMaxDeclaration) {
    text = static_cast<char*>(AllocBlock(length + 1));
    if (text) std::vsnprintf(text, static_cast<size_t>(length) + 1, format, again);
  }
  va_end(again);
  return text;
}

// The module's method array with the texts it points at, freed together unless handed over.
class ModuleMethods {
 public:
  // The 16 extra bytes keep the request above 0, a size AllocBlock refuses, when no method has a
  // routine. Append does not check the capacity, so the count given here must cover every call.
  explicit ModuleMethods(uint32_t capacity)
      : block_(AllocBlock(int64_t{capacity} * int64_t{sizeof(MethodDefinition)} + 16)) {}
  ModuleMethods(const ModuleMethods&) = delete;
  ModuleMethods& operator=(const ModuleMethods&) = delete;
  ~ModuleMethods() {
    for (uint32_t i = 0; i < count_; ++i) FreeBlock(const_cast<char*>(Records()[i].declaration));
  }

  bool Allocated() const { return block_.Get() != nullptr; }
  uint32_t Count() const { return count_; }

  // Adds the record for one routine of an extension method; false for a missing declaration.
  bool Append(const MethodDefinition& method, void* routine, char* declaration) {
    if (!declaration) return false;
    MethodDefinition& record = Records()[count_++];
    record.function = routine;
    record.setter = nullptr;
    record.declaration = declaration;
    record.flags = method.flags | ExtensionMethodFlag;
    record.attributeCount = method.attributeCount;
    record.attributes = method.attributes;
    return true;
  }

  MethodDefinition* HandOver() {
    // With the count at 0 the destructor does not walk records in a block that is gone; the
    // declarations go to the new owner along with the array.
    count_ = 0;
    return static_cast<MethodDefinition*>(block_.Release());
  }

 private:
  MethodDefinition* Records() const { return block_.Get<MethodDefinition>(); }

  OwnedBlock block_;
  uint32_t count_ = 0;
};

}  // namespace

char* AddExtendsParameter(const char* declaration, const char* className) {
  if (!declaration) return nullptr;
  // Whichever comes first decides: "Foo(x as Integer)" becomes "Foo(extends ref as Bar, x as
  // Integer)", and "Foo as Integer" becomes "Foo(extends ref as Bar) as Integer".
  const size_t at = std::strcspn(declaration, "( ");
  const int head = static_cast<int>(at);
  if (declaration[at] == '(')
    return NewDeclaration("%.*s(extends ref as %s, %s", head, declaration, className, declaration + at + 1);
  if (declaration[at] == ' ')
    return NewDeclaration("%.*s(extends ref as %s)%s", head, declaration, className, declaration + at);
  return NewDeclaration("%s(extends ref as %s)", declaration, className);
}

char* AddAssignsParameter(const char* declaration) {
  if (!declaration) return nullptr;
  // The return type moves inside as the type of the assigned value: "Foo(extends ref as Bar) as
  // Integer" becomes "Foo(extends ref as Bar, assigns value as Integer)".
  if (const char* close = std::strchr(declaration, ')'))
    return NewDeclaration("%.*s, assigns value%s)", static_cast<int>(close - declaration), declaration, close + 1);
  if (const char* space = std::strchr(declaration, ' '))
    return NewDeclaration("%.*s(assigns value%s)", static_cast<int>(space - declaration), declaration, space);
  DebugLogTexts("Error: Keine Klammer in der Deklaration", declaration);
  return nullptr;
}

ModuleDefinition* ExtensionAsModule(const ClassExtensionDefinition* e) {
  if (e->methodCount == 0 || !e->methods) return nullptr;
  char name[100];
  std::snprintf(name, sizeof name, "%s%s%s", e->name, gpartname, "ExtensionZRQ");

  OwnedBlock module(AllocBlock(sizeof(ModuleDefinition)));
  if (!module.Get()) {
    DebugLogMessage("Warning: Failed to allocate memory for module definition.");
    return nullptr;
  }
  uint32_t records = 0;
  // A method with both a setter and a function takes two records; the loop that appends them must
  // follow the same conditions.
  for (uint32_t i = 0; i < e->methodCount; ++i)
    records += (e->methods[i].setter ? 1 : 0) + (e->methods[i].function ? 1 : 0);
  ModuleMethods methods(records);
  if (!methods.Allocated()) {
    DebugLogMessage("Warning: Failed to allocate memory for method definitions.");
    return nullptr;
  }
  for (uint32_t i = 0; i < e->methodCount; ++i) {
    const MethodDefinition& method = e->methods[i];
    if (method.setter) {
      // The intermediate text is freed at the end of this block. A null from either step travels
      // on to Append, which refuses it.
      OwnedBlock extended(AddExtendsParameter(method.declaration, e->name));
      if (!methods.Append(method, method.setter, AddAssignsParameter(extended.Get<char>()))) return nullptr;
    }
    if (method.function &&
        !methods.Append(method, method.function, AddExtendsParameter(method.declaration, e->name)))
      return nullptr;
  }
  OwnedBlock nameCopy(AllocBlock(static_cast<int64_t>(std::strlen(name)) + 1));
  if (!nameCopy.Get()) return nullptr;
  // The terminator comes from the zero-filled block, which is one byte longer than the name.
  std::memcpy(nameCopy.Get(), name, std::strlen(name));

  auto* definition = module.Get<ModuleDefinition>();
  definition->version = static_cast<uint32_t>(PluginSdkVersion);
  definition->name = static_cast<const char*>(nameCopy.Release());
  // The count has to be read before HandOver resets it.
  definition->methodCount = methods.Count();
  definition->methods = methods.HandOver();
  definition->properties = &DebuggingProperty;
  definition->propertyCount = 1;
  definition->flags = ConsoleSafe;
  module.Release();
  return definition;
}
