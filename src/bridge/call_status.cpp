/*
 * Both functions drop the message reference the field still holds before overwriting it, so
 * repeated calls do not leak strings.
 */
#include "bridge/call_status.h"

#include "bridge/exceptions.h"
#include "bridge/holders.h"

void BeginCallStatus(HostInteger& code, HostString& message) {
  code = -1;
  ReleaseField(message);
}

void CallStatusFailed(HostInteger& code, HostString& message, uint32_t error) {
  code = static_cast<HostInteger>(error);
  ReleaseField(message);
  message = ErrorMessageText(error);
}
