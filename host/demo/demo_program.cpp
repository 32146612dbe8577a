/*
 * Looks up what the plug-in registered, moves text between UTF-8 and the host's strings, and reads
 * constants for the demonstration. HasMethod compares whole declarations, while HasExtension
 * parses each declaration and compares only the name. StringProperty passes the value it holds to
 * Utf8 and returns a copy, so its callers have no reference to give back. Constant and
 * StringConstant start from the same host text and differ in how they read it.
 */
#include "demo_program.h"

#include <windows.h>

#include <cstdlib>

#include "host_strings.h"

bool DemoProgram::HasClass(std::string_view name) {
  for (const std::string& c : host_.RegisteredClasses())
    if (c == name) return true;
  return false;
}

bool DemoProgram::HasMethod(std::string_view className, std::string_view declaration) {
  // Find is asked only for a class on the registered list, so a class missing there counts as
  // having no methods.
  const HostClassImpl* c = HasClass(className) ? host_.Classes().Find(className) : nullptr;
  if (!c) return false;
  for (const auto* list : {&c->members.methods, &c->members.sharedMethods})
    for (const HostMethod& m : *list)
      if (m.declaration == declaration) return true;
  return false;
}

bool DemoProgram::HasExtension(std::string_view className, std::string_view method) {
  auto named = [&](const HostMethod& m) {
    auto parsed = ParseDeclaration(m.declaration);
    return parsed && parsed->name == method;
  };
  if (const HostClassImpl* c = host_.Classes().Find(className))
    for (const HostMethod& m : c->members.methods)
      if (named(m)) return true;
  for (const HostModule& module : host_.Classes().Modules())
    for (const HostMethod& m : module.members.methods)
      if (named(m)) return true;
  return false;
}

std::wstring DemoProgram::Wide(std::string_view utf8) {
  // UTF-8 never becomes more UTF-16 units than it has bytes, so its size is enough room. The two
  // bytes of "é" become one unit and the resize cuts the rest; empty or failed input gives an
  // empty string.
  std::wstring wide(utf8.size(), L'\0');
  int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(),
                              static_cast<int>(wide.size()));
  wide.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return wide;
}

Held<HostString> DemoProgram::Text(std::string_view utf8) {
  return Held<HostString>(host_, host_.Values().NewString(utf8, host_encoding::kUTF8));
}

std::string DemoProgram::Utf8(HostString s) {
  if (!s) return {};
  HostStringImpl* live = host_.Values().LiveString(s, "demo");
  if (!live) return {};
  std::string out;
  // Text that is UTF-8 already, or that cannot be converted, is returned with its bytes unchanged.
  if (live->encoding == host_encoding::kUTF8 || !ConvertHostText(live->bytes, live->encoding, host_encoding::kUTF8, out))
    return live->bytes;
  return out;
}

std::string DemoProgram::StringProperty(HostObject o, std::string_view name) {
  Held<HostString> value(host_, host_.Get<HostString>(o, name));
  std::string text = Utf8(value.get());
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
  return text;
}

int32_t DemoProgram::Constant(std::string_view owner, std::string_view name) {
  std::string text = host_.Constant(owner, name);
  // "&hFF" is read from its third character in base 16 and gives 255. The unsigned parse lets
  // "&hFFFFFFFF" through in full, which the cast turns into -1.
  if (text.size() > 2 && text[0] == '&' && (text[1] == 'h' || text[1] == 'H'))
    return static_cast<int32_t>(std::strtoul(text.c_str() + 2, nullptr, 16));
  return static_cast<int32_t>(std::strtol(text.c_str(), nullptr, 10));
}

std::string DemoProgram::StringConstant(std::string_view owner, std::string_view name) {
  std::string text = host_.Constant(owner, name);
  // The size check keeps a single quote mark from counting as both the opening and the closing
  // one.
  return text.size() >= 2 && text.front() == '"' && text.back() == '"' ? text.substr(1, text.size() - 2) : text;
}

std::string DemoProgram::Raised() {
  auto raised = host_.TakeException();
  return raised ? raised->className + " \"" + raised->message + "\"" : std::string();
}
