// Start-up decisions that depend only on values: free of windows.h.
#pragma once

#include <cstdint>

// The first host version that has the DesktopWindow and DesktopControl classes: members that
// take them are marked SinceHost(kDesktopClassesVersion).
inline constexpr double kDesktopClassesVersion = 2021.03;

// The SDK level that a host of this version understands (9 to 13).
int32_t SdkLevelForHostVersion(double hostVersion);

// True for the values of ZRQDEBUG that switch the log on: "1", "true", "yes", in any ASCII case.
bool IsDebugSwitchOn(const char* value);
