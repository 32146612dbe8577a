/*
 * Prepares class, extension and module records for the running host and registers them. Each
 * record is checked, has its flags adjusted in place, and goes through HandOver, which converts it
 * to a shorter layout for SDK levels below 10. Extensions take the module path on some host
 * versions. HostVersion, PluginSdkVersion and gpartname must be set before the first registration,
 * and the records must be writable.
 */
#include "runtime/registration.h"

#include <cstring>

#include "runtime/blocks.h"
#include "runtime/class_extension.h"
#include "runtime/debug_log.h"
#include "runtime/definition_checks.h"
#include "runtime/host_functions.h"
#include "runtime/plugin_state.h"

namespace {

template <typename Member>
void FixMemberFlags(Member* members, uint32_t count) {
  if (!members) return;
  for (uint32_t i = 0; i < count; ++i) members[i].flags = FixedFlags(members[i].flags, HostVersion);
}

// Has to run before HandOver, whose old-layout arrays are copies of these members and would miss
// later changes.
void FixClassFlags(ClassDefinition& c) {
  c.flags = FixedFlags(c.flags, HostVersion);
  FixMemberFlags(c.methods, c.methodCount);
  FixMemberFlags(c.sharedMethods, c.sharedMethodCount);
  FixMemberFlags(c.properties, c.propertyCount);
  FixMemberFlags(c.sharedProperties, c.sharedPropertyCount);
}

// A member that already has any scope bit keeps it. A null array with a non-zero count is logged
// and left alone.
template <typename Member>
void GiveDefaultScope(Member* members, uint32_t count, const char* nilMessage) {
  if (count > 0 && !members) {
    DebugLogMessage(nilMessage);
    return;
  }
  for (uint32_t i = 0; i < count; ++i)
    if ((members[i].flags & ScopeBits) == 0) members[i].flags |= DefaultScopeFlag;
}

// The shortened member arrays of an old-layout copy. Once the copy is registered the host
// holds them for the life of the process; until then they are freed on every way out.
class Sdk9MemberArrays {
 public:
  // Points array at a copy whose records lack their last two words; false when out of memory.
  template <typename Member>
  bool Convert(const char* converter, Member*& array, RecordCount count) {
    // Exactly one of array and count is set. The array is dropped, yet the result is true so that
    // registration goes on; false is kept for a failed allocation.
    if ((array != nullptr) != (count != 0)) {
      DebugLog("Error: %s called with wrong parameters: %p %d", converter, static_cast<void*>(array),
               static_cast<int32_t>(count));
      array = nullptr;
      return true;
    }
    if (!array) return true;
    constexpr size_t kept = kSdk9MemberWords<Member> * kWord;
    // Each non-empty array takes the next block, so another Convert call in ConvertMembers may
    // need a larger blocks_.
    OwnedBlock& block = blocks_[used_++];
    block.Reset(AllocBlock(static_cast<int64_t>(count) * int64_t{kept}));
    if (!block.Get()) return false;
    // Source records are read at their full size but packed at the shorter one: with kept at 48,
    // record 2 lands at byte 96. The result must therefore not be indexed as a Member array
    // afterwards.
    for (RecordCount i = 0; i < count; ++i) std::memcpy(block.Get<char>() + i * kept, &array[i], kept);
    array = block.Get<Member>();
    return true;
  }
  void HandOverToHost() {
    for (OwnedBlock& block : blocks_) block.Release();
  }

