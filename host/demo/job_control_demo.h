// The demonstration's part for printer state and job control: the queues' state in words,
// a raw job waited for with WaitForJob, and one cancelled with AbortJob.
#pragma once

#include "demo_program.h"

// Prints its lines; gives the number of steps that failed.
int DemonstrateJobControl(DemoProgram& p);
