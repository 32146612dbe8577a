/*
 * Inspects class, class extension and module records and logs what is inconsistent in them. Each
 * entry point tests the record's own words and its count and array pairs first, then walks the
 * member tables, and looks last at console-safe flags and, for classes and extensions, at field
 * offsets. The early steps read only pointers and counts; the walks repeat the bounds tests
 * themselves, because a bad pair is logged but does not stop the run. Message formats travel
 * through the helpers as data, so each must fit the arguments that its helper passes.
 */
#include "runtime/definition_checks.h"

#include <cstring>
#include <initializer_list>

#include "runtime/ascii_text.h"
#include "runtime/debug_log.h"
#include "runtime/plugin_state.h"

// The messages are passed around as tables, so their formats are not literals here.
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"

namespace {

// Above this a count is taken as unusable and the array is not read; exactly 10000 entries are
// still walked.
constexpr uint32_t kMemberLimit = 10000;
// Stricter than kMemberLimit: a table of 1500 methods is logged as a wrong pair, yet its entries
// are still checked.
constexpr uint32_t kPairLimit = 1000;
// Used for the constants of a class only, so 1500 of them pass where 1500 methods would not.
constexpr uint32_t kClassConstantLimit = 4000;

// Counts are printed as the host would read them back: signed.
int32_t Signed(RecordCount n) { return static_cast<int32_t>(n); }

// A pair is right when both halves are empty, or when the array is there and the count is from 1
// to limit. With a limit of 1000, a null array with count 3, an array with count 0 and a count of
// 1001 are all wrong.
bool PairWrong(const void* array, RecordCount count, uint32_t limit) {
  return count != 0 ? (!array || count > limit) : array != nullptr;
}

// One row of a pair table. The format must take %s and then %d; with the format warnings switched
// off above, the compiler does not catch a mismatch. The limit stands last so that a row can leave
// it out.
struct Pair {
  const void* array;
  RecordCount count;
  const char* format;  // (owner name, count)
  uint32_t limit = kPairLimit;
};

// Compares pointers and counts without reading an entry, so it can run on a record whose arrays
// are unusable.
void CheckPairs(const char* name, std::initializer_list<Pair> pairs) {
  for (const Pair& p : pairs)
    if (PairWrong(p.array, p.count, p.limit)) DebugLog(p.format, name, Signed(p.count));
}

// Members that must not be there at all.
void CheckEmpty(const char* name, std::initializer_list<Pair> pairs) {
  // Either half alone is a finding, so an array with count 0 is logged with the number 0. The
  // limit of the row plays no part.
  for (const Pair& p : pairs)
    if (p.count != 0 || p.array) DebugLog(p.format, name, Signed(p.count));
}

void CheckAttributes(const char* owner, const char* member, const AttributeDefinition* attributes,
                     RecordCount count) {
  // Clearing the local count keeps the loop from reading past a plausible table; the record keeps
  // its value.
  if (count > kMemberLimit) {
    DebugLog("Error: attribute count out of range for %s.%s: %d.", owner, member, Signed(count));
    count = 0;
  }
  // Silent, because the callers test the pair as well and log a count without an array there.
  if (!attributes) return;
  for (RecordCount i = 0; i < count; ++i) {
    const AttributeDefinition& a = attributes[i];
    if (!a.name) DebugLog("Error: %s.%s has an attribute without name! Index: %d", owner, member, Signed(i));
    if (!a.value)
      DebugLog("Error: %s.%s has an attribute without value! Name: %s Index: %d", owner, member, a.name,
               Signed(i));
  }
}

// Per-member attribute pair and list, under the member's own name (declaration or name).
void CheckMemberAttributes(const char* owner, const char* member, const AttributeDefinition* attributes,
                           RecordCount count, const char* pairFormat) {
  // The two checks overlap on purpose of range: 1001 to 10000 attributes give the pair line and
  // are still walked, while 10001 give the pair line and the range line and none is read.
  if (PairWrong(attributes, count, kPairLimit)) DebugLog(pairFormat, owner, member, Signed(count));
  CheckAttributes(owner, member, attributes, count);
}

// CheckTable passes the owner and one number to either text, so both need %s followed by %d.
struct TableTexts {
  const char* outOfRange;  // (owner, count)
  const char* nullEntry;   // (owner, 0); null: a null array is skipped silently
};

// The walk shared by the member tables: it decides whether the array may be read, then hands each
// entry and its index to checkOne.
template <typename Member, typename CheckOne>
void CheckTable(const char* owner, const Member* array, RecordCount count, TableTexts texts, CheckOne checkOne) {
  // Tested before the null array, so a null array with count 20000 gets the range line and not the
  // null one.
  if (count > kMemberLimit) {
    DebugLog(texts.outOfRange, owner, Signed(count));
    return;
  }
  if (count == 0) return;
  if (!array) {
    // The tables without this text are those whose count and array the entry points already
    // compare, so a null array there has been logged before.
    if (texts.nullEntry) DebugLog(texts.nullEntry, owner, 0);
    return;
  }
  // The index fits a signed 32-bit number, as count is at most kMemberLimit here.
  for (RecordCount i = 0; i < count; ++i) checkOne(array[i], Signed(i));
}

// Serves instance, shared and module methods alike, so the log line does not tell which of the
// tables a method came from.
void CheckMethods(const char* owner, const MethodDefinition* methods, RecordCount count) {
  CheckTable(owner, methods, count,
             {"Error: method count out of range for %s: %d.", "Error: method %s.%d is NULL."},
             [owner](const MethodDefinition& m, int32_t i) {
               // Reported by index, since the declaration is the only text that names a method.
               if (!m.declaration) DebugLog("Error: The method %s.%d has nil declaration.", owner, i);
               if (!m.function) DebugLog("Error: The method %s.%s has nil function.", owner, m.declaration);
               CheckMemberAttributes(owner, m.declaration, m.attributes, m.attributeCount,
                                     "Error: The method %s.%s has the wrong attributeCount value: %d");
             });
}

void CheckConstants(const char* owner, const ConstantDefinition* constants, RecordCount count) {
  CheckTable(owner, constants, count,
             {"Error: constant count out of range for %s: %d.", "Error: Constant %s.%d is NULL."},
             [owner](const ConstantDefinition& c, int32_t i) {
               if (!c.declaration) DebugLog("Error: The constant %s.%d has nil declaration.", owner, i);
               CheckMemberAttributes(owner, c.declaration, c.attributes, c.attributeCount,
                                     "Error: The constant %s.%s has the wrong attributeCount value: %d");
             });
}

void CheckEvents(const char* owner, const EventDefinition* events, RecordCount count) {
  CheckTable(owner, events, count, {"Error: event count out of range for %s: %d.", nullptr},
             [owner](const EventDefinition& e, int32_t i) {
               if (!e.declaration) DebugLog("Error: The event %s.%d has nil declaration.", owner, i);
               CheckMemberAttributes(owner, e.declaration, e.attributes, e.attributeCount,
                                     "Error: The event %s.%s has the wrong attributeCount value: %d");
             });
}

void CheckDelegates(const char* owner, const DelegateDefinition* delegates, RecordCount count) {
  CheckTable(owner, delegates, count, {"Error: delegate count out of range for %s: %d.", nullptr},
             [owner](const DelegateDefinition& d, int32_t i) {
               if (!d.declaration) DebugLog("Error: The delegate %s.%d has nil declaration.", owner, i);
               // Only a warning, unlike the other findings on a delegate.
               if (d.flags == 0) DebugLog("Warning: The delegate %s.%s has 0 for flags.", owner, d.declaration);
               CheckMemberAttributes(owner, d.declaration, d.attributes, d.attributeCount,
                                     "Error: The delegate %s.%s has the wrong attributeCount value: %d");
             });
}

// A null setter is no finding, because it marks a read-only property; a null getter is one.
void CheckProperty(const char* owner, const PropertyDefinition& p, int32_t i) {
  if (!p.name) DebugLog("Error: The property %s.%d has nil name.", owner, i);
  if (!p.getter) DebugLog("Error: The property %s.%s has nil getter.", owner, p.name);
  // The marker is an address with all bits set, so it is compared and never called.
  const bool standardGetter = p.getter == StandardAccessor();
  const bool standardSetter = p.setter == StandardAccessor();
  if (!p.type) {
    DebugLog("Error: The property %s.%d has nil type.", owner, i);
  } else if (EqualsIgnoringAsciiCase(p.type, "double")) {
    if (standardGetter) DebugLog("Error: The property %s.%s needs custom getter.", owner, p.name);
    if (standardSetter) DebugLog("Error: The property %s.%s needs custom setter.", owner, p.name);
  } else {
    // The host reads the field itself here, so param is a byte offset and must be a multiple of 4:
    // 8 passes, 6 leaves 2 and is logged. With a routine of the class param need not be an offset
    // and is not tested.
    if (standardGetter && p.param % 4 != 0)
      DebugLog("Error: The property %s.%s has unaligned offset %d.", owner, p.name, p.param);
    // Tested apart from the getter, so a field with both standard accessors and offset 6 is logged
    // twice.
    if (standardSetter && p.param % 4 != 0)
      DebugLog("Error: The property %s.%s has unaligned offset %d.", owner, p.name, p.param);
  }
  if (p.editor) DebugLog("Error: The property %s.%s has editor.", owner, p.name);
  if (PairWrong(p.enums, p.enumCount, kPairLimit))
    DebugLog("Error: The property %s.%s has wrong enumCount: %d", owner, p.name, Signed(p.enumCount));
  if (PairWrong(p.attributes, p.attributeCount, kPairLimit))
    DebugLog("Error: The property %s.%s has attributes: %d", owner, p.name, Signed(p.attributeCount));
  CheckAttributes(owner, p.name, p.attributes, p.attributeCount);
}

void CheckProperties(const char* owner, const PropertyDefinition* properties, RecordCount count) {
  CheckTable(owner, properties, count, {"Error: property count out of range for %s: %d.", nullptr},
             [owner](const PropertyDefinition& p, int32_t i) { CheckProperty(owner, p, i); });
}

// True when ConsoleSafe is the only target bit; scope and other bits are masked out. Flags 0x26
// leave 0x4 and match, 0x204 also names the desktop and does not, and 0 does not.
bool ConsoleSafeMember(uint32_t flags) { return (flags & TargetMask) == ConsoleSafe; }

// Calls each(member) for the members the per-record checks would visit.
template <typename Member, typename Each>
void ForEachMember(const Member* array, RecordCount count, Each each) {
  // Uses the same bounds as CheckTable, which has already logged an oversized count, so nothing is
  // said here.
  if (!array || count > kMemberLimit) return;
  for (RecordCount i = 0; i < count; ++i) each(array[i]);
}

// These lines go through DebugLogTexts and so begin with DebugLogPrefix, which the error lines do
// not.
void CheckConsoleSafeMethods(const char* message, const char* owner, const MethodDefinition* methods,
                             RecordCount count) {
  ForEachMember(methods, count, [&](const MethodDefinition& m) {
    if (ConsoleSafeMember(m.flags)) DebugLogTexts(message, owner, m.declaration);
  });
}

void CheckConsoleSafeProperties(const char* message, const char* owner, const PropertyDefinition* properties,
                                RecordCount count, const char* exempt = nullptr) {
  ForEachMember(properties, count, [&](const PropertyDefinition& p) {
    // The name must match exactly, case included; the null test comes first because strcmp needs a
    // text.
    if (exempt && p.name && std::strcmp(p.name, exempt) == 0) return;
    if (ConsoleSafeMember(p.flags)) DebugLogTexts(message, owner, p.name);
  });
}

// Combines two independent checks: the flags of the members against those of the class, and the
// fields against the size of the instance data.
void CheckConsoleSafetyAndOffsets(const ClassDefinition& c) {
  // Compares the whole flags word, not just its target bits. A class with 0x204 counts as
  // console-unsafe although it contains ConsoleSafe, and its members with 0x4 alone are logged.
  if (c.flags != 0 && c.flags != ConsoleSafe) {
    CheckConsoleSafeMethods("Console-safe method in console-unsafe class: ", c.name, c.methods, c.methodCount);
    CheckConsoleSafeMethods("Console-safe shared method in console-unsafe class: ", c.name, c.sharedMethods,
                            c.sharedMethodCount);
    CheckConsoleSafeProperties("Console-safe property in console-unsafe class: ", c.name, c.properties,
                               c.propertyCount);
    // DebuggingProperty carries ConsoleSafe whatever the class's flags are, so without the
    // exemption a console-unsafe class that shares it would be logged for it.
    CheckConsoleSafeProperties("Console-safe shared property in console-unsafe class: ", c.name,
                               c.sharedProperties, c.sharedPropertyCount, "Debugging");
  }
  // Runs whatever the flags are, and over instance properties only, because param is an offset
  // into the instance data.
  ForEachMember(c.properties, c.propertyCount, [&](const PropertyDefinition& p) {
    const bool standard = p.getter == StandardAccessor() || p.setter == StandardAccessor();
    // A field is taken to be 4 bytes long. With a dataSize of 16, offset 12 ends at 16 and passes,
    // while 16 would end at 20 and is logged. The sum is made in 64 bits so that a param near the
    // 32-bit maximum cannot overflow.
    if (standard && int64_t{p.param} + 4 > static_cast<int64_t>(c.dataSize))
      DebugLog("Error: Offset for variable too big: %s.%s %d %d", c.name, p.name, p.param, Signed(c.dataSize));
  });
}

}  // namespace

