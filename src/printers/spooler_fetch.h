// The spooler's two-call fetch: a first call without a buffer gives the size in bytes, a
// zero-filled block of that size (plus spare bytes) receives the record. The record's
// strings and device mode point into the same block.
#pragma once

#include <windows.h>

#include "bridge/holders.h"

enum class FetchStep {
  Done,
  Size,    // the size query gave no size
  Memory,  // no block of that size
  Record,  // the second call failed
};

struct FetchRules {
  // Bytes asked for beyond the spooler's size, so a record copied in ends in zeros.
  DWORD spare = 0;
  // A failed size query counts only when it gives no size; with this set, also when it
  // fails for any other reason than the missing buffer.
  bool strictSizeQuery = false;
  // SetLastError(0) before the size query. Without it a query that fails without a code of its
  // own reports what GetLastError() held before.
  bool clearErrorFirst = true;
};

// A size query that gives no size reports what GetLastError() then holds, as the spooler left it.
inline constexpr FetchRules kLastErrorAsLeft{.clearErrorFirst = false};

struct SpoolerRecord {
  OwnedBlock block;  // empty unless failed is Done
  DWORD size = 0;     // the bytes the spooler asked for
  FetchStep failed = FetchStep::Done;
  DWORD error = 0;  // GetLastError() right after the spooler call that failed

  explicit operator bool() const { return failed == FetchStep::Done; }
};

// call(buffer, bufferSize, &needed) makes the spooler call; the size query passes null and 0.
template <typename Call>
SpoolerRecord FetchSpoolerRecord(Call&& call, FetchRules rules = {}) {
  SpoolerRecord record;
  if (rules.clearErrorFirst) SetLastError(0);
  BOOL sized = call(nullptr, 0, &record.size);
  DWORD sizeError = GetLastError();
  if (record.size == 0 ||
      (rules.strictSizeQuery && !sized && sizeError != ERROR_INSUFFICIENT_BUFFER)) {
    record.failed = FetchStep::Size;
    record.error = sizeError;
    return record;
  }
  record.block.Reset(AllocBlock(int64_t{record.size} + rules.spare));
  if (!record.block) {
    record.failed = FetchStep::Memory;
    return record;
  }
  DWORD needed = 0;
  if (!call(static_cast<BYTE*>(record.block.Get()), record.size, &needed)) {
    record.error = GetLastError();
    record.failed = FetchStep::Record;
    record.block.Reset();
  }
  return record;
}
