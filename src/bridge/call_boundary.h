// The one way in from the host for every member: a noexcept entry made from the table row's
// routine, which finds the object's data, begins the call's status, calls the routine and
// reports its Outcome by the class's policy. Free of windows.h.
//
// A class names its policy once, beside its data, with a declaration that the entries find:
//   struct PrinterCalls : CallsOf<PrinterData, PrinterClass, StatusEndings<...>> {};
//   PrinterCalls CallPolicy(PrinterData*);
// Routines then take the data first: Outcome<HostBoolean> PrinterPause(PrinterData& printer).
// A routine without data is a shared method; its policy is SharedCalls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "bridge/call_status.h"
#include "bridge/exceptions.h"
#include "bridge/holders.h"
#include "bridge/outcome.h"
#include "runtime/class_table.h"
#include "runtime/instance_data.h"

// Where a class says memory that ran out: in its error properties (a program that cannot catch
// an exception, or a class whose methods never raise for it), or as OutOfMemoryException.
enum class MemoryReport { InStatus, Raised };

// A class without error properties, and the shared methods: memory raises, a Windows refusal
// is the result's failure value alone.
struct QuietEndings {
  template <typename Data>
  static void Begin(Data&) {}
  template <typename Data, typename T>
  static T Finish(Data&, Outcome<T> outcome) {
    ReleaseField(outcome.message);
    if (outcome.ended == Ended::OutOfMemory) RaiseOutOfMemory();
    return outcome.value;
  }
};

// A class that keeps the outcome of its last call in Code (-1 on entry, 0 after success, the
// Windows code after a failure) and, when it has one, the system's text for it in Message.
template <typename Data, HostInteger Data::*Code, HostString Data::*Message, MemoryReport memory>
struct StatusEndings {
  static void Begin(Data& data) {
    if constexpr (Message != nullptr)
      BeginCallStatus(data.*Code, data.*Message);
    else
      data.*Code = -1;
  }
  static void Failed(Data& data, uint32_t code) {
    if constexpr (Message != nullptr)
      CallStatusFailed(data.*Code, data.*Message, code);
    else
      data.*Code = static_cast<HostInteger>(code);
  }
  // The class's own text for the code (a reference taken over) in place of the system's.
  static void Failed(Data& data, uint32_t code, HostString message) {
    if constexpr (Message != nullptr) {
      if (message) {
        data.*Code = static_cast<HostInteger>(code);
        ReleaseField(data.*Message);
        data.*Message = message;
        return;
      }
    } else {
      ReleaseField(message);
    }
    Failed(data, code);
  }
  template <typename T>
  static T Finish(Data& data, Outcome<T> outcome) {
    switch (outcome.ended) {
      case Ended::Succeeded: data.*Code = 0; break;
      case Ended::WindowsFailed: Failed(data, outcome.code, std::exchange(outcome.message, nullptr)); break;
      case Ended::OutOfMemory:
        if constexpr (memory == MemoryReport::InStatus) {
          Failed(data, kNotEnoughMemoryCode);
        } else {
          if (outcome.code) Failed(data, outcome.code);
          RaiseOutOfMemory();
        }
        break;
      case Ended::NotAttempted:
      case Ended::Raised:
      case Ended::SucceededUnreported: break;
    }
    ReleaseField(outcome.message);
    return outcome.value;
  }
};

// The data of an object of a class registered from its descriptor.
template <typename Data, const ClassDescriptor& Class>
struct DataOf {
  static Data& Instance(HostObject self) { return *InstanceData<Data>(self, Class); }
};

template <typename Data, const ClassDescriptor& Class, typename Endings>
struct CallsOf : DataOf<Data, Class>, Endings {};

using SharedCalls = QuietEndings;

