#include "plugin/class_records.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <new>

#include "runtime/debug_log.h"
#include "runtime/plugin_state.h"
#include "runtime/registration.h"

namespace {

// One block per registered class, chained: the host reads the records for as long as the
// plug-in is loaded, so they are given back only when the DLL is unloaded.
class KeptRecords {
 public:
  KeptRecords() = default;
  // A copy would free the same chain a second time.
  KeptRecords(const KeptRecords&) = delete;
  KeptRecords& operator=(const KeptRecords&) = delete;
  ~KeptRecords() {
    while (first_) {
      Block* block = first_;
      // The link is read before its block is freed.
      first_ = block->next;
      std::free(block);
    }
  }

  // Zeroed bytes, aligned for any record; null when out of memory.
  std::byte* Add(size_t bytes) {
    auto* block = static_cast<Block*>(std::calloc(1, sizeof(Block) + bytes));
    if (!block) return nullptr;
    block->next = first_;
    first_ = block;
    return reinterpret_cast<std::byte*>(block + 1);
  }

 private:
  // The alignment also rounds up the header's size, so block + 1, where the payload starts, is
  // aligned as strictly as the block itself.
  struct alignas(std::max_align_t) Block {
    Block* next;
  };
  Block* first_ = nullptr;
};

KeptRecords keptRecords;

template <typename Record>
bool Sees(const TableMember<Record>& member, double hostVersion) {
  return hostVersion >= member.sinceHost;
}

// Has to count with the same test that Place copies with; otherwise the arrays would outgrow the
// block.
template <typename Record>
size_t SeenBytes(std::span<const TableMember<Record>> members, double hostVersion) {
  return sizeof(Record) * static_cast<size_t>(std::count_if(
                              members.begin(), members.end(), [&](const auto& m) { return Sees(m, hostVersion); }));
}

// Copies the members that the host sees to at and moves at past them; their array, or null
// when the host sees none.
template <typename Record>
Record* Place(std::span<const TableMember<Record>> members, double hostVersion, RecordCount& count,
              std::byte*& at) {
  // With sinceHost values 0, 9 and 5 on a host of version 6, the first and third members land in
  // slots 0 and 1, and at moves on by two records.
  auto* first = reinterpret_cast<Record*>(at);
  count = 0;
  for (const TableMember<Record>& m : members)
    if (Sees(m, hostVersion)) new (&first[count++]) Record(m.record);
  at += count * sizeof(Record);
  return count ? first : nullptr;
}

// When memory runs out, registered becomes null and a warning is logged; the callers then skip
// this class, and the others can still be registered.
ClassDefinition* LinkedRecord(ClassDescriptor& d) {
  d.registered = BuildClassRecord(d, HostVersion);
  if (!d.registered) DebugLog("Warning: Failed to allocate memory for the class definition of %s.", d.name);
  return d.registered;
}

}  // namespace

ClassDefinition* BuildClassRecord(const ClassDescriptor& d, double hostVersion) {
  const size_t bytes = sizeof(ClassDefinition) + d.events.size_bytes() + SeenBytes(d.properties, hostVersion) +
                       SeenBytes(d.methods, hostVersion) + SeenBytes(d.constants, hostVersion) +
                       SeenBytes(d.sharedProperties, hostVersion) + SeenBytes(d.sharedMethods, hostVersion);
  std::byte* at = keptRecords.Add(bytes);
  if (!at) return nullptr;
  auto* c = new (at) ClassDefinition{.version = kCurrentREALControlVersion,
                                     .name = d.name,
                                     .superName = d.superName,
                                     .dataSize = d.dataSize,
                                     .constructor = d.constructor,
                                     .destructor = d.destructor,
                                     .flags = d.flags};
  at += sizeof(ClassDefinition);
  c->properties = Place(d.properties, hostVersion, c->propertyCount, at);
  c->methods = Place(d.methods, hostVersion, c->methodCount, at);
  c->constants = Place(d.constants, hostVersion, c->constantCount, at);
  c->sharedProperties = Place(d.sharedProperties, hostVersion, c->sharedPropertyCount, at);
  c->sharedMethods = Place(d.sharedMethods, hostVersion, c->sharedMethodCount, at);
  // The host writes each event's word into these copies: they stay writable and alive.
  if (!d.events.empty()) {
    c->events = reinterpret_cast<EventDefinition*>(at);
    c->eventCount = d.events.size();
    for (const EventDefinition& e : d.events) {
      new (at) EventDefinition(e);
      at += sizeof(EventDefinition);
    }
  }
  return c;
}

void RegisterDescribedClass(ClassDescriptor& d) {
  if (ClassDefinition* record = LinkedRecord(d)) RegisterClass(record);
}

void RegisterDescribedExtension(ClassDescriptor& d) {
  if (ClassDefinition* record = LinkedRecord(d)) RegisterClassExtension(record);
}
