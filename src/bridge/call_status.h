// The outcome that printers and raw jobs keep of their last call, in a Lasterror field and its
// message: -1 and no message on entry, 0 after success, the system's code and text after a
// failure. Free of windows.h.
#pragma once

#include <cstdint>

#include "runtime/host_types.h"

void BeginCallStatus(HostInteger& code, HostString& message);
void CallStatusFailed(HostInteger& code, HostString& message, uint32_t error);
