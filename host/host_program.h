// What a host program does with the plug-in's classes: makes objects, calls methods, reads and
// sets properties, reads constants, sees what a call raised and drops its objects.
//
// Values go as the declaration asks: Integer HostInteger (an int32_t literal is widened to
// it, as the host language does), Int32 int32_t, Int64 int64_t, Boolean HostBoolean,
// Double double, String HostString (null is ""), objects HostObject, arrays HostArray, byref a
// pointer to the program's variable. Arguments left out get the declaration's defaults. A
// returned string or object, and a string or object read from a property, is the caller's
// reference (give it back with Drop). Every mismatch is a host problem that fails the test.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "host_classes.h"
#include "host_declarations.h"
#include "host_exceptions.h"
#include "plugin_calls.h"

class HostValues;

struct ArgumentType {
  ValueShape shape;
  ValueShape pointee;  // for a pointer: what it points at
};

template <typename T>
constexpr ArgumentType TypeOf() {
  if constexpr (std::is_same_v<T, HostString>) return {ValueShape::String, ValueShape::None};
  else if constexpr (std::is_same_v<T, HostObject>) return {ValueShape::Object, ValueShape::None};
  else if constexpr (std::is_same_v<T, HostArray>) return {ValueShape::Array, ValueShape::None};
  else if constexpr (std::is_pointer_v<T>) return {ValueShape::Pointer, TypeOf<std::remove_pointer_t<T>>().shape};
  else if constexpr (std::is_void_v<T>) return {ValueShape::None, ValueShape::None};
  else if constexpr (std::is_same_v<T, float>) return {ValueShape::Single, ValueShape::None};
  else if constexpr (std::is_same_v<T, double>) return {ValueShape::Double, ValueShape::None};
  else if constexpr (std::is_integral_v<T> && sizeof(T) == 1) return {ValueShape::Int8, ValueShape::None};
  else if constexpr (std::is_integral_v<T> && sizeof(T) == 2) return {ValueShape::Int16, ValueShape::None};
  else if constexpr (std::is_integral_v<T> && sizeof(T) == 4) return {ValueShape::Int32, ValueShape::None};
  else if constexpr (std::is_integral_v<T> && sizeof(T) == 8) return {ValueShape::Int64, ValueShape::None};
  else static_assert(sizeof(T) == 0, "not a type the host passes");
}

// Strings, objects and arrays: the host counts their references.
template <typename T>
constexpr bool kCounted = TypeOf<T>().shape == ValueShape::String || TypeOf<T>().shape == ValueShape::Object ||
                          TypeOf<T>().shape == ValueShape::Array;

class HostProgram {
 public:
  // The parts of the host that a program works with: its classes and modules, its values and
  // the exception it holds.
  HostProgram(HostClasses& classes, HostValues& values, HostExceptions& exceptions, ProblemSink report)
      : classes_(classes), values_(values), exceptions_(exceptions), report_(std::move(report)) {}
  HostProgram(const HostProgram&) = delete;
  HostProgram& operator=(const HostProgram&) = delete;

  // "New C": the class constructor word; for a plug-in class then no Constructor method.
  HostObject New(std::string_view className);
  // "New C(args)": the same, then the "Constructor" entry of that declaration.
  template <typename... A>
  HostObject New(std::string_view className, std::string_view constructor, A... args) {
    HostObject o = New(className);
    if (o) Call(o, constructor, args...);
    return o;
  }

  template <typename R = void, typename... A>
  R Call(HostObject self, std::string_view declaration, A... args) {
    return Invoke<R>(InstanceMethod(self, declaration), self, args...);
  }
  template <typename R = void, typename... A>
  R CallShared(std::string_view className, std::string_view declaration, A... args) {
    return Invoke<R>(SharedMethod(className, declaration), args...);
  }
  template <typename R = void, typename... A>
  R CallModule(std::string_view moduleName, std::string_view declaration, A... args) {
    return Invoke<R>(ModuleMethod(moduleName, declaration), args...);
  }
  // The extension method of that name on self's class, registered natively or as a module.
  template <typename R = void, typename... A>
  R CallExtension(HostObject self, std::string_view name, A... args) {
    return Invoke<R>(ExtensionMethod(self, name), self, args...);
  }

