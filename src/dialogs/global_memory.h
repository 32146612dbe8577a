// Device modes and device names in the movable global memory blocks that the common dialogs
// take and give back.
#pragma once

#include <windows.h>

#include <cstdint>

#include "runtime/host_types.h"

// A new block with a copy of the device mode object's record; 0 for nil or no record.
HGLOBAL DevModeToGlobal(HostObject deviceMode);
// A new device mode object owning a copy of the block's record; nil for 0 or an unusable block.
HostObject DevModeFromGlobal(HGLOBAL block);

// A new block with a device-names record of the three names (nil is empty); 0 on failure.
HGLOBAL DevNamesToGlobal(HostString driver, HostString device, HostString output,
                         uint16_t flags);
// Whether the block holds a device-names record; each name slot then receives a new string
// (nil when the record has no such name), flags the default flag. The slots are the caller's
// and are expected to be nil. A name the host cannot make leaves them all nil, flags 0, and
// raises OutOfMemoryException.
bool DevNamesFromGlobal(HGLOBAL block, HostString* driver, HostString* device,
                        HostString* output, HostInteger* flags);

// Frees a block a dialog record held, and clears the record's member.
void FreeGlobal(HGLOBAL& block);

// Releases what the name slots of GetDevNames held and empties them.
void ClearNameSlots(HostString* driver, HostString* device, HostString* output, HostInteger* flags);

