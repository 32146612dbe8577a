// The class tables of the two common dialogs. Free of windows.h.
#pragma once

#include "runtime/class_descriptor.h"

extern ClassDescriptor PrintDialogClass;
extern ClassDescriptor PageSetupDialogClass;
