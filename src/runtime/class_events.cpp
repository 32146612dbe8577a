#include "runtime/class_events.h"

#include "runtime/host_functions.h"
#include "runtime/plugin_state.h"

RecordCount RegisteredEventWord(const ClassDescriptor& cls, size_t index) {
  const ClassDefinition* record = cls.registered;
  if (!record || !record->events || index >= record->eventCount) return 0;
  const size_t words = PluginSdkVersion >= 10 ? sizeof(EventDefinition) / kWord : kSdk9MemberWords<EventDefinition>;
  const auto* at = reinterpret_cast<const RecordCount*>(record->events) + index * words;
  return at[offsetof(EventDefinition, forSystemUse) / kWord];
}

void* EventHandler(HostObject self, const ClassDescriptor& cls, size_t index) {
  if (!cls.registered || index >= cls.events.size()) return nullptr;
  return GetEventInstance(self, static_cast<HostInteger>(RegisteredEventWord(cls, index)));
}
