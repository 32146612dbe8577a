#include "host_classes.h"

#include "sim_host.h"

bool HostClassImpl::IsA(const HostClassImpl* other) const {
  for (const HostClassImpl* c = this; c; c = c->super)
    if (c == other) return true;
  return false;
}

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

HostClassImpl& HostClasses::Add(std::string name, std::string_view superName) {
  HostClassImpl& c = classes_.emplace_back();
  c.name = std::move(name);
  c.super = superName.empty() ? nullptr : Find(superName);
  return c;
}

namespace {

HostClassRef ObjectType(const char* name) {
  return name ? SimHost::Current().Classes().Find(name) : nullptr;
}

HostBoolean ObjectIsa(HostObject object, HostClassRef type) {
  if (!object || !type) return 0;
  auto* live = SimHost::Current().Values().LiveObject(object, "RuntimeObjectIsa");
  return live && live->cls->IsA(type) ? 1 : 0;
}

void* LoadObjectMethod(HostObject object, const char* declaration) {
  if (!object || !declaration) return nullptr;
  auto* live = SimHost::Current().Values().LiveObject(object, "REALLoadObjectMethod");
  if (!live) return nullptr;
  for (const HostClassImpl* c = live->cls; c; c = c->super) {
    auto found = c->methods.find(declaration);
    if (found != c->methods.end()) return found->second;
  }
  return nullptr;
}

}  // namespace

void HostClasses::AddFunctions(HostFunctionTable& table) {
  table["pluginObjectType"] = reinterpret_cast<void*>(&ObjectType);
  table["RuntimeObjectIsa"] = reinterpret_cast<void*>(&ObjectIsa);
  table["REALLoadObjectMethod"] = reinterpret_cast<void*>(&LoadObjectMethod);
}
