// The main job's demonstration: the plug-in's classes used as a host program uses them, on
// the default printer. Steps whose classes this build lacks are skipped with a line.
#pragma once

#include <string>

#include "sim_host.h"

// Prints every step; gives the number of steps that failed. Document titles carry the tag,
// so that the run finds its own PDFs among others.
int RunDemonstration(SimHost& host, const std::string& tag);
