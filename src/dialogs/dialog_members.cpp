/*
 * Gives both dialogs their shared record-allocation error and the test for values whose window
 * handle may own a dialog; neither function keeps state between calls.
 */
#include "dialogs/dialog_members.h"

#include <cinttypes>
#include <cstdio>

#include "bridge/exceptions.h"
#include "bridge/host_objects.h"

void RaiseRecordAllocationFailure(int64_t bytes, const char* what) {
  char message[99];
  std::snprintf(message, sizeof message, "Failed to allocate %" PRId64 " bytes of memory for %s.",
                bytes, what);
  RaiseHostException("OutOfMemoryException", message);
}

bool IsWindowObject(HostObject value) {
  return ObjectIsA(value, "Window") || ObjectIsA(value, "DesktopWindow");
}

