// The table of a class as written beside its code: its members, each with the first host
// version that sees it. Free of windows.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "runtime/definitions.h"

// One member of a class table and the first host version that has everything it names; older
// hosts are not shown it. Start-up builds the records each host sees from these.
template <typename Record>
struct TableMember {
  TableMember() = default;
  TableMember(const Record& r) : record(r) {}  // NOLINT: a plain record is a member for every host
  TableMember(const Record& r, double since) : record(r), sinceHost(since) {}

  Record record;
  double sinceHost = 0.0;
};
using PropertyMember = TableMember<PropertyDefinition>;
using MethodMember = TableMember<MethodDefinition>;
using ConstantMember = TableMember<ConstantDefinition>;

// A member that hosts before version do not see.
template <typename Record>
TableMember<Record> SinceHost(double version, const Record& record) {
  return {record, version};
}

// A class of the plug-in, or a class extension (a host class's name and members only): its
// table as written beside its code. Registration builds the host's record from it, never
// editing the table.
struct ClassDescriptor {
  const char* name = nullptr;
  const char* superName = nullptr;
  size_t dataSize = 0;
  void* constructor = nullptr;
  void* destructor = nullptr;
  uint32_t flags = 0;
  std::span<const PropertyMember> properties{};
  std::span<const MethodMember> methods{};
  std::span<const ConstantMember> constants{};
  std::span<const PropertyMember> sharedProperties{};
  std::span<const MethodMember> sharedMethods{};
  // Events the class raises; every host sees them all, in this order.
  std::span<const EventDefinition> events{};
  // The record the host holds once the class is registered; the host writes the offset of the
  // instance data into it.
  ClassDefinition* registered = nullptr;
};
