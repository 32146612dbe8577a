// Process-wide state, written on the host's main thread during start-up.
#pragma once

#include "runtime/host_types.h"

extern HostResolverFn HostResolver;
extern double HostVersion;
extern int32_t PluginSdkVersion;
extern const char* gpartname;
extern bool DebugEnabled;

// The plug-in's part name, handed to the host's registration and to the module of class extensions.
inline constexpr const char kPartName[] = "WinPrintZRQ";
