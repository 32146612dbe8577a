/*
 * The host enters at the exported REALPluginMain, which runs PluginStartup and, through it,
 * PluginInit.
 */
#pragma once

#include "runtime/host_types.h"

extern "C" __declspec(dllexport) void REALPluginMain(HostResolverFn resolver);

void PluginStartup();
void PluginInit(const char* partName);

extern const char* gVersionMarker;
