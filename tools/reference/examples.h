// The examples of the documentation held against what the plug-in registers: each ```xojo
// block is read as a host program would be, and every member of the plug-in's classes that it
// uses must be registered with that number of arguments, and every name it uses declared
// before, in a scope that is still open.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "reference.h"

namespace reference {

// One registered declaration as an example may use it.
struct ApiMember {
  std::string name;
  std::string type;  // a method's result or a property's type; empty: none
  bool isArray = false;
  bool shared = false;  // shared members and constants are reached through the class name
  bool constant = false;
  bool property = false;
  bool readOnly = false;
  int minArgs = 0, maxArgs = 0;
};

// The member named in a declaration, its result or type, and how many arguments it takes.
ApiMember ParseDeclaration(std::string_view declaration);

// What examples may use: the plug-in's classes, and the host classes it extends.
class Api {
 public:
  explicit Api(const std::vector<Registration>& registrations);
  bool HasClass(std::string_view name) const;
  // Every registered member of that name, overloads included.
  std::vector<const ApiMember*> Members(std::string_view className, std::string_view member) const;

 private:
  struct Class {
    std::string name;
    std::vector<ApiMember> members;
  };
  const Class* Find(std::string_view name) const;
  std::vector<Class> classes_;
};

// The problems of every example of one Markdown file, as "file:line: text".
std::vector<std::string> CheckExamples(std::string_view file, std::string_view markdown, const Api& api);

}  // namespace reference
