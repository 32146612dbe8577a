// The common dialogs' records as this 32-bit plug-in hands them to comdlg32.
#pragma once

#include <windows.h>
// The property-sheet dialog's record is declared only with the COM interface macros.
#include <objbase.h>
#include <commdlg.h>

#include <cstddef>

#include "runtime/definitions.h"

// The older Print dialog's record is packed: its 16-bit page fields leave the handles after
// them unaligned.
static_assert(sizeof(PRINTDLGW) == 66);
static_assert(offsetof(PRINTDLGW, nFromPage) == 24);
static_assert(offsetof(PRINTDLGW, hInstance) == 34);

static_assert(sizeof(PRINTDLGEXW) == 21 * kWord);
static_assert(offsetof(PRINTDLGEXW, lpPageRanges) == 10 * kWord);
static_assert(offsetof(PRINTDLGEXW, nStartPage) == 19 * kWord);
static_assert(offsetof(PRINTDLGEXW, dwResultAction) == 20 * kWord);
static_assert(sizeof(PRINTPAGERANGE) == 2 * kWord);

static_assert(sizeof(PAGESETUPDLGW) == 21 * kWord);
static_assert(offsetof(PAGESETUPDLGW, ptPaperSize) == 5 * kWord);
static_assert(offsetof(PAGESETUPDLGW, rtMinMargin) == 7 * kWord);
static_assert(offsetof(PAGESETUPDLGW, rtMargin) == 11 * kWord);

// The fixed number of page ranges a Print dialog record has room for.
inline constexpr DWORD kPageRangeSlots = 20;
