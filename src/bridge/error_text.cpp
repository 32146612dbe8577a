/*
 * Turns a Windows error code into a host string: the system allocates the text, it is copied, and
 * the system's buffer goes back through LocalFree.
 */
#include <windows.h>

#include "bridge/exceptions.h"
#include "bridge/string_builders.h"

HostString ErrorMessageText(uint32_t code) {
  wchar_t* text = nullptr;
  const DWORD flags = FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_FROM_SYSTEM;
  if (!FormatMessageW(flags, nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 1024, nullptr)) return nullptr;
  HostString message = WString2RB(text);
  LocalFree(text);
  return message;
}
