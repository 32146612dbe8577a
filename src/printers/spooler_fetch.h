// The spooler's two-call fetch: a first call without a buffer gives the size in bytes, a
// zero-filled block of that size (plus spare bytes) receives the record. The record's
// strings and device mode point into the same block. A queue or printer that grows between
// the two calls makes the second fail with ERROR_INSUFFICIENT_BUFFER and a larger size: the
// fetch asks again with that size, a bounded number of times.
#pragma once

#include <windows.h>
#include <winspool.h>

#include "bridge/holders.h"
#include "bridge/outcome.h"

enum class FetchStep {
  Done,
  Size,    // the size query gave no size
  Memory,  // no block of that size
  Record,  // the second call failed (or kept growing past every re-ask)
};

// Calls with a buffer, the first included: another process can keep a printer growing, and a
// fetch must end.
inline constexpr int kFetchAttempts = 4;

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
  DWORD size = 0;     // the bytes the spooler asked for last
  FetchStep failed = FetchStep::Done;
  DWORD error = 0;  // GetLastError() right after the spooler call that failed

  explicit operator bool() const { return failed == FetchStep::Done; }
};

// How a fetch that did not come out failed: no memory for its block, or the spooler's error.
inline Failure FetchFailure(const SpoolerRecord& record) {
  return record.failed == FetchStep::Memory ? kOutOfMemory : WindowsError(record.error);
}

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
  for (int attempt = 1;; ++attempt) {
    record.block.Reset(AllocBlock(int64_t{record.size} + rules.spare));
    if (!record.block) {
      record.failed = FetchStep::Memory;
      record.error = 0;
      return record;
    }
    DWORD needed = 0;
    if (call(static_cast<BYTE*>(record.block.Get()), record.size, &needed)) return record;
    record.error = GetLastError();
    record.block.Reset();
    const bool grew = record.error == ERROR_INSUFFICIENT_BUFFER && needed > record.size;
    if (!grew || attempt == kFetchAttempts) {
      record.failed = FetchStep::Record;
      return record;
    }
    record.size = needed;
  }
}

// GetPrinterW at one level: the record of the printer behind the handle.
inline SpoolerRecord FetchPrinterRecord(HANDLE printer, DWORD level, FetchRules rules = {}) {
  return FetchSpoolerRecord(
      [&](BYTE* buffer, DWORD size, DWORD* needed) { return GetPrinterW(printer, level, buffer, size, needed); },
      rules);
}
