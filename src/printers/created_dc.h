// A device context on a printer, made with CreateDCW from the printer's name for asking its
// driver, and deleted on every way out.
#pragma once

#include <windows.h>

#include "bridge/holders.h"

inline void DeleteCreatedDC(HDC dc) { DeleteDC(dc); }
using CreatedDC = Owned<HDC, &DeleteCreatedDC>;

// Empty when CreateDCW fails, GetLastError() intact.
inline CreatedDC CreateDCFor(const wchar_t* device) { return CreatedDC(CreateDCW(nullptr, device, nullptr, nullptr)); }
