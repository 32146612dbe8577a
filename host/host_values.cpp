#include "host_values.h"

#include <cstring>
#include <utility>

#include "host_placement.h"
#include "plugin_calls.h"
#include "sim_host.h"

namespace {

const char* KindName(ValueKind kind) {
  switch (kind) {
    case ValueKind::String: return "string";
    case ValueKind::Object: return "object";
    case ValueKind::Array: return "array";
  }
  // Reached only by a kind outside the enumeration; the switch covers the three it has.
  return "value";
}

// The start of a string's text that names it in a report.
constexpr size_t kDescribedBytes = 40;

}  // namespace

std::string HostStringImpl::Describe() const {
  return "string #" + std::to_string(serial) + " \"" + bytes.substr(0, kDescribedBytes) + "\"";
}

// Keeps exactly the part Describe prints, so a 1000-byte string shrinks to 40 bytes and reads the
// same in a later report.
void HostStringImpl::FreeContents() {
  if (bytes.size() > kDescribedBytes) bytes.resize(kDescribedBytes);
  bytes.shrink_to_fit();
}

// The C++ object and the plug-in's instance data share one block: 24 bytes of data make 256 + 24 =
// 280. The assertion keeps the object's own members from reaching into the data. The zeroing
// happens before the constructor runs and gives the data its initial state.
void* HostObjectImpl::operator new(size_t size, size_t dataSize) {
  static_assert(sizeof(HostObjectImpl) <= kDataOffset);
  (void)size;
  void* memory = AllocateValue(kDataOffset + dataSize);
  std::memset(memory, 0, kDataOffset + dataSize);
  return memory;
}

// The size is not needed: FreeValue gets the start of the block, which covers the object and its
// data together.
void HostObjectImpl::operator delete(void* p, size_t) { FreeValue(p); }

void HostObjectImpl::operator delete(void* p) { FreeValue(p); }

std::string HostObjectImpl::Describe() const {
  return "object #" + std::to_string(serial) + " of class " + cls->name;
}

// The class pointer and serial stay, since Describe still needs them. Swapping integerSets with an
// empty vector gives its memory back, which clear() would not do.
void HostObjectImpl::FreeContents() {
  integers.clear();
  strings.clear();
  decltype(integerSets)().swap(integerSets);
  onDeath = nullptr;
  ownData.reset();
}

std::string HostArrayImpl::Describe() const {
  // Once released, an array has no items left, so the saved count is reported. For a new, empty
  // array both are zero.
  const size_t count = items.empty() ? releasedCount : items.size();
  return "array #" + std::to_string(serial) + " of " + std::to_string(count) + " items";
}

void HostArrayImpl::FreeContents() {
  // The count must be saved before the swap empties the vector.
  releasedCount = items.size();
  std::vector<HostObject>().swap(items);
}

// Values still alive are simply deleted with values_: Died does not run, so neither class
// destructors nor onDeath are called here.
HostValues::~HostValues() = default;

// Takes ownership and numbers the value, starting from 1. The raw pointer is fetched before the
// move empties the unique_ptr. The map owns the value through a pointer, so its address stays the
// same when the map grows.
template <typename T>
T* HostValues::Adopt(std::unique_ptr<T> value) {
  value->serial = nextSerial_++;
  T* raw = value.get();
  live_.emplace(raw->serial, raw);
  values_.emplace(static_cast<ValueHeader*>(raw), std::move(value));
  return raw;
}

// Compares addresses only, so it can be asked about any pointer; a released value is found too.
ValueHeader* HostValues::Known(const void* handle) const {
  auto found = values_.find(handle);
  return found == values_.end() ? nullptr : found->second.get();
}

// The string starts with one reference, the caller's. Copying by length keeps zero bytes inside
// the text.
HostString HostValues::NewString(std::string_view bytes, uint32_t encoding) {
  auto s = std::make_unique<HostStringImpl>();
  s->kind = ValueKind::String;
  s->encoding = encoding;
  s->bytes.assign(bytes.data(), bytes.size());
  return Adopt(std::move(s));
}

