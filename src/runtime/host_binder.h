// Lazy binding of host functions by name. Free of windows.h.
#pragma once

#include <type_traits>

#include "runtime/host_types.h"

// Asks HostResolver for a function; a null resolver finds nothing.
void* LookupHostFunction(const char* name);

// A host string, object or array: a host function that takes one first works on that value
// and reads through the handle (the runtime faults on nil, it does not check).
template <typename T>
inline constexpr bool kHostValueHandle =
    std::is_same_v<T, HostString> || std::is_same_v<T, HostObject> || std::is_same_v<T, HostArray>;
template <typename... Args>
inline constexpr bool kFirstIsHostValue = false;
template <typename First, typename... Rest>
inline constexpr bool kFirstIsHostValue<First, Rest...> = kHostValueHandle<First>;

// One host function, asked for by name on first use. A function once found is
// never asked for again; one the host lacks is asked for at every call, and the
// call then gives Result{} (null, 0 or false) and leaves out-parameters alone.
// A function that works on a host value given first is never handed a nil one: that
// call gives Result{} in the same way, without asking the host.
template <typename Result, typename HostSignature>
class HostBinder;

template <typename Result, typename HostResult, typename... Args>
class HostBinder<Result, HostResult(Args...)> {
 public:
  using Function = HostResult (*)(Args...);

  constexpr explicit HostBinder(const char* name, const char* fallback = nullptr)
      : name_(name), fallback_(fallback) {}

  Function Get() {
    if (!slot_) {
      slot_ = reinterpret_cast<Function>(LookupHostFunction(name_));
      if (!slot_ && fallback_) slot_ = reinterpret_cast<Function>(LookupHostFunction(fallback_));
    }
    return slot_;
  }

  Result operator()(Args... args) {
    if constexpr (kFirstIsHostValue<Args...>) {
      if (!Receiver(args...)) {
        if constexpr (std::is_void_v<Result>) return;
        else return Result{};
      }
    }
    Function function = Get();
    if constexpr (std::is_void_v<Result>) {
      if (function) function(args...);
    } else if constexpr (std::is_same_v<Result, bool>) {
      return function && function(args...) != 0;
    } else {
      return function ? static_cast<Result>(function(args...)) : Result{};
    }
  }

 private:
  template <typename First, typename... Rest>
  static First Receiver(First first, Rest...) {
    return first;
  }

  const char* name_;
  const char* fallback_;
  Function slot_ = nullptr;
};

// A host function whose result is handed on as it is.
template <typename Signature>
struct HostFunction;
template <typename R, typename... Args>
struct HostFunction<R(Args...)> : HostBinder<R, R(Args...)> {
  using HostBinder<R, R(Args...)>::HostBinder;
};

// A host function whose integer or 8-bit result means true when non-zero.
template <typename Signature>
using HostPredicate = HostBinder<bool, Signature>;
