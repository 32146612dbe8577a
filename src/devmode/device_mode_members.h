// The routines that the device mode class table hands to the host, and the class's policy:
// without an error property, memory that runs out raises OutOfMemoryException.
#pragma once

#include <cstdint>

#include "bridge/call_boundary.h"
#include "devmode/device_mode.h"
#include "runtime/host_types.h"

struct DeviceModeCalls : CallsOf<DeviceModeFields, DeviceModeClass, QuietEndings> {};
DeviceModeCalls CallPolicy(DeviceModeFields*);

Outcome<Nothing> DeviceModeConstructor(DeviceModeFields& fields);
void DeviceModeDestructor(HostObject self);

// RawData(Unicode as boolean = true) as memoryblock
Outcome<HostObject> DeviceModeRawData(DeviceModeFields& fields, HostBoolean unicode);
// Shared FromRawData(data as memoryblock / string, Unicode as boolean = true)
Outcome<HostObject> DeviceModeFromRawDataBlock(HostObject data, HostBoolean unicode);
Outcome<HostObject> DeviceModeFromRawDataString(HostString data, HostBoolean unicode);

// The setup string members.
Outcome<HostString> DeviceModeSetupString(DeviceModeFields& fields, HostInteger margin);
Outcome<HostString> DeviceModeSetupStringLong(DeviceModeFields& fields, HostInteger actualHorizontalResolution,
                                     HostInteger actualVerticalResolution,
                                     HostInteger maxHorizontalResolution,
                                     HostInteger maxVerticalResolution, HostInteger marginLeft,
                                     HostInteger marginRight, HostInteger marginTop, HostInteger marginBottom,
                                     HostInteger minMarginLeft, HostInteger minMarginRight,
                                     HostInteger minMarginTop, HostInteger minMarginBottom,
                                     HostInteger pageSetupFlags);
Outcome<HostString> DeviceModeApplyToSetupString(DeviceModeFields& fields, HostString setupString);
Outcome<HostObject> DeviceModeFromSetupString(HostString setupString);