// Must see the record before registration changes it: the version has to be the table's own
// constant, and forSystemUse still zero.
void ClassChecks(const ClassDefinition& c) {
  const char* name = c.name;
  if (c.version != kCurrentREALControlVersion)
    DebugLog("Error: The class %s has the wrong kCurrentREALControlVersion: %d vs. %d", name, Signed(c.version),
             Signed(kCurrentREALControlVersion));
  if (!name) DebugLog("Error: A class without name.");
  // The host stores the offset of the instance data in this word, so a table must leave it empty.
  if (c.forSystemUse != 0)
    DebugLog("Error: The class %s has the wrong forSystemUse value: %d", name, Signed(c.forSystemUse));
  CheckPairs(name, {
      {c.properties, c.propertyCount, "Error: The class %s has the wrong propertyCount value: %d"},
      {c.methods, c.methodCount, "Error: The class %s has the wrong methodCount value: %d"},
      {c.events, c.eventCount, "Error: The class %s has the wrong eventCount value: %d"},
      {c.eventInstances, c.eventInstanceCount, "Error: The class %s has the wrong eventInstanceCount value: %d"},
      {c.constants, c.constantCount, "Error: The class %s has the wrong constantCount value: %d",
       kClassConstantLimit},
      {c.sharedProperties, c.sharedPropertyCount,
       "Error: The class %s has the wrong sharedPropertyCounttionCount value: %d"},
      {c.sharedMethods, c.sharedMethodCount, "Error: The class %s has the wrong sharedMethodCount value: %d"},
      {c.attributes, c.attributeCount, "Error: The class %s has the wrong attributeCount value: %d"},
      {c.delegates, c.delegateCount, "Error: The class %s has the wrong delegateCount value: %d"},
      {c.enums, c.enumCount, "Error: The class %s has the wrong enumCount value: %d"},
  });
  // Matches the text anywhere in the superclass name, case included. A subclass without data of
  // its own passes.
  if (c.superName && c.dataSize > 0 && std::strstr(c.superName, "ZRQ"))
    DebugLog("Warning: The subclass %s of %s has data size: %d", name, c.superName, Signed(c.dataSize));
  // Exact equality: a class with 0x400 alone is logged on such a host, one with 0x404 is not.
  if (HostVersion < 2020.02 && c.flags == REALTargetIOS)
    DebugLog("Warning: iOS only class registered for old Xojo: %s", name);
  CheckAttributes("", name, c.attributes, c.attributeCount);
  CheckMethods(name, c.methods, c.methodCount);
  CheckProperties(name, c.properties, c.propertyCount);
  CheckConstants(name, c.constants, c.constantCount);
  CheckEvents(name, c.events, c.eventCount);
  CheckDelegates(name, c.delegates, c.delegateCount);
  // Shared members pass through the same helpers as instance members and follow the same rules.
  CheckMethods(name, c.sharedMethods, c.sharedMethodCount);
  CheckProperties(name, c.sharedProperties, c.sharedPropertyCount);
  CheckConsoleSafetyAndOffsets(c);
}

