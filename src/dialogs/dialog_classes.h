// The class tables of the two common dialogs. Free of windows.h.
#pragma once

#include "runtime/definitions.h"

extern ClassDefinition PrintDialogClass;
extern ClassDefinition PageSetupDialogClass;
