// A class extension registered as a module of global methods whose first parameter
// "extends" the class. Free of windows.h.
#pragma once

#include "runtime/definitions.h"

// The module "<class><part name>ExtensionZRQ", for registration; null when the extension has no
// methods, a declaration cannot be rewritten or memory runs out. Module, methods and texts stay
// allocated once registered: the host keeps them.
ModuleDefinition* ExtensionAsModule(const ClassExtensionDefinition* e);

// Both give a new text from AllocBlock (the caller frees it with FreeBlock), or null.
// "Name(a as T) as R" becomes "Name(extends ref as C, a as T) as R".
char* AddExtendsParameter(const char* declaration, const char* className);
// On a result of AddExtendsParameter: the assigning form, the return type as last parameter.
char* AddAssignsParameter(const char* declaration);