// An extension adds members to a class that exists already, so a superclass, instance data,
// events, constants, shared members, delegates and enums are findings here, where ClassChecks
// accepts them.
void ClassExtensionChecks(const ClassExtensionDefinition& e) {
  const char* name = e.name;
  if (e.version != kCurrentREALControlVersion)
    DebugLog("Error: The class extension %s has the wrong kCurrentREALControlVersion: %d vs. %d", name,
             Signed(e.version), Signed(kCurrentREALControlVersion));
  if (!name) DebugLog("Error: A class extension without name.");
  if (e.superName) DebugLog("Error: A class extension can't have super name: %s", e.superName);
  if (e.dataSize != 0) DebugLog("Error: The class extension %s has the dataSize value: %d", name, Signed(e.dataSize));
  if (e.forSystemUse != 0)
    DebugLog("Error: The class extension %s has the wrong forSystemUse value: %d", name, Signed(e.forSystemUse));
  CheckPairs(name, {
      {e.properties, e.propertyCount, "Error: The class extension %s has the wrong propertyCount value: %d"},
      {e.methods, e.methodCount, "Error: The class extension %s has the wrong methodCount value: %d"},
  });
  CheckEmpty(name, {
      {e.events, e.eventCount, "Error: The class extension %s has events: %d"},
      {e.eventInstances, e.eventInstanceCount, "Error: The class extension %s has event instances: %d"},
      {e.constants, e.constantCount, "Error: The class extension %s has constants: %d"},
      {e.sharedProperties, e.sharedPropertyCount, "Error: The class extension %s has shared Properties: %d"},
      {e.sharedMethods, e.sharedMethodCount, "Error: The class extension %s has shared Methods: %d"},
  });
  CheckPairs(name, {{e.attributes, e.attributeCount, "Error: The class extension %s has wrong attributes: %d"}});
  CheckEmpty(name, {
      {e.delegates, e.delegateCount, "Error: The class extension %s has delegates %d"},
      {e.enums, e.enumCount, "Error: The class extension %s has enums: %d"},
  });
  // The walks include tables that must be empty, so an extension with events gets the finding on
  // their presence and also those on the single entries.
  CheckMethods(name, e.methods, e.methodCount);
  CheckProperties(name, e.properties, e.propertyCount);
  CheckConstants(name, e.constants, e.constantCount);
  CheckEvents(name, e.events, e.eventCount);
  CheckMethods(name, e.sharedMethods, e.sharedMethodCount);
  CheckProperties(name, e.sharedProperties, e.sharedPropertyCount);
  CheckDelegates(name, e.delegates, e.delegateCount);
  // Only count and format of these rows are used, hence the null arrays. Properties are allowed by
  // the pair check above but still give a warning; two events give the error from CheckEmpty and
  // this warning as well.
  for (const Pair& warning : std::initializer_list<Pair>{
           {nullptr, e.propertyCount, "Warning: The class extension %s has the propertyCount value: %d"},
           {nullptr, e.constantCount, "Warning: The class extension %s has the constantCount value: %d"},
           {nullptr, e.eventCount, "Warning: The class extension %s has the eventCount value: %d"},
           {nullptr, e.sharedPropertyCount, "Warning: The class extension %s has the sharedProperties value: %d"},
           {nullptr, e.sharedMethodCount, "Warning: The class extension %s has the sharedMethods value: %d"},
       })
    if (warning.count != 0) DebugLog(warning.format, name, Signed(warning.count));
  // Only a leading ASCII a to z is logged; an underscore or a digit passes.
  if (name && name[0] >= 'a' && name[0] <= 'z')
    DebugLog("Error: The class extension name %s does not start with capital letter.", name);
  // As an extension has a dataSize of 0, a property with a standard accessor is logged even at
  // offset 0, because 0 + 4 exceeds 0.
  CheckConsoleSafetyAndOffsets(e);
}