  template <typename T>
  T Get(HostObject self, std::string_view name) {
    Property p = InstanceProperty(self, name, TypeOf<T>().shape, sizeof(T), false);
    if (!p.property) return T{};
    if (p.field) {
      T value;
      std::memcpy(&value, p.field, sizeof value);
      if constexpr (kCounted<T>) Retain(value);
      return value;
    }
    return CallPlugin(reinterpret_cast<T (*)(HostObject, int32_t)>(p.property->getter), self, p.property->param);
  }
  template <typename T>
  void Set(HostObject self, std::string_view name, T value) {
    Property p = InstanceProperty(self, name, TypeOf<T>().shape, sizeof(T), true);
    if (!p.property) return;
    if (p.field) {
      if constexpr (kCounted<T>) {
        T old;
        std::memcpy(&old, p.field, sizeof old);
        Retain(value);
        Release(old);
      }
      std::memcpy(p.field, &value, sizeof value);
      return;
    }
    CallPlugin(reinterpret_cast<void (*)(HostObject, int32_t, T)>(p.property->setter), self, p.property->param, value);
  }
  // Shared properties of a class and properties of a module.
  template <typename T>
  T GetShared(std::string_view owner, std::string_view name) {
    const HostProperty* p = SharedProperty(owner, name, TypeOf<T>().shape, false);
    return p ? CallPlugin(reinterpret_cast<T (*)(HostObject, int32_t)>(p->getter), nullptr, p->param) : T{};
  }
  template <typename T>
  void SetShared(std::string_view owner, std::string_view name, T value) {
    if (const HostProperty* p = SharedProperty(owner, name, TypeOf<T>().shape, true))
      CallPlugin(reinterpret_cast<void (*)(HostObject, int32_t, T)>(p->setter), nullptr, p->param, value);
  }

  // The declared value text of a constant of a class or a module, such as "&h00000001".
  std::string Constant(std::string_view owner, std::string_view name);

  // Gives back one of the program's references (null does nothing).
  void Drop(const void* value);
  // What the last calls raised, taken from the host; none when nothing was raised.
  std::optional<RaisedException> TakeException();

  // The raw calling convention, for sweeps that build the arguments themselves.
  static constexpr unsigned kMaxWords = 32;
  // The arguments as the callee finds them. On x86 (cdecl) they are the stack's 4-byte words,
  // 64-bit values taking two; the routine reads its own parameters from the front and leaves
  // the rest. On x86-64 each argument takes one 8-byte slot; the first four travel in
  // registers, integer or floating-point by their kind, the rest on the stack.
  using Word = uintptr_t;
  static constexpr bool kSlots = sizeof(Word) == 8;
  enum class SlotKind : uint8_t { Integer, Double, Single };
  struct CallWords {
    Word word[kMaxWords];
    SlotKind kind[kMaxWords];
  };

  template <typename A>
  static void Push(CallWords& words, unsigned& count, A value) {
    constexpr unsigned n = !kSlots && sizeof(A) > 4 ? 2 : 1;
    if (count + n > kMaxWords) {
      count = kMaxWords + 1;
      return;
    }
    words.kind[count] = std::is_same_v<A, double>  ? SlotKind::Double
                        : std::is_same_v<A, float> ? SlotKind::Single
                                                   : SlotKind::Integer;
    if constexpr (n == 2 || std::is_floating_point_v<A>)
      std::memcpy(&words.word[count], &value, sizeof value);
    else if constexpr (std::is_pointer_v<A>)
      words.word[count] = reinterpret_cast<Word>(value);
    else if constexpr (std::is_signed_v<A>)
      words.word[count] = static_cast<Word>(static_cast<intptr_t>(value));
    else
      words.word[count] = static_cast<Word>(value);
    count += n;
  }

