/*
 * Turns a FolderItem or path string into wide text on first request. Path keeps a reference to its
 * source, and the conversion goes through rbText into a separate block, because rbText's own text
 * ends with the holder.
 */
#include "bridge/path.h"

#include <cstring>

#include "bridge/rb_text.h"
#include "runtime/debug_log.h"
#include "runtime/host_functions.h"
#include "runtime/plugin_state.h"

Path::Path(HostObject folderItem) {
  // The holder takes over a reference, so one is added first; otherwise its destructor would give
  // back the caller's.
  if (folderItem) REALLockObject(folderItem);
  folderItem_.Reset(folderItem);
}

Path::Path(HostString path) {
  if (path) REALLockString(path);
  path_.Reset(path);
}

// The host's references first, then the path blocks.
Path::~Path() {
  folderItem_.Reset();
  path_.Reset();
}

const wchar_t* Path::UnixFilePathUTF16() {
  // A failed conversion leaves the holder null, so the next call tries again.
  if (!utf16_) {
    if (folderItem_) {
      if (DebugEnabled) DebugLogMessage("UnixFilePathUTF16 file...");
      utf16_.Reset(WidePathOfFolderItem(folderItem_.Get()));
    } else {
      if (DebugEnabled) DebugLogMessage("UnixFilePathUTF16 path...");
      utf16_.Reset(WideCopyOfString(path_.Get()));
    }
  }
  return static_cast<const wchar_t*>(utf16_.Get());
}

wchar_t* WidePathOfFolderItem(HostObject folderItem) {
  if (!folderItem) return nullptr;
  OwnedString path(REALpathFromFolderItem(folderItem));
  return WideCopyOfString(path.Get());
}

wchar_t* WideCopyOfString(HostString s) {
  if (!s) return nullptr;
  rbText text(s);
  const int32_t n = text.UTF16Length();
  // Null here means failure; an empty string still gets a block holding just zeros.
  if (text.Failed()) return nullptr;
  constexpr int64_t kTerminatorRoom = 8;  // zeros behind the units: the path always ends
  // For 3 units the block has 14 bytes: 6 of text and 8 that stay zero.
  auto* copy = static_cast<wchar_t*>(AllocBlock(int64_t{n} * 2 + kTerminatorRoom));
  if (copy) std::memcpy(copy, text.UTF16(), static_cast<size_t>(n) * 2);
  return copy;
}