namespace call_boundary {

template <typename T>
using HostResult = std::conditional_t<std::is_same_v<T, Nothing>, void, T>;

template <typename Data>
using PolicyOf = decltype(CallPolicy(static_cast<Data*>(nullptr)));

template <auto F, typename T, typename... Args>
struct Shared {
  static HostResult<T> Entry(Args... args) noexcept {
    Nothing none;
    if constexpr (std::is_same_v<T, Nothing>)
      SharedCalls::Finish(none, F(args...));
    else
      return SharedCalls::Finish(none, F(args...));
  }
};

template <auto F, typename T, typename Data, typename... Args>
struct Instance {
  static HostResult<T> Entry(HostObject self, Args... args) noexcept {
    using Policy = PolicyOf<Data>;
    Data& data = Policy::Instance(self);
    Policy::Begin(data);
    if constexpr (std::is_same_v<T, Nothing>)
      Policy::Finish(data, F(data, args...));
    else
      return Policy::Finish(data, F(data, args...));
  }
};

template <auto F, typename T, typename First, typename... Rest>
constexpr auto EntryWithFirst() {
  if constexpr (std::is_lvalue_reference_v<First>)
    return &Instance<F, T, std::remove_reference_t<First>, Rest...>::Entry;
  else
    return &Shared<F, T, First, Rest...>::Entry;
}

// An instance routine takes its object's data first, by reference; host values never are.
template <auto F, typename T, typename... Args>
constexpr auto EntryFor(Outcome<T> (*)(Args...)) {
  if constexpr (sizeof...(Args) == 0)
    return &Shared<F, T>::Entry;
  else
    return EntryWithFirst<F, T, Args...>();
}

template <auto F>
inline constexpr auto kEntry = EntryFor<F>(F);

// The entry of an instance method that begins no status: it ends as a shared method does.
template <auto F, typename T, typename Data, typename... Args>
struct Quiet {
  static HostResult<T> Entry(HostObject self, Args... args) noexcept {
    Data& data = PolicyOf<Data>::Instance(self);
    if constexpr (std::is_same_v<T, Nothing>)
      QuietEndings::Finish(data, F(data, args...));
    else
      return QuietEndings::Finish(data, F(data, args...));
  }
};

template <auto F, typename T, typename Data, typename... Args>
constexpr auto QuietEntryFor(Outcome<T> (*)(Data&, Args...)) {
  return &Quiet<F, T, Data, Args...>::Entry;
}

// Property accessors take the object's data: a getter gives the value, a setter takes it.
// They begin no status: reading a property leaves the last call's error as it was.
template <auto Get, typename T, typename Data>
struct Getter {
  static T Entry(HostObject self, HostInteger) noexcept { return Get(PolicyOf<Data>::Instance(self)); }
};
template <auto Set, typename V, typename Data>
struct Setter {
  static void Entry(HostObject self, HostInteger, V value) noexcept { Set(PolicyOf<Data>::Instance(self), value); }
};

template <auto Get, typename T, typename Data>
constexpr auto GetterFor(T (*)(Data&)) {
  return &Getter<Get, T, Data>::Entry;
}
template <auto Set, typename V, typename Data>
constexpr auto SetterFor(void (*)(Data&, V)) {
  return &Setter<Set, V, Data>::Entry;
}
template <typename V, typename Data>
V ValueOfSetter(void (*)(Data&, V));

// What the host reads in a value of type T: an address or a Windows handle (a pointer that is
// no host value) is a whole Integer to it.
template <typename T>
consteval routine_check::Shape HostShapeOf() {
  using Bare = std::remove_cv_t<T>;
  if constexpr (std::is_pointer_v<Bare> && !std::is_same_v<Bare, HostString> && !std::is_same_v<Bare, HostObject> &&
                !std::is_same_v<Bare, HostArray>)
    return routine_check::ShapeOf<HostInteger>();
  else
    return routine_check::ShapeOf<Bare>();
}

// Whether a setter takes a value of the width the host reads in the property.
template <auto Set, typename T>
inline constexpr bool kSetsType = HostShapeOf<decltype(ValueOfSetter(Set))>() == HostShapeOf<T>();

// The host type named by a property row, checked against the C++ type of its value.
template <typename T>
struct CheckedType {
  const char* text;
  consteval CheckedType(const char* type) : text(type) {  // NOLINT: written as a literal in the row
    if (HostShapeOf<T>() != routine_check::ShapeOfType(type))
      DeclarationMismatch("the property's C++ type is not the one the host passes for its declared type");
  }
};

template <typename T, typename Data>
T ValueOfGetter(T (*)(Data&));

template <typename M, typename C>
M MemberType(M C::*);
template <typename M, typename C>
C MemberClass(M C::*);

template <auto First, auto... Rest, typename Object>
auto& FieldIn(Object& object) {
  if constexpr (sizeof...(Rest) == 0)
    return object.*First;
  else
    return FieldIn<Rest...>(object.*First);
}

// The byte offset of a chain of data members (a field of a record inside the data), taken on
// storage where no object is ever made.
template <auto First, auto... Rest>
size_t FieldOffset() {
  using Data = decltype(MemberClass(First));
  union Storage {
    Storage() {}
    unsigned char bytes[sizeof(Data)];
    Data data;
  } storage;
  return static_cast<size_t>(reinterpret_cast<unsigned char*>(&FieldIn<First, Rest...>(storage.data)) -
                             storage.bytes);
}

template <auto... Members>
using FieldType = decltype(MemberType((Members, ...)));

}  // namespace call_boundary

