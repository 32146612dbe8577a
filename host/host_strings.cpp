// The host's string functions, called by the plug-in.
#include "host_strings.h"

#include "sim_host.h"

namespace {

HostValues& Values() { return SimHost::Current().Values(); }

HostString BuildString(const void* bytes, int32_t count) {
  if (count < 0 || (count > 0 && !bytes)) {
    SimHost::Current().AddProblem("REALBuildString: bad byte count " + std::to_string(count));
    return nullptr;
  }
  return Values().NewString({static_cast<const char*>(bytes), static_cast<size_t>(count)},
                            kEncodingUnknown);
}

HostString BuildStringWithEncoding(const void* bytes, int32_t count, uint32_t encoding) {
  HostString s = BuildString(bytes, count);
  if (auto* live = s ? Values().LiveString(s, "REALBuildStringWithEncoding") : nullptr)
    live->encoding = encoding;
  return s;
}

void LockString(HostString s) {
  if (s) Values().Retain(s, "REALLockString");
}

void UnlockString(HostString s) {
  if (s) Values().Release(s, "REALUnlockString");
}

uint32_t GetStringEncoding(HostString s) {
  if (!s) return kEncodingUnknown;
  auto* live = Values().LiveString(s, "REALGetStringEncoding");
  return live ? live->encoding : kEncodingUnknown;
}

void SetStringEncoding(HostString s, uint32_t encoding) {
  if (auto* live = s ? Values().LiveString(s, "REALSetStringEncoding") : nullptr)
    live->encoding = encoding;
}

const char* GetCString(HostString s) {
  if (!s) return nullptr;
  auto* live = Values().LiveString(s, "StringGetCString");
  return live ? live->bytes.c_str() : nullptr;
}

int32_t LenB(HostString s) {
  if (!s) return 0;
  auto* live = Values().LiveString(s, "LenB");
  return live ? static_cast<int32_t>(live->bytes.size()) : 0;
}

void* LoadGlobalMethod(const char* module, const char* declaration) {
  SimHost::Current().CountCall("REALLoadGlobalMethod");
  if (!module && declaration && std::string_view(declaration) == "LenB( s as string ) as integer")
    return reinterpret_cast<void*>(&LenB);
  return nullptr;
}

}  // namespace

void AddStringFunctions(HostFunctionTable& table) {
  table["REALBuildString"] = reinterpret_cast<void*>(&BuildString);
  table["REALBuildStringWithEncoding"] = reinterpret_cast<void*>(&BuildStringWithEncoding);
  table["REALLockString"] = reinterpret_cast<void*>(&LockString);
  table["REALUnlockString"] = reinterpret_cast<void*>(&UnlockString);
  table["REALGetStringEncoding"] = reinterpret_cast<void*>(&GetStringEncoding);
  table["REALSetStringEncoding"] = reinterpret_cast<void*>(&SetStringEncoding);
  table["StringGetCString"] = reinterpret_cast<void*>(&GetCString);
  table["REALLoadGlobalMethod"] = reinterpret_cast<void*>(&LoadGlobalMethod);
}
