// Device modes and device names in the movable global memory blocks that the common dialogs
// take and give back.
#pragma once

#include <windows.h>

#include <cstdint>

#include "bridge/outcome.h"
#include "runtime/host_types.h"

// A new block with a copy of the device mode object's record; 0 and NotAttempted for nil or no
// record, OutOfMemory when the block cannot be had.
Outcome<HGLOBAL> DevModeToGlobal(HostObject deviceMode);
// A new device mode object owning a copy of the block's record; nil for 0 or an unusable block,
// with the error of a block that cannot be locked, or OutOfMemory when the object cannot be made.
Outcome<HostObject> DevModeFromGlobal(HGLOBAL block);

// A new block with a device-names record of the three names (nil is empty); 0 on failure.
Outcome<HGLOBAL> DevNamesToGlobal(HostString driver, HostString device, HostString output, uint16_t flags);
// True when the block holds a device-names record; each name slot then receives a new string
// (nil when the record has no such name), flags the default flag. The slots are the caller's
// and are expected to be nil. A name the host cannot make leaves them all nil, flags 0:
// OutOfMemory.
Outcome<HostBoolean> DevNamesFromGlobal(HGLOBAL block, HostString* driver, HostString* device, HostString* output,
                                        HostInteger* flags);

// Frees a block a dialog record held, and clears the record's member.
void FreeGlobal(HGLOBAL& block);

// Releases what the name slots of GetDevNames held and empties them.
void ClearNameSlots(HostString* driver, HostString* device, HostString* output, HostInteger* flags);
