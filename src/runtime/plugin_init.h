#pragma once

// The part name and the log's switch from ZRQDEBUG; warns of a part name with a space.
void PluginInit(const char* partName);

extern const char* gVersionMarker;
