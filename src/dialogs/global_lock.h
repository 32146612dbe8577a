// Holders of the movable global memory blocks that the common dialogs take and give back.
#pragma once

#include <windows.h>

#include "bridge/holders.h"

inline void FreeGlobalBlock(HGLOBAL block) { GlobalFree(block); }
// GlobalUnlock takes the block's handle, which a movable block's locked data leads back to.
inline void UnlockGlobal(void* data) { GlobalUnlock(GlobalHandle(data)); }

using OwnedGlobal = Owned<HGLOBAL, &FreeGlobalBlock>;
// The data of a locked block (GlobalLock), unlocked on every way out.
using LockedGlobal = Owned<void*, &UnlockGlobal>;