HostObject HostValues::NewObject(HostClassImpl* cls, size_t dataSize) {
  // A class with a record comes from the plug-in and has its data at the fixed offset behind the
  // object. For other classes the data goes into ownData, and nothing is added to the object's
  // block.
  const bool pluginClass = cls->record != nullptr;
  std::unique_ptr<HostObjectImpl> o(new (pluginClass ? dataSize : 0) HostObjectImpl);
  o->kind = ValueKind::Object;
  o->cls = cls;
  o->dataSize = dataSize;
  if (!pluginClass && dataSize > 0) o->ownData = std::make_unique<unsigned char[]>(dataSize);
  // The walk goes from the class up to its ancestors, and insert and emplace leave existing names
  // alone, so a subclass's value wins over an inherited one of the same name.
  for (const HostClassImpl* c = cls; c; c = c->super) {
    o->integers.insert(c->integerProperties.begin(), c->integerProperties.end());
    for (const auto& name : c->stringProperties) o->strings.emplace(name, nullptr);
  }
  return Adopt(std::move(o));
}

HostObject HostValues::NewInstance(HostClassImpl* cls) {
  HostObject o = NewObject(cls, cls->dataSize);
  if (cls->constructor) CallPlugin(reinterpret_cast<void (*)(HostObject)>(cls->constructor), o);
  return o;
}

HostObject HostValues::NewObject(std::string_view className) {
  HostClassImpl* cls = classes_.Find(className);
  return NewObject(cls ? cls : &classes_.Add(std::string(className)));
}

HostArray HostValues::NewArray(HostInteger count) {
  auto a = std::make_unique<HostArrayImpl>();
  a->kind = ValueKind::Array;
  // Zero and negative counts both give an empty array; otherwise every item starts as nil.
  a->items.assign(count > 0 ? static_cast<size_t>(count) : 0, nullptr);
  return Adopt(std::move(a));
}

ValueHeader* HostValues::Live(const void* handle, ValueKind kind, const char* operation) {
  if (!handle) {
    ReportNil(operation, KindName(kind));
    return nullptr;
  }
  // The handle is looked up as an address first: a stray pointer is never dereferenced.
  ValueHeader* value = Known(handle);
  if (!value) {
    report_(std::string(operation) + ": not a " + KindName(kind) + " of this host");
    return nullptr;
  }
  if (value->kind != kind) {
    report_(std::string(operation) + ": " + value->Describe() + " passed as a " + KindName(kind));
    return nullptr;
  }
  if (value->refs <= 0 && !value->finalizing) {
    report_(std::string(operation) + ": " + value->Describe() + " used after its last release");
    return nullptr;
  }
  return value;
}

HostStringImpl* HostValues::LiveString(HostString s, const char* operation) {
  return static_cast<HostStringImpl*>(Live(s, ValueKind::String, operation));
}

HostObjectImpl* HostValues::LiveObject(HostObject o, const char* operation) {
  return static_cast<HostObjectImpl*>(Live(o, ValueKind::Object, operation));
}

HostArrayImpl* HostValues::LiveArray(HostArray a, const char* operation) {
  return static_cast<HostArrayImpl*>(Live(a, ValueKind::Array, operation));
}

void HostValues::ReportNil(const char* operation, const char* what) {
  report_(std::string(operation) + ": nil " + what + " (the runtime reads through it and faults)");
}

void HostValues::Retain(const void* handle, const char* operation) {
  if (!handle) return ReportNil(operation, "value");
  ValueHeader* value = Known(handle);
  if (!value) {
    report_(std::string(operation) + ": not a value of this host");
    return;
  }
  if (value->refs <= 0) {
    report_(std::string(operation) + ": " + value->Describe() + " used after its last release");
    return;
  }
  ++value->refs;
}

void HostValues::Release(const void* handle, const char* operation) {
  if (!handle) return ReportNil(operation, "value");
  ValueHeader* value = Known(handle);
  if (!value) {
    report_(std::string(operation) + ": not a value of this host");
    return;
  }
  if (value->refs <= 0) {
    report_(std::string(operation) + ": over-release of " + value->Describe());
    return;
  }
  if (--value->refs == 0) Died(value);
}

