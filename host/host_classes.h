// Host classes: the host's own (Object, Window, Graphics, Date, the exceptions, ...) and,
// once registered, those of the plug-in.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "runtime/host_types.h"

using HostFunctionTable = std::map<std::string, void*, std::less<>>;

struct HostClassImpl {
  std::string name;
  HostClassImpl* super = nullptr;
  // The instance methods REALLoadObjectMethod finds, by declaration.
  std::map<std::string, void*, std::less<>> methods;
  // Properties that every new instance has, inherited by subclasses: Integer ones with
  // their starting values, String ones starting as nil.
  std::map<std::string, int32_t, std::less<>> integerProperties;
  std::set<std::string, std::less<>> stringProperties;
  // For a class the plug-in registered: its record, read word by word as the host sees it.
  const uint32_t* record = nullptr;

  bool IsA(const HostClassImpl* other) const;
};

class HostClasses {
 public:
  HostClasses();
  HostClasses(const HostClasses&) = delete;
  HostClasses& operator=(const HostClasses&) = delete;

  // Null when the host has no class of that name.
  HostClassImpl* Find(std::string_view name);
  // A new class under an existing superclass (empty: none).
  HostClassImpl& Add(std::string name, std::string_view superName = "Object");

  void AddFunctions(HostFunctionTable& table);

 private:
  std::deque<HostClassImpl> classes_;
};
