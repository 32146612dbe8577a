// The records each host is shown, built at start-up from the class descriptors. Free of
// windows.h.
#pragma once

#include "runtime/class_descriptor.h"
#include "runtime/definitions.h"

// The record of the class as a host of hostVersion reads it: the members that host has, in
// the order of the table, in storage kept for as long as the plug-in is loaded (the host reads
// it all that time). The descriptor is left as it is. Null when memory runs out.
ClassDefinition* BuildClassRecord(const ClassDescriptor& d, double hostVersion);

// Builds the record for the running host, links the descriptor to it and registers it.
void RegisterDescribedClass(ClassDescriptor& d);
void RegisterDescribedExtension(ClassDescriptor& d);
