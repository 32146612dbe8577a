// The common dialogs' records as the plug-in hands them to comdlg32.
#pragma once

#include <windows.h>
// The property-sheet dialog's record is declared only with the COM interface macros.
#include <objbase.h>
#include <commdlg.h>

#include <cstddef>

#include "runtime/definitions.h"

// The records as comdlg32 reads them on each architecture. On x86 the older Print dialog's
// record is packed: its 16-bit page fields leave the handles after them unaligned.
static_assert(sizeof(PRINTDLGW) == ByArch(66, 120));
static_assert(offsetof(PRINTDLGW, nFromPage) == ByArch(24, 44));
static_assert(offsetof(PRINTDLGW, hInstance) == ByArch(34, 56));

static_assert(sizeof(PRINTDLGEXW) == ByArch(84, 136));
static_assert(offsetof(PRINTDLGEXW, hDC) == ByArch(16, 32));
static_assert(offsetof(PRINTDLGEXW, Flags) == ByArch(20, 40));
static_assert(offsetof(PRINTDLGEXW, lpPageRanges) == ByArch(40, 64));
static_assert(offsetof(PRINTDLGEXW, nMinPage) == ByArch(44, 72));
static_assert(offsetof(PRINTDLGEXW, nStartPage) == ByArch(76, 128));
static_assert(offsetof(PRINTDLGEXW, dwResultAction) == ByArch(80, 132));
static_assert(sizeof(PRINTPAGERANGE) == 8);

static_assert(sizeof(PAGESETUPDLGW) == ByArch(84, 128));
static_assert(offsetof(PAGESETUPDLGW, Flags) == ByArch(16, 32));
static_assert(offsetof(PAGESETUPDLGW, ptPaperSize) == ByArch(20, 36));
static_assert(offsetof(PAGESETUPDLGW, rtMinMargin) == ByArch(28, 44));
static_assert(offsetof(PAGESETUPDLGW, rtMargin) == ByArch(44, 60));

// The fixed number of page ranges a Print dialog record has room for.
inline constexpr DWORD kPageRangeSlots = 20;
