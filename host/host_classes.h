// Host classes: the host's own (Object, Window, Graphics, Date, the exceptions, ...) and,
// once registered, those of the plug-in, with the modules it registered.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "host_interface.h"
#include "host_records.h"

using HostFunctionTable = std::map<std::string, void*, std::less<>>;
// Where a part of the host reports what makes a test fail: the host's list of problems.
using ProblemSink = std::function<void(std::string)>;
// A word of a registration record as the host reads it: as wide as a pointer.
using RecordWord = host_record::Word;

// Members as the host read them from the plug-in's registration records.
struct HostProperty {
  std::string name, type;
  uint32_t flags = 0;
  void* getter = nullptr;  // all bits set: the host's standard accessor
  void* setter = nullptr;
  int32_t param = 0;
};

struct HostMethod {
  std::string declaration;
  void* function = nullptr;
  void* setter = nullptr;
  uint32_t flags = 0;
};

struct HostConstant {
  std::string name, value;  // from the declaration "name = value"
  uint32_t flags = 0;
};

struct HostEvent {
  std::string declaration;
  RecordWord hostWord = 0;  // what the host wrote into the record
};

struct HostMembers {
  std::vector<HostProperty> properties, sharedProperties;
  std::vector<HostMethod> methods, sharedMethods;
  std::vector<HostConstant> constants;
  std::vector<HostEvent> events;
};

bool IsStandardAccessor(const void* accessor);

struct HostClassImpl {
  std::string name;
  HostClassImpl* super = nullptr;
  // The host's own instance methods that REALLoadObjectMethod finds, by declaration.
  std::map<std::string, void*, std::less<>> methods;
  // Properties that every new instance has, inherited by subclasses: Integer ones with
  // their starting values, String ones starting as nil.
  std::map<std::string, HostInteger, std::less<>> integerProperties;
  std::set<std::string, std::less<>> stringProperties;

  // For a class the plug-in registered: its record (which the host keeps and writes
  // forSystemUse into) and what the host read from it.
  RecordWord* record = nullptr;
  uint32_t flags = 0;
  RecordWord dataSize = 0;
  void* constructor = nullptr;
  void* destructor = nullptr;
  // Registered members, and the members of class extensions of this class after them.
  HostMembers members;

  bool IsA(const HostClassImpl* other) const;
  // Searched from this class up through its superclasses; null when there is none.
  void* FindMethod(std::string_view declaration) const;
  const HostProperty* FindProperty(std::string_view name) const;
};

struct HostModule {
  std::string name;
  RecordWord* record = nullptr;
  uint32_t flags = 0;
  HostMembers members;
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

  HostModule* FindModule(std::string_view name);
  HostModule& AddModule(std::string name);
  const std::deque<HostModule>& Modules() const { return modules_; }

  void AddFunctions(HostFunctionTable& table);

 private:
  std::deque<HostClassImpl> classes_;
  std::deque<HostModule> modules_;
};
