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
HostString DeviceModeSetupString(HostObject self, HostInteger margin);
HostString DeviceModeSetupStringLong(HostObject self, HostInteger actualHorizontalResolution,
                                     HostInteger actualVerticalResolution,
                                     HostInteger maxHorizontalResolution,
                                     HostInteger maxVerticalResolution, HostInteger marginLeft,
                                     HostInteger marginRight, HostInteger marginTop, HostInteger marginBottom,
                                     HostInteger minMarginLeft, HostInteger minMarginRight,
                                     HostInteger minMarginTop, HostInteger minMarginBottom,
                                     HostInteger pageSetupFlags);
HostString DeviceModeApplyToSetupString(HostObject self, HostString setupString);
HostObject DeviceModeFromSetupString(HostString setupString);
