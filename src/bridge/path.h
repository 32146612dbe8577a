// File paths of host FolderItems and strings as zero-terminated UTF-16. Free of windows.h.
#pragma once

#include "bridge/holders.h"

// Lends out the path of a FolderItem or of a path string for the span of one call.
class Path {
 public:
  explicit Path(HostObject folderItem);
  explicit Path(HostString path);
  ~Path();
  Path(const Path&) = delete;
  Path& operator=(const Path&) = delete;

  // Null when the source is nil or cannot be read; made on first success and kept.
  const wchar_t* UnixFilePathUTF16();
  // True when a source was given but its path could not be made (no memory): null must then
  // not be passed on as "no file".
  bool Failed() { return (folderItem_ || path_) && !UnixFilePathUTF16(); }

 private:
  OwnedObject folderItem_;
  OwnedString path_;
  OwnedBlock utf16_;
};

// New blocks with the UTF-16 text and a terminator, or null; the caller frees them (FreeBlock).
wchar_t* WidePathOfFolderItem(HostObject folderItem);
wchar_t* WideCopyOfString(HostString s);
