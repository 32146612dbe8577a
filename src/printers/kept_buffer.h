// A spooler buffer kept from one call to the next: a watcher asks the same questions at every
// look, and a buffer that fitted last time makes each of them one spooler call instead of the
// two-call fetch's two.
#pragma once

#include <windows.h>

#include "printers/spooler_fetch.h"

class KeptBuffer {
 public:
  // call(buffer, size, &needed) makes the spooler call. False when it failed for another reason
  // than a short buffer, or kept growing past every re-ask; error is then GetLastError() of
  // that call, cleared before it (0 when the spooler gave no code).
  template <typename Call>
  bool Fetch(Call&& call, DWORD& error) {
    error = 0;
    for (int attempt = 1;; ++attempt) {
      DWORD needed = 0;
      SetLastError(0);
      if (call(block_.Get<BYTE>(), size_, &needed)) return true;
      error = GetLastError();
      if (error != ERROR_INSUFFICIENT_BUFFER || needed <= size_ || attempt == kFetchAttempts) return false;
      block_.Reset(AllocBlock(int64_t{needed} + kZeroTailBytes));
      size_ = block_ ? needed : 0;
      if (!block_) {
        error = ERROR_NOT_ENOUGH_MEMORY;
        return false;
      }
    }
  }
  template <typename Record = BYTE>
  const Record* Data() const { return block_.Get<const Record>(); }

 private:
  OwnedBlock block_;
  DWORD size_ = 0;
};
