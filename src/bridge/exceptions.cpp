#include "bridge/exceptions.h"

#include <cstring>

#include "bridge/encodings.h"
#include "bridge/exception_messages.h"
#include "bridge/holders.h"
#include "bridge/string_builders.h"

void RaiseHostException(const char* className, const char* message, int32_t errorNumber) {
  OwnedString text(CString2RB(message, HostEncodingUTF8));
  OwnedObject exception(PluginNewInstance(className));
  // The fallback keeps the message and error number, so only the class is lost.
  if (!exception) exception.Reset(PluginNewInstance("RuntimeException"));
  if (!exception) return;
  REALSetPropValueString(exception.Get(), "Message", text.Get());
  REALSetPropValueInteger(exception.Get(), "ErrorNumber", errorNumber);
  RuntimeRaiseException(exception.Get());
}

void RaiseOutOfMemory() { RaiseHostException("OutOfMemoryException", "Failed to allocate memory."); }

void ParameterOutOfRange(int64_t value, int64_t lower, int64_t upperExclusive, const char* parameter,
                         const char* method) {
  // Sized for the names as the message shows them: a null parameter name reads as "?".
  const size_t size = std::strlen(parameter ? parameter : "?") + (method ? std::strlen(method) : 0) + 200;
  // The 200 spare bytes cover the fixed words, three 64-bit numbers of up to 20 characters each,
  // and the terminator.
  OwnedBlock buffer(AllocBlock(static_cast<int64_t>(size)));
  if (!buffer) {
    RaiseHostException("OutOfBoundsException", "Out of Bounds");
    return;
  }
  auto* message = static_cast<char*>(buffer.Get());
  FormatParameterOutOfRange(message, size, value, lower, upperExclusive, parameter, method);
  RaiseHostException("OutOfBoundsException", message);
}
