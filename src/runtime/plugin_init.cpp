/*
 * Stores the part name and version marker, lets ZRQDEBUG turn logging on, and logs a loading line
 * unless REALinRuntime answers true.
 */
#include "runtime/plugin_init.h"

#include <windows.h>

#include "runtime/debug_log.h"
#include "runtime/host_functions.h"
#include "runtime/plugin_state.h"
#include "runtime/startup_rules.h"

const char* gVersionMarker = nullptr;

namespace {

const char kVersionMarker[] = "$$ Plugin version: 25.2 (2025) $$";

// ZRQDEBUG from the live process environment; false when unset or too long to be a switch value.
bool DebugSwitchFromEnvironment() {
  char value[8];
  DWORD length = GetEnvironmentVariableA("ZRQDEBUG", value, sizeof value);
  if (length == 0 && GetLastError() == ERROR_ENVVAR_NOT_FOUND) return false;
  // For a value that does not fit, the call returns the size needed with the terminator: eight
  // characters give 9 and are refused, seven give 7 and pass.
  if (length >= sizeof value) return false;
  return IsDebugSwitchOn(value);
}

}  // namespace

void PluginInit(const char* partName) {
  gpartname = partName;
  gVersionMarker = kVersionMarker;
  // The variable can only switch logging on; a DebugEnabled that is already true stays true.
  if (DebugSwitchFromEnvironment()) DebugEnabled = true;
  if (DebugEnabled && !REALinRuntime())
    DebugLog("Loading %s in Xojo %.2f and plugin SDK version %d...", gpartname, HostVersion,
             PluginSdkVersion);
  for (const char* c = partName; *c; ++c)
    if (*c == ' ') DebugLogTexts("Warning: plugin name containts space character", partName);
}
