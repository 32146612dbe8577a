// What a member's routine tells the boundary that reports it: the value for the host and how
// the call ended. The class's policy (call_boundary.h) turns the ending into its error
// properties or a host exception, so that no routine writes them itself. Free of windows.h.
#pragma once

#include <cstdint>

#include "bridge/values.h"

enum class Ended : uint8_t {
  Succeeded,
  // A Windows call failed with code (or the host lacks a function a list needs: 127).
  WindowsFailed,
  // Memory for a record Windows fills or for the result could not be had.
  OutOfMemory,
  // The plug-in gave up before Windows was asked (a nil argument, nothing to do): the status
  // stays as the call began it.
  NotAttempted,
  // The routine raised a host exception itself (a nil object, an index out of range, a text
  // argument that could not be copied): the status stays as the call began it.
  Raised,
  // Success that leaves the status as the call began it, where a member's page promises that
  // (a constructor, ChangePrinterSettings).
  SucceededUnreported,
};

// The result of a routine that gives the host nothing (a constructor).
struct Nothing {};

template <typename T>
struct [[nodiscard]] Outcome {
  T value{};
  Ended ended = Ended::Succeeded;
  uint32_t code = 0;  // the Windows error of WindowsFailed; of OutOfMemory: of a call that had failed before
  // WindowsFailed: the class's own text for code in place of the system's (SaidAs); the
  // ending takes this reference.
  HostString message = nullptr;
};

// An ending other than success, for a routine of any result type: the value is the type's
// failure value (False, 0, nil), unless FailedWith gives another.
struct Failure {
  Ended ended;
  uint32_t code = 0;
  HostString message = nullptr;
  template <typename T>
  operator Outcome<T>() const {  // NOLINT: every routine returns these as its failure
    return {T{}, ended, code, message};
  }
};

inline constexpr uint32_t kNotEnoughMemoryCode = 8;    // ERROR_NOT_ENOUGH_MEMORY
inline constexpr uint32_t kProcNotFoundCode = 127;     // ERROR_PROC_NOT_FOUND

constexpr Failure WindowsError(uint32_t code) { return {Ended::WindowsFailed, code}; }
inline constexpr Failure kOutOfMemory{Ended::OutOfMemory};
inline constexpr Failure kNotAttempted{Ended::NotAttempted};
inline constexpr Failure kRaised{Ended::Raised};

// A Windows failure said with the class's own text (a reference the ending takes) in place of
// the system's: a refusal whose reason the plug-in knows better.
constexpr Failure SaidAs(Failure failure, HostString message) { return {failure.ended, failure.code, message}; }

// Memory that ran out after a Windows call had failed with code: a class that raises for memory
// keeps that code (and the system's text) in its status.
constexpr Failure OutOfMemoryAfter(uint32_t code) { return {Ended::OutOfMemory, code}; }

template <typename T>
Outcome<T> Success(T value) {
  return {value};
}
inline Outcome<Nothing> Success() { return {}; }

// A success whose status stays as the call began it (Ended::SucceededUnreported).
template <typename T>
Outcome<T> UnreportedSuccess(T value) {
  return {value, Ended::SucceededUnreported};
}
inline Outcome<Nothing> UnreportedSuccess() { return {{}, Ended::SucceededUnreported}; }

// The ending of an outcome that did not succeed, to hand on from a routine of another result type.
template <typename T>
Failure FailureOf(const Outcome<T>& outcome) {
  return {outcome.ended, outcome.code};
}

// A failure whose result is not the type's failure value (a driver's own negative answer).
template <typename T>
Outcome<T> FailedWith(Failure failure, T value) {
  return {value, failure.ended, failure.code, failure.message};
}

// How a result list came out: success with the list when whole; the host that lacks a function
// the list needs is said as GetProcAddress says it.
template <typename T>
Outcome<T> ListResult(ListOutcome outcome, T list) {
  switch (outcome) {
    case ListOutcome::Whole: return Success(list);
    case ListOutcome::HostLacksFunction: return FailedWith(WindowsError(kProcNotFoundCode), list);
    case ListOutcome::OutOfMemory: break;
  }
  return FailedWith(kOutOfMemory, list);
}

// A result object or text the host made, or memory when it could not make it.
template <typename T>
Outcome<T> MadeResult(T result) {
  return result ? Success(result) : Outcome<T>(kOutOfMemory);
}