// A method row: the entry made from the routine, its declaration checked against the entry's
// C++ types when the table is compiled.
template <auto F>
MethodDefinition Method(
    std::type_identity_t<CheckedDeclaration<std::remove_const_t<decltype(call_boundary::kEntry<F>)>>> declaration,
    uint32_t flags = 0) {
  return {.function = Routine(call_boundary::kEntry<F>), .declaration = declaration.text, .flags = flags};
}

// A method that leaves the class's error properties as they are, as a property accessor does
// (a dialog's device names and page ranges: its Lasterror tells of the last dialog only);
// memory that runs out raises.
template <auto F>
MethodDefinition QuietMethod(
    std::type_identity_t<CheckedDeclaration<std::remove_const_t<decltype(call_boundary::QuietEntryFor<F>(F))>>>
        declaration,
    uint32_t flags = 0) {
  return {.function = Routine(call_boundary::QuietEntryFor<F>(F)), .declaration = declaration.text, .flags = flags};
}

// An overload that takes DesktopWindow or DesktopControl: only hosts that have them see it.
template <auto F>
MethodMember DesktopMethod(
    std::type_identity_t<CheckedDeclaration<std::remove_const_t<decltype(call_boundary::kEntry<F>)>>> declaration) {
  return SinceHost(kDesktopClassesVersion, Method<F>(declaration, REALTargetDesktop));
}

// A property read and written through routines that take the object's data: Get gives the
// value, Set (none: read-only) takes it; the declared type is checked against both.
template <auto Get, auto Set = nullptr>
PropertyDefinition OwnProperty(
    const char* name,
    std::type_identity_t<call_boundary::CheckedType<decltype(call_boundary::ValueOfGetter(Get))>> type,
    uint32_t flags = 0) {
  void* setter = nullptr;
  if constexpr (Set != nullptr) {
    static_assert(call_boundary::kSetsType<Set, decltype(call_boundary::ValueOfGetter(Get))>,
                  "the setter takes another type than the getter gives");
    setter = Routine(call_boundary::SetterFor<Set>(Set));
  }
  return {.name = name, .type = type.text, .flags = flags, .getter = Routine(call_boundary::GetterFor<Get>(Get)),
          .setter = setter};
}

// A field of the instance data (or of a record in it: &Data::record, &Record::field) that the
// host reads and writes itself; offset and width come from the members.
template <auto... Members>
PropertyDefinition FieldProperty(
    const char* name, std::type_identity_t<call_boundary::CheckedType<call_boundary::FieldType<Members...>>> type,
    uint32_t flags = 0) {
  return {.name = name, .type = type.text, .flags = flags, .getter = StandardAccessor(),
          .setter = StandardAccessor(), .param = static_cast<int32_t>(call_boundary::FieldOffset<Members...>())};
}

// A field that the host reads itself and programs cannot write.
template <auto... Members>
PropertyDefinition ReadOnlyField(
    const char* name, std::type_identity_t<call_boundary::CheckedType<call_boundary::FieldType<Members...>>> type,
    uint32_t flags = 0) {
  PropertyDefinition p = FieldProperty<Members...>(name, type, flags);
  p.setter = nullptr;
  return p;
}

// A field that the host reads itself but that is written through Set, a routine of the class
// that takes the object's data and the value.
template <auto Set, auto... Members>
PropertyDefinition FieldWithSetter(
    const char* name, std::type_identity_t<call_boundary::CheckedType<call_boundary::FieldType<Members...>>> type,
    uint32_t flags = 0) {
  static_assert(call_boundary::kSetsType<Set, call_boundary::FieldType<Members...>>,
                "the setter takes another type than the field holds");
  PropertyDefinition p = FieldProperty<Members...>(name, type, flags);
  p.setter = Routine(call_boundary::SetterFor<Set>(Set));
  return p;
}
