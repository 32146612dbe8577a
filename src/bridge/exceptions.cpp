#include "bridge/exceptions.h"

#include <cstring>

#include "bridge/encodings.h"
#include "bridge/exception_messages.h"
#include "bridge/holders.h"
#include "bridge/string_builders.h"
#include "runtime/debug_log.h"
#include "runtime/plugin_state.h"

void RaiseHostException(const char* className, const char* message, int32_t errorNumber) {
  OwnedString text(CString2RB(message, HostEncodingUTF8));
  OwnedObject exception(PluginNewInstance(className));
  if (!exception) exception.Reset(PluginNewInstance("RuntimeException"));
  if (!exception) return;
  REALSetPropValueString(exception.Get(), "Message", text.Get());
  REALSetPropValueInteger(exception.Get(), "ErrorNumber", errorNumber);
  RuntimeRaiseException(exception.Get());
}

void ParameterOutOfRange(int64_t value, int64_t lower, int64_t upperExclusive, const char* parameter,
                         const char* method) {
  const size_t size = (parameter ? std::strlen(parameter) : 0) + (method ? std::strlen(method) : 0) + 200;
  OwnedBlock buffer(AllocBlock(static_cast<int64_t>(size)));
  if (!buffer) {
    RaiseHostException("OutOfBoundsException", "Out of Bounds");
    return;
  }
  auto* message = static_cast<char*>(buffer.Get());
  FormatParameterOutOfRange(message, size, value, lower, upperExclusive, parameter, method);
  RaiseHostException("OutOfBoundsException", message);
}

void TranslateNativeException(const std::exception& exception) {
  const NativeExceptionReport report = ClassifyNativeException(exception);
  // A fixed buffer: no allocation while an allocation failure is being reported.
  char message[4096];
  FormatNativeExceptionMessage(message, sizeof message, report.baseText, exception.what());
  RaiseHostException(report.hostClass, message);
}

void RaiseUnnamedNativeException() {
  if (DebugEnabled) DebugLogMessage("Unnamed C++ Exception.");
  RaiseHostException("RuntimeException", "Sorry, but there was an unnamed C++ Exception.");
}