void HostValues::Died(ValueHeader* value) {
  if (value->kind == ValueKind::Object) {
    if (auto onDeath = std::move(static_cast<HostObjectImpl*>(value)->onDeath)) onDeath();
    for (auto& [name, text] : static_cast<HostObjectImpl*>(value)->strings)
      if (text) Release(std::exchange(text, nullptr), "string property of a dead object");
  }
  if (value->kind == ValueKind::Array) {
    auto* array = static_cast<HostArrayImpl*>(value);
    for (HostObject item : array->items)
      if (item) Release(item, "array element");
  }
  if (value->kind == ValueKind::Object) {
    auto* object = static_cast<HostObjectImpl*>(value);
    if (object->cls->destructor) {
      object->finalizing = true;
      CallPlugin(reinterpret_cast<void (*)(HostObject)>(object->cls->destructor), object);
      object->finalizing = false;
    }
    events_.ObjectDied(object);
    for (auto& [name, s] : object->strings)
      if (s) Release(std::exchange(s, nullptr), "string property");
  }
  live_.erase(value->serial);
  value->FreeContents();
}

// Gives 0 for a released value and -1 for an address that was never a value; neither is reported.
int32_t HostValues::RefCount(const void* handle) const {
  const ValueHeader* value = Known(handle);
  return value ? value->refs : -1;
}

std::vector<std::string> HostValues::Leaks() const {
  std::vector<std::string> leaks;
  for (const auto& [serial, value] : live_)
    if (!value->permanent)
      leaks.push_back("leak: " + value->Describe() + " still holds " + std::to_string(value->refs) +
                      " reference(s)");
  return leaks;
}

