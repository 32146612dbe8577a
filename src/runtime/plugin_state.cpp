/*
 * Defines the shared start-up state; no resolver and version 0 hold until REALPluginMain runs.
 */
#include "runtime/plugin_state.h"

HostResolverFn HostResolver = nullptr;
double HostVersion = 0.0;
int32_t PluginSdkVersion = 0;
const char* gpartname = nullptr;
bool DebugEnabled = false;
