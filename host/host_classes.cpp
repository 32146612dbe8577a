/*
 * Keeps the host's registry of classes and modules and answers the plug-in's questions about them:
 * type by name, inheritance, methods by declaration, and new instances. Lookups of methods and
 * properties climb the super chain from the object's class, so the nearest class wins. The
 * functions entered by AddFunctions are called without a host and fetch it through
 * SimHost::Current().
 */
#include "host_classes.h"

#include "sim_host.h"

// The standard accessor is a marker value in place of an address, so it is compared as a number
// and must not be called.
bool IsStandardAccessor(const void* accessor) {
  return reinterpret_cast<uintptr_t>(accessor) == host_record::kStandardAccessor;
}

// A class counts as its own kind; a null other matches nothing.
bool HostClassImpl::IsA(const HostClassImpl* other) const {
  for (const HostClassImpl* c = this; c; c = c->super)
    if (c == other) return true;
  return false;
}

// In each class the methods added by the host come before those of its own declaration, and both
// come before the super class. The declaration has to match as a whole, parameter names included.
void* HostClassImpl::FindMethod(std::string_view declaration) const {
  for (const HostClassImpl* c = this; c; c = c->super) {
    auto own = c->methods.find(declaration);
    if (own != c->methods.end()) return own->second;
    for (const HostMethod& m : c->members.methods)
      if (m.declaration == declaration) return m.function;
  }
  return nullptr;
}

const HostProperty* HostClassImpl::FindProperty(std::string_view name) const {
  for (const HostClassImpl* c = this; c; c = c->super)
    for (const HostProperty& p : c->members.properties)
      if (p.name == name) return &p;
  return nullptr;
}

// A super class has to be added before the classes that name it, since Add looks it up at once.
// RuntimeException therefore comes in the first list.
HostClasses::HostClasses() {
  Add("Object", "");
  for (const char* name : {"Window", "DesktopWindow", "Control", "DesktopControl", "Graphics",
                           "Picture", "Date", "FolderItem", "MemoryBlock", "Variant",
                           "RuntimeException"})
    Add(name);
  for (const char* name : {"NilObjectException", "UnsupportedOperationException",
                           "OutOfMemoryException", "OutOfBoundsException", "IllegalCastException"})
    Add(name, "RuntimeException");
}

HostClassImpl* HostClasses::Find(std::string_view name) {
  for (auto& c : classes_)
    if (c.name == name) return &c;
  return nullptr;
}

// Classes point at each other through super, so the container must not move its elements when it
// grows. An unknown super name leaves super null.
HostClassImpl& HostClasses::Add(std::string name, std::string_view superName) {
  HostClassImpl& c = classes_.emplace_back();
  c.name = std::move(name);
  c.super = superName.empty() ? nullptr : Find(superName);
  return c;
}

HostModule* HostClasses::FindModule(std::string_view name) {
  for (auto& m : modules_)
    if (m.name == name) return &m;
  return nullptr;
}

HostModule& HostClasses::AddModule(std::string name) {
  HostModule& m = modules_.emplace_back();
  m.name = std::move(name);
  return m;
}

namespace {

HostClassRef ObjectType(const char* name) {
  return name ? SimHost::Current().Classes().Find(name) : nullptr;
}

HostBoolean ObjectIsa(HostObject object, HostClassRef type) {
  auto* live = SimHost::Current().Values().LiveObject(object, "RuntimeObjectIsa");
  // The answer is 0 for a dead object or a null type; the object is checked even when the type is
  // null.
  return live && type && live->cls->IsA(type) ? 1 : 0;
}

void* LoadObjectMethod(HostObject object, const char* declaration) {
  auto* live = SimHost::Current().Values().LiveObject(object, "REALLoadObjectMethod");
  if (!declaration) return nullptr;
  // A call without a declaration has already returned and does not count as a failure point.
  if (SimHost::Current().Failures().Fails(FailureKind::Host, "REALLoadObjectMethod")) return nullptr;
  return live ? live->cls->FindMethod(declaration) : nullptr;
}

HostObject NewInstance(const char* className) {
  SimHost& host = SimHost::Current();
  // Counts the call whatever comes of it, including an injected failure or an unknown class, both
  // of which give nil.
  host.CountCall("PluginNewInstance");
  if (host.Failures().Fails(FailureKind::Host, "PluginNewInstance")) return nullptr;
  HostClassImpl* cls = className ? host.Classes().Find(className) : nullptr;
  return cls ? host.Values().NewInstance(cls) : nullptr;
}

}  // namespace

void HostClasses::AddFunctions(HostFunctionTable& table) {
  table["pluginObjectType"] = reinterpret_cast<void*>(&ObjectType);
  table["RuntimeObjectIsa"] = reinterpret_cast<void*>(&ObjectIsa);
  table["REALLoadObjectMethod"] = reinterpret_cast<void*>(&LoadObjectMethod);
  table["PluginNewInstance"] = reinterpret_cast<void*>(&NewInstance);
}
