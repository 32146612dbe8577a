// Checks of a record before registration: every finding is a log line; nothing is changed
// and nothing is refused. Free of windows.h.
#pragma once

#include "runtime/definitions.h"

void ClassChecks(const ClassDefinition& c);
void ClassExtensionChecks(const ClassExtensionDefinition& e);
void ModuleChecks(const ModuleDefinition& m);