 private:
  OwnedBlock blocks_[6];  // a class record converts six arrays, a module five
  size_t used_ = 0;
};

// Works on the copy, so dropping the attributes here leaves the caller's record as it was if a
// later allocation fails.
bool ConvertMembers(ClassDefinition& c, Sdk9MemberArrays& arrays) {
  c.attributes = nullptr;
  c.attributeCount = 0;
  return arrays.Convert("FixProperties", c.properties, c.propertyCount) &&
         arrays.Convert("FixMethods", c.methods, c.methodCount) &&
         arrays.Convert("FixEvents", c.events, c.eventCount) &&
         arrays.Convert("FixConstants", c.constants, c.constantCount) &&
         arrays.Convert("FixProperties", c.sharedProperties, c.sharedPropertyCount) &&
         arrays.Convert("FixMethods", c.sharedMethods, c.sharedMethodCount);
}

bool ConvertMembers(ModuleDefinition& m, Sdk9MemberArrays& arrays) {
  return arrays.Convert("FixMethods", m.methods, m.methodCount) &&
         arrays.Convert("FixConstants", m.constants, m.constantCount) &&
         arrays.Convert("FixProperties", m.properties, m.propertyCount) &&
         arrays.Convert("FixStructures", m.structures, m.structureCount) &&
         arrays.Convert("FixEnums", m.enums, m.enumCount);
}

// Hosts of SDK level 10 and above read the record as it is; older ones read its first
// sdk9Words words, overwritten here by an old-layout copy.
template <typename Record>
void HandOver(Record* record, unsigned sdk9Words, HostFunction<void(Record*)>& hostRegister) {
  if (PluginSdkVersion >= 10) {
    record->version = static_cast<uint32_t>(PluginSdkVersion);
    hostRegister(record);
    return;
  }
  // All conversion happens on a copy; when memory runs out, the function returns with the original
  // record unchanged and unregistered.
  OwnedBlock copyBlock(AllocBlock(sizeof(Record)));
  auto* copy = copyBlock.Get<Record>();
  if (!copy) return;
  *copy = *record;
  copy->version = static_cast<uint32_t>(PluginSdkVersion);
  Sdk9MemberArrays arrays;
  if (!ConvertMembers(*copy, arrays)) return;
  // Only the leading words are replaced; the rest of the record keeps its former content. From
  // here its member pointers lead to old-layout arrays, so it must not be converted again.
  std::memcpy(static_cast<void*>(record), copy, sdk9Words * kWord);
  // The record now points into these blocks. Without the release, the destructor would free them
  // on return while the host still holds the record.
  arrays.HandOverToHost();
  hostRegister(record);
}

// Only a nil record or a missing part name stops a registration.
template <typename Record>
bool MayRegister(const Record* record, const char* kind) {
  if (!record) {
    DebugLog("Error: A %s registered is nil.", kind);
    return false;
  }
  if (!gpartname) {
    DebugLog("Error: gpartname is nil!? %s", record->name);
    return false;
  }
  return true;
}

}  // namespace

uint32_t FixedFlags(uint32_t flags, double hostVersion) {
  // Holds only when all legacy target bits are set and REALTargetIOS is not; those bits then give
  // way to ConsoleSafe.
  if (hostVersion < 2020.02 && (flags & (LegacyTargetBits | REALTargetIOS)) == LegacyTargetBits)
    flags = (flags & ~LegacyTargetBits) | ConsoleSafe;
  // The deferred flag is removed for every host. Version 2010.029 and later get ConsoleSafe in its
  // place; 2010.02 gets nothing.
  if (flags & DeferredConsoleSafe) {
    flags &= ~DeferredConsoleSafe;
    if (hostVersion >= 2010.029) flags |= ConsoleSafe;
  }
  return flags;
}

void RegisterClass(ClassDefinition* c) {
  if (!MayRegister(c, "class")) return;
  ClassChecks(*c);
  FixClassFlags(*c);
  // Rounds the instance data size up to a multiple of 16: 20 becomes 35, then 32 once the low four
  // bits are cleared, while 32 stays 32.
  c->dataSize = (c->dataSize + 15) & ~uint32_t{15};
  HandOver(c, kSdk9ClassWords, PluginRegisterClass);
}

void RegisterClassExtension(ClassExtensionDefinition* e) {
  if (!MayRegister(e, "class extension")) return;
  ClassExtensionChecks(*e);
  FixClassFlags(*e);
  // The member flags are already adjusted when ExtensionAsModule reads them. If it returns null,
  // nothing is registered, and the class extension call is not tried instead.
  if (HostVersion >= 2013.0 && HostVersion < 3000.0) {
    if (ModuleDefinition* m = ExtensionAsModule(e)) RegisterModule(m);
    return;
  }
  HandOver(e, kSdk9ClassWords, PluginRegisterClassExtension);
}

void RegisterModule(ModuleDefinition* m) {
  if (!MayRegister(m, "module")) return;
  ModuleChecks(*m);
  GiveDefaultScope(m->methods, m->methodCount, "Error: method array is nil while count is not zero!");
  GiveDefaultScope(m->properties, m->propertyCount, "Error: property array is nil while count is not zero!");
  GiveDefaultScope(m->enums, m->enumCount, "Error: enum array is nil while count is not zero!");
  FixMemberFlags(m->methods, m->methodCount);
  FixMemberFlags(m->properties, m->propertyCount);
  // A module that sets any flag of its own keeps its flags exactly; only a zero value gets this
  // default.
  if (m->flags == 0) m->flags = ConsoleSafe;
  HandOver(m, kSdk9ModuleWords, PluginRegisterModule);
}
