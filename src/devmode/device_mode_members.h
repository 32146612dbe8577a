// The routines that the device mode class table hands to the host.
#pragma once

#include <cstdint>

#include "runtime/host_types.h"

void DeviceModeConstructor(HostObject self);
void DeviceModeDestructor(HostObject self);

// RawData(Unicode as boolean = true) as memoryblock
HostObject DeviceModeRawData(HostObject self, HostBoolean unicode);
// Shared FromRawData(data as memoryblock / string, Unicode as boolean = true)
HostObject DeviceModeFromRawDataBlock(HostObject data, HostBoolean unicode);
HostObject DeviceModeFromRawDataString(HostString data, HostBoolean unicode);

// The setup string members.
HostString DeviceModeSetupString(HostObject self, int32_t margin);
HostString DeviceModeSetupStringLong(HostObject self, int32_t actualHorizontalResolution,
                                     int32_t actualVerticalResolution,
                                     int32_t maxHorizontalResolution,
                                     int32_t maxVerticalResolution, int32_t marginLeft,
                                     int32_t marginRight, int32_t marginTop, int32_t marginBottom,
                                     int32_t minMarginLeft, int32_t minMarginRight,
                                     int32_t minMarginTop, int32_t minMarginBottom,
                                     int32_t pageSetupFlags);
HostString DeviceModeApplyToSetupString(HostObject self, HostString setupString);
HostObject DeviceModeFromSetupString(HostString setupString);
