// Spooler values of the Windows SDK that MinGW-w64's winspool.h lacks.
#pragma once

#include <windows.h>
#include <winspool.h>

// SetJob commands of Windows Vista and later, for jobs kept in the queue after printing.
#ifndef JOB_CONTROL_RETAIN
#define JOB_CONTROL_RETAIN 8
#endif
#ifndef JOB_CONTROL_RELEASE
#define JOB_CONTROL_RELEASE 9
#endif
