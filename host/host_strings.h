// The host's string functions.
#pragma once

#include "host_classes.h"

void AddStringFunctions(HostFunctionTable& table);
