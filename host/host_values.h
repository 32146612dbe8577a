// The simulated host's values: strings, objects and arrays, with strict reference counting.
// A value's memory is given back when its last reference goes, all but a small record at its
// address that the host keeps while it lives: the address is never handed out again, so a
// released handle stays recognisable and any use of it is reported instead of corrupting memory.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "host_classes.h"
#include "host_encodings.h"
#include "host_interface.h"
#include "host_placement.h"

class HostEvents;

enum class ValueKind { String, Object, Array };

struct ValueHeader {
  ValueKind kind;
  int32_t refs = 1;
  uint32_t serial = 0;
  bool permanent = false;  // host-owned for the whole session (not a leak)
  bool finalizing = false;  // its last reference is gone and its destructor runs
  virtual ~ValueHeader() = default;
  virtual std::string Describe() const = 0;
  // Gives back what the value holds once its last reference is gone; what Describe needs stays.
  virtual void FreeContents() = 0;
  // Where host_placement puts it: above 4 GB when a test asks for that.
  static void* operator new(size_t size) { return AllocateValue(size); }
  static void operator delete(void* p) { FreeValue(p); }
};

struct HostStringImpl : ValueHeader {
  uint32_t encoding = host_encoding::kUnknown;
  std::string bytes;  // std::string keeps the zero byte behind the bytes that the host promises
  std::string Describe() const override;
  void FreeContents() override;
};

// An object's instance data for a plug-in class starts at a fixed offset from its address;
// the host writes that offset into the class record's forSystemUse word. The bytes of the
// host's own objects (a MemoryBlock's) are a block of their own, given back with the object.
struct HostObjectImpl : ValueHeader {
  static constexpr size_t kDataOffset = 256;
  static void* operator new(size_t size, size_t dataSize);
  static void operator delete(void* p, size_t dataSize);
  static void operator delete(void* p);

  HostClassImpl* cls = nullptr;
  size_t dataSize = 0;
  std::map<std::string, HostInteger, std::less<>> integers;  // Integer properties by name
  std::function<void()> onDeath;  // the host's own clean-up when the last reference goes
  std::map<std::string, HostString, std::less<>> strings;  // String properties; each non-nil holds a reference
  // Every REALSetPropValueInteger that set a property, in order.
  std::vector<std::pair<std::string, HostInteger>> integerSets;
  std::unique_ptr<unsigned char[]> ownData;  // the bytes of a host object that has any
  unsigned char* Data() { return ownData ? ownData.get() : reinterpret_cast<unsigned char*>(this) + kDataOffset; }
  std::string Describe() const override;
  void FreeContents() override;
};

struct HostArrayImpl : ValueHeader {
  std::vector<HostObject> items;  // each non-nil item holds one reference
  size_t releasedCount = 0;       // the item count when it was released
  std::string Describe() const override;
  void FreeContents() override;
};

class HostValues {
 public:
  // Objects of a class named only by its name are made in classes; events hears of each
  // object's death.
  HostValues(HostClasses& classes, HostEvents& events, ProblemSink report)
      : classes_(classes), events_(events), report_(std::move(report)) {}
  ~HostValues();
  HostValues(const HostValues&) = delete;
  HostValues& operator=(const HostValues&) = delete;

  HostString NewString(std::string_view bytes, uint32_t encoding);
  // A new object of that class with zero-filled instance data; one reference, the caller's.
  HostObject NewObject(HostClassImpl* cls, size_t dataSize = 0);
  HostObject NewObject(std::string_view className);
  // An object as the host program makes it: for a class of the plug-in, zero-filled
  // instance data of the registered size and the class constructor called with it.
  HostObject NewInstance(HostClassImpl* cls);
  HostArray NewArray(HostInteger count);

  // A live value of that kind, or null after reporting what is wrong with the handle.
  HostStringImpl* LiveString(HostString s, const char* operation);
  HostObjectImpl* LiveObject(HostObject o, const char* operation);
  HostArrayImpl* LiveArray(HostArray a, const char* operation);

  void Retain(const void* handle, const char* operation);
  void Release(const void* handle, const char* operation);
  int32_t RefCount(const void* handle) const;

  // One line per value that still holds references and is not host-owned.
  std::vector<std::string> Leaks() const;

  void AddFunctions(HostFunctionTable& table);

 private:
  ValueHeader* Known(const void* handle) const;
  ValueHeader* Live(const void* handle, ValueKind kind, const char* operation);
  void ReportNil(const char* operation, const char* what);
  template <typename T>
  T* Adopt(std::unique_ptr<T> value);
  void Died(ValueHeader* value);

  HostClasses& classes_;
  HostEvents& events_;
  ProblemSink report_;
  // Every value made, by handle: live ones whole, released ones as the record left of them.
  std::unordered_map<const void*, std::unique_ptr<ValueHeader>> values_;
  std::map<uint32_t, const ValueHeader*> live_;  // by serial: leaks are listed in the order made
  uint32_t nextSerial_ = 1;
};
