// The events a registered class raises: the word the host wrote into each event's record,
// and the handler it gives for an object. Free of windows.h.
#pragma once

#include <cstddef>

#include "runtime/class_descriptor.h"
#include "runtime/definitions.h"

// The word the host wrote into the index-th event record when it registered the class; 0
// before registration. Hosts before SDK level 10 were given shorter copies of the records and
// wrote into those.
RecordCount RegisteredEventWord(const ClassDescriptor& cls, size_t index);

// The program's handler of that event for self (its subclass's or one attached with
// AddHandler), or null when it has none and nothing is to be raised.
void* EventHandler(HostObject self, const ClassDescriptor& cls, size_t index);
