/*
 * Passes finished log lines to the Windows debugger through OutputDebugStringA.
 */
#include <windows.h>

#include "runtime/debug_log.h"

void WriteDebuggerLine(const char* line) { OutputDebugStringA(line); }
