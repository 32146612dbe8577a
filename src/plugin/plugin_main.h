// The composition root: the plug-in's entry point, and the only place that knows every class.
#pragma once

#include "runtime/host_types.h"

extern "C" __declspec(dllexport) void REALPluginMain(HostResolverFn resolver);

// Registers every class and the Graphics extension, each as the running host sees it.
void PluginStartup();
