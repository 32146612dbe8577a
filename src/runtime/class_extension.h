// A class extension registered as a module of global methods whose first parameter
// "extends" the class. Free of windows.h.
#pragma once

#include "runtime/definitions.h"

// Registers the module "<class><part name>ExtensionZRQ"; nothing when a declaration cannot be
// rewritten or memory runs out. Module, methods and texts stay allocated: the host keeps them.
void RegisterExtensionAsModule(ClassExtensionDefinition* e);

// Both give a new text from AllocBlock (the caller frees it with FreeBlock), or null.
// "Name(a as T) as R" becomes "Name(extends ref as C, a as T) as R".
char* AddExtendsParameter(const char* declaration, const char* className);
// On a result of AddExtendsParameter: the assigning form, the return type as last parameter.
char* AddAssignsParameter(const char* declaration);
