#include "runtime/host_functions.h"

#include "runtime/plugin_state.h"

void* LookupHostFunction(const char* name) {
  return HostResolver ? HostResolver(name) : nullptr;
}

namespace {

HostFunction<const char*(HostString)> CStringOf{"StringGetCString"};

using LenBMethod = HostInteger (*)(HostString);
LenBMethod lenBSlot = nullptr;

// LenB is found by its declaration through REALLoadGlobalMethod, not by a plain name. Once found
// it is kept; while null, each call asks again.
LenBMethod LenB() {
  if (!lenBSlot)
    lenBSlot = reinterpret_cast<LenBMethod>(
        REALLoadGlobalMethod(nullptr, "LenB( s as string ) as integer"));
  return lenBSlot;
}

}  // namespace

const char* StringGetCString(HostString s, HostInteger* byteCount) {
  // A null string returns before byteCount is written, so callers should set it beforehand.
  if (!s) return nullptr;
  auto cString = CStringOf.Get();
  LenBMethod lenB = LenB();
  if (byteCount && lenB) *byteCount = lenB(s);
  return cString ? cString(s) : nullptr;
}
