// The log's switch as a hidden shared property, apart from the log's formatting: the native
// sanitizer build compiles that for a 64-bit machine, where the x86 records do not fit.
#include "runtime/debug_log.h"
#include "runtime/definitions.h"
#include "runtime/plugin_state.h"

HostBoolean DebuggingGetter(HostObject, int32_t) { return DebugEnabled ? 1 : 0; }

void DebuggingSetter(HostObject, int32_t, HostBoolean value) { DebugEnabled = value != 0; }

namespace {
AttributeDefinition debuggingAttributes[] = {{"Hidden", ""}};
}

PropertyDefinition DebuggingProperty = {
    .group = nullptr,
    .name = "Debugging",
    .type = "Boolean",
    .flags = PublicScopeFlag | ConsoleSafe | RuntimeOnlyFlag,
    .getter = reinterpret_cast<void*>(&DebuggingGetter),
    .setter = reinterpret_cast<void*>(&DebuggingSetter),
    .param = 0,
    .editor = nullptr,
    .enumCount = 0,
    .enums = nullptr,
    .attributeCount = 1,
    .attributes = debuggingAttributes,
};
