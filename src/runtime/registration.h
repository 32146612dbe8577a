// Handing class tables, class extensions and modules to the host. Free of windows.h.
// Only a nil record or a missing part name stops a registration; the checks only report.
#pragma once

#include "runtime/definitions.h"

void RegisterClass(ClassDefinition* c);
// On hosts from 2013.0 up to 3000.0 the extension becomes a module of extends-methods.
void RegisterClassExtension(ClassExtensionDefinition* e);
void RegisterModule(ModuleDefinition* m);

// The flags as the running host version wants them.
uint32_t FixedFlags(uint32_t flags, double hostVersion);