// The host functions of this file, called by the plug-in.
namespace {

// Their way in: the plug-in calls them with no context.
HostValues& Values() { return SimHost::Current().Values(); }

// Nil is a fault here too: the plug-in has no reason to hand it over.
void LockObject(HostObject o) { Values().Retain(o, "REALLockObject"); }

void UnlockObject(HostObject o) { Values().Release(o, "REALUnlockObject"); }

// The upper bound is the last index: 2 makes three nil items and -1 makes an empty array.
HostArray CreateArray(int32_t type, HostInteger upperBound) {
  if (type != 4) {
    SimHost::Current().AddProblem("RuntimeArrayCreateSingleDimBoundedArray: element type " +
                                  std::to_string(type) + " is not an object array");
    return nullptr;
  }
  if (SimHost::Current().Failures().Fails(FailureKind::Host, "RuntimeArrayCreateSingleDimBoundedArray")) return nullptr;
  return Values().NewArray(upperBound + 1);
}

// The runtime's insertion routine is void: what the plug-in finds in the result register is
// whatever was left there. This one leaves a value that changes from call to call and is never
// 0 or 1, so that a plug-in reading it as a result fails its tests.
HostInteger LeftInResultRegister() {
  static uint32_t left = 0x10069810;
  left += 0x10004;  // bit 1 stays clear: with it set below, no two calls in a row agree
  return static_cast<HostInteger>(left | 2u);
}

HostInteger InsertIntoArray(HostArray array, HostInteger index, HostObject object) {
  auto* live = Values().LiveArray(array, "array insertion");
  if (!live) return LeftInResultRegister();
  if (index < 0 || static_cast<size_t>(index) > live->items.size()) {
    SimHost::Current().AddProblem("array insertion: index " + std::to_string(index) +
                                  " outside 0.." + std::to_string(live->items.size()));
    return LeftInResultRegister();
  }
  if (object && !Values().LiveObject(object, "array insertion")) return LeftInResultRegister();
  // Growing the array needs memory: an insertion can fail as well, and says nothing.
  if (SimHost::Current().Failures().Fails(FailureKind::Host, "PluginObjectArrayInsertProc"))
    return LeftInResultRegister();
  if (object) Values().Retain(object, "array insertion");
  live->items.insert(live->items.begin() + index, object);
  return LeftInResultRegister();
}

using InsertRoutine = HostInteger (*)(HostArray, HostInteger, HostObject);

// The plug-in first asks for a routine and then calls it. Every live array gets the same one; null
// means the handle was reported.
InsertRoutine InsertRoutineFor(HostArray array) {
  return Values().LiveArray(array, "PluginObjectArrayInsertProc") ? &InsertIntoArray : nullptr;
}

HostInteger UpperBound(HostArray array) {
  auto* live = Values().LiveArray(array, "RuntimeUBound");
  return live ? static_cast<HostInteger>(live->items.size()) - 1 : -1;
}

// A return of 0 leaves *value untouched. A bad handle is reported, while an unknown property name
// is not.
HostBoolean GetIntegerProperty(HostObject o, const char* name, HostInteger* value) {
  auto* live = Values().LiveObject(o, "REALGetPropValueInteger");
  if (!live || !name || !value) return 0;
  auto found = live->integers.find(name);
  if (found == live->integers.end()) return 0;
  *value = found->second;
  return 1;
}

HostBoolean SetIntegerProperty(HostObject o, const char* name, HostInteger value) {
  auto* live = Values().LiveObject(o, "REALSetPropValueInteger");
  if (!live || !name) return 0;
  auto found = live->integers.find(name);
  if (found == live->integers.end()) return 0;
  found->second = value;
  // Logged even when the value is the same as before; attempts that returned 0 are not logged.
  live->integerSets.emplace_back(name, value);
  return 1;
}

// The caller owns the reference it receives.
int32_t GetStringProperty(HostObject o, const char* name, HostString* value) {
  auto* live = Values().LiveObject(o, "REALGetPropValueString");
  if (!live || !name || !value) return 0;
  auto found = live->strings.find(name);
  if (found == live->strings.end()) return 0;
  // A nil property still succeeds and hands over nil, with no reference to release.
  if (found->second) Values().Retain(found->second, "REALGetPropValueString");
  *value = found->second;
  return 1;
}

HostBoolean SetStringProperty(HostObject o, const char* name, HostString value) {
  auto* live = Values().LiveObject(o, "REALSetPropValueString");
  if (!live || !name) return 0;
  auto found = live->strings.find(name);
  if (found == live->strings.end()) return 0;
  if (value && !Values().LiveString(value, "REALSetPropValueString")) return 0;
  // The new string is retained before the old one is released. Setting the same string again at
  // count 1 goes to 2 and back to 1; in the other order it would die first.
  if (value) Values().Retain(value, "REALSetPropValueString");
  if (HostString old = std::exchange(found->second, value)) Values().Release(old, "REALSetPropValueString");
  return 1;
}

}  // namespace

void HostValues::AddFunctions(HostFunctionTable& table) {
  table["REALLockObject"] = reinterpret_cast<void*>(&LockObject);
  table["REALUnlockObject"] = reinterpret_cast<void*>(&UnlockObject);
  table["RuntimeArrayCreateSingleDimBoundedArray"] = reinterpret_cast<void*>(&CreateArray);
  table["PluginObjectArrayInsertProc"] = reinterpret_cast<void*>(&InsertRoutineFor);
  table["RuntimeArrayDirectGetInsertProc"] = reinterpret_cast<void*>(&InsertRoutineFor);
  table["RuntimeUBound"] = reinterpret_cast<void*>(&UpperBound);
  table["REALGetPropValueInteger"] = reinterpret_cast<void*>(&GetIntegerProperty);
  table["REALGetPropValueInt"] = reinterpret_cast<void*>(&GetIntegerProperty);
  table["REALSetPropValueInteger"] = reinterpret_cast<void*>(&SetIntegerProperty);
  table["REALSetPropValueInt"] = reinterpret_cast<void*>(&SetIntegerProperty);
  table["REALGetPropValueString"] = reinterpret_cast<void*>(&GetStringProperty);
  table["REALSetPropValueString"] = reinterpret_cast<void*>(&SetStringProperty);
}