void ModuleChecks(const ModuleDefinition& m) {
  const char* name = m.name;
  // Unlike a class, a module may already carry PluginSdkVersion, the value that registration
  // writes over the table's constant.
  if (m.version != kCurrentREALControlVersion && m.version != static_cast<uint32_t>(PluginSdkVersion))
    DebugLog("Error: The module %s has the wrong kCurrentREALControlVersion: %d vs. %d", name, Signed(m.version),
             Signed(kCurrentREALControlVersion));
  if (!name) DebugLog("Error: A module without name.");
  // For structures and enums this is the whole check; their entries are not walked.
  CheckPairs(name, {
      {m.properties, m.propertyCount, "Error: The module %s has the wrong propertyCount value: %d"},
      {m.methods, m.methodCount, "Error: The module %s has the wrong methodCount value: %d"},
      {m.structures, m.structureCount, "Error: The module %s has the wrong structureCount value: %d"},
      {m.enums, m.enumCount, "Error: The module %s has the wrong enumCount value: %d"},
      {m.attributes, m.attributeCount, "Error: The module %s has the wrong attributeCount value: %d"},
      {m.delegates, m.delegateCount, "Error: The module %s has the wrong delegateCount value: %d"},
  });
  CheckMethods(name, m.methods, m.methodCount);
  CheckProperties(name, m.properties, m.propertyCount);
  CheckConstants(name, m.constants, m.constantCount);
  CheckDelegates(name, m.delegates, m.delegateCount);
  // Same flag rule as for classes, without an exempt name. A module record has no dataSize, so
  // there is no offset check to go with it.
  if (m.flags != 0 && m.flags != ConsoleSafe) {
    CheckConsoleSafeMethods("Console-safe method in console-unsafe module: ", name, m.methods, m.methodCount);
    CheckConsoleSafeProperties("Console-safe property in console-unsafe module: ", name, m.properties,
                               m.propertyCount);
  }
}