  // x86-64: the slot as the parameter type its register holds.
  template <typename P>
  static P Slot(const CallWords& words, size_t i) {
    if constexpr (std::is_same_v<P, Word>) {
      return words.word[i];
    } else {
      P value;
      std::memcpy(&value, &words.word[i], sizeof value);
      return value;
    }
  }
  template <size_t>
  using StackWord = Word;
  template <typename R, typename R0, typename R1, typename R2, typename R3, size_t... Rest>
  static R CallSlots(void* function, const CallWords& words, std::index_sequence<Rest...>) {
    using Entry = R (*)(R0, R1, R2, R3, StackWord<Rest>...);
    return CallPlugin(reinterpret_cast<Entry>(function), Slot<R0>(words, 0), Slot<R1>(words, 1), Slot<R2>(words, 2),
                      Slot<R3>(words, 3), words.word[4 + Rest]...);
  }
  // Picks each of the four register parameters' kinds, then calls.
  template <typename R, typename... Registers>
  static R CallWithKinds(void* function, const CallWords& words) {
    if constexpr (sizeof...(Registers) == 4) {
      return CallSlots<R, Registers...>(function, words, std::make_index_sequence<kMaxWords - 4>{});
    } else {
      switch (words.kind[sizeof...(Registers)]) {
        case SlotKind::Double: return CallWithKinds<R, Registers..., double>(function, words);
        case SlotKind::Single: return CallWithKinds<R, Registers..., float>(function, words);
        default: return CallWithKinds<R, Registers..., Word>(function, words);
      }
    }
  }
  template <typename R>
  static R Enter(void* function, const CallWords& words) {
    if constexpr (kSlots) {
      return CallWithKinds<R>(function, words);
    } else {
      struct Stack {
        uint32_t word[kMaxWords];
      } stack;
      for (unsigned i = 0; i < kMaxWords; ++i) stack.word[i] = static_cast<uint32_t>(words.word[i]);
      return CallPlugin(reinterpret_cast<R(__cdecl*)(Stack)>(function), stack);
    }
  }

  // A value given as its bits and its shape: Int64 and Double take two words on x86.
  static void PushBits(CallWords& words, unsigned& count, uint64_t bits, ValueShape shape) {
    if (shape == ValueShape::Double) {
      double value;
      std::memcpy(&value, &bits, sizeof value);
      Push(words, count, value);
    } else if (shape == ValueShape::Single) {
      float value;
      std::memcpy(&value, &bits, sizeof value);
      Push(words, count, value);
    } else if (shape == ValueShape::Int64) {
      Push(words, count, bits);
    } else {
      Push(words, count, static_cast<Word>(bits));
    }
  }

 private:
  struct Target {
    void* function = nullptr;  // null: nothing to call (already reported)
    std::string what = {};
    Declaration declaration = {};
    bool selfOutside = false;  // an instance method: self comes first, not declared
  };
  struct Property {
    const HostProperty* property = nullptr;  // null: nothing to access (already reported)
    unsigned char* field = nullptr;          // the standard accessor's field
  };

  Target MakeTarget(void* function, std::string owner, std::string_view declaration, bool selfOutside);
  Target InstanceMethod(HostObject self, std::string_view declaration);
  Target SharedMethod(std::string_view className, std::string_view declaration);
  Target ModuleMethod(std::string_view moduleName, std::string_view declaration);
  Target ExtensionMethod(HostObject self, std::string_view name);
  Property InstanceProperty(HostObject self, std::string_view name, ValueShape shape, size_t size, bool write);
  const HostProperty* SharedProperty(std::string_view owner, std::string_view name, ValueShape shape, bool write);

  // Checks the arguments given against the declaration and adds the defaults of the rest;
  // false when the call cannot be made. Strings made for defaults go into temporaries.
  bool Prepare(const Target& target, const std::vector<ArgumentType>& given, ValueShape result,
               CallWords& words, unsigned& count, std::vector<HostString>& temporaries);
  void Finish(std::vector<HostString>& temporaries);
  void Retain(const void* value);
  void Release(const void* value);

  template <typename R, typename... A>
  R Invoke(const Target& target, A... args) {
    CallWords words{};
    unsigned count = 0;
    (Push(words, count, args), ...);
    std::vector<HostString> temporaries;
    if (!Prepare(target, {TypeOf<A>()...}, TypeOf<R>().shape, words, count, temporaries)) {
      if constexpr (!std::is_void_v<R>) return R{};
      else return;
    }
    if constexpr (std::is_void_v<R>) {
      Enter<R>(target.function, words);
      Finish(temporaries);
    } else {
      R result = Enter<R>(target.function, words);
      Finish(temporaries);
      return result;
    }
  }

  HostClasses& classes_;
  HostValues& values_;
  HostExceptions& exceptions_;
  ProblemSink report_;
};
