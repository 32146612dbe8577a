// The host functions the plug-in calls, each through a binder of the host's name.
#pragma once

#include "runtime/host_binder.h"
#include "runtime/host_types.h"

// The routine that inserts an object into a host object array: void in the host's interface
// (the register holds whatever the runtime left there, not a result).
using HostInsertRoutine = void (*)(HostArray array, HostInteger index, HostObject object);

// The host's 32-bit-only variants (a 64-bit plug-in must not fall back to them: they write four
// bytes into an eight-byte Integer).
inline constexpr const char* kOn32BitOnly(const char* name) { return sizeof(HostInteger) == 4 ? name : nullptr; }

inline HostFunction<void(ClassDefinition*)> PluginRegisterClass{"PluginRegisterClass"};
inline HostFunction<void(ClassDefinition*)> PluginRegisterClassExtension{"PluginRegisterClassExtension"};
inline HostFunction<void(ModuleDefinition*)> PluginRegisterModule{"PluginRegisterModule"};
inline HostPredicate<HostBoolean()> REALinRuntime{"REALinRuntime"};

inline HostFunction<HostObject(const char*)> PluginNewInstance{"PluginNewInstance"};
inline HostFunction<void(HostObject)> REALLockObject{"REALLockObject"};
inline HostFunction<void(HostObject)> REALUnlockObject{"REALUnlockObject"};
inline HostFunction<HostClassRef(const char*)> pluginObjectType{"pluginObjectType"};
inline HostPredicate<HostBoolean(HostObject, HostClassRef)> RuntimeObjectIsa{"RuntimeObjectIsa"};
inline HostFunction<void*(HostObject, const char*)> REALLoadObjectMethod{"REALLoadObjectMethod"};
inline HostPredicate<HostBoolean(HostObject, const char*, HostInteger*)> REALGetPropValueInteger{
    "REALGetPropValueInteger", kOn32BitOnly("REALGetPropValueInt")};
inline HostPredicate<int32_t(HostObject, const char*, HostString*)> REALGetPropValueString{
    "REALGetPropValueString"};
inline HostPredicate<HostBoolean(HostObject, const char*, HostInteger)> REALSetPropValueInteger{
    "REALSetPropValueInteger", kOn32BitOnly("REALSetPropValueInt")};
inline HostPredicate<HostBoolean(HostObject, const char*, HostString)> REALSetPropValueString{
    "REALSetPropValueString"};
inline HostFunction<void(HostObject)> RuntimeRaiseException{"RuntimeRaiseException"};
inline HostFunction<void*(HostObject, HostInteger)> GetEventInstance{"GetEventInstance"};

// Periodic work on the host's main thread; period in ticks of 1/60 s. The id is -1 when the
// host made no task.
using BackgroundTaskProc = void (*)(void* data);
inline constexpr int32_t kNoBackgroundTask = -1;
inline HostFunction<int32_t(BackgroundTaskProc, uint32_t, void*)> PluginRegisterBackgroundTask{
    "PluginRegisterBackgroundTask"};
inline HostFunction<void(int32_t)> PluginUnregisterBackgroundTask{"PluginUnregisterBackgroundTask"};

inline HostFunction<HostString(const void*, int32_t)> REALBuildString{"REALBuildString"};
inline HostFunction<HostString(const void*, int32_t, uint32_t)> REALBuildStringWithEncoding{
    "REALBuildStringWithEncoding"};
inline HostFunction<HostString(HostString, uint32_t)> REALConvertString{"REALConvertString"};
inline HostFunction<uint32_t(HostString)> REALGetStringEncoding{"REALGetStringEncoding"};
inline HostFunction<void(HostString, uint32_t)> REALSetStringEncoding{"REALSetStringEncoding"};
inline HostFunction<void(HostString)> REALLockString{"REALLockString"};
inline HostFunction<void(HostString)> REALUnlockString{"REALUnlockString"};
inline HostPredicate<HostBoolean(HostString, uint32_t, StringDataRecord*)> PluginGetStringData{
    "PluginGetStringData"};
inline HostFunction<void(StringDataRecord*)> PluginDisposeStringData{"PluginDisposeStringData"};
inline HostFunction<void*(const char*, const char*)> REALLoadGlobalMethod{"REALLoadGlobalMethod"};

inline HostFunction<void*(HostObject)> REALGraphicsDC{"REALGraphicsDC"};
inline HostFunction<void(HostObject)> REALGraphicsReleaseDC{"REALGraphicsReleaseDC"};
inline HostFunction<HostObject(HostObject)> pluginPictureGraphicsGetter{"pluginPictureGraphicsGetter"};

inline HostFunction<HostArray(int32_t, HostInteger)> RuntimeArrayCreateSingleDimBoundedArray{
    "RuntimeArrayCreateSingleDimBoundedArray"};
// The insertion routine of one object array; the fallback name is the 32-bit host's.
inline HostFunction<HostInsertRoutine(HostArray)> PluginObjectArrayInsertProc{
    "PluginObjectArrayInsertProc", kOn32BitOnly("RuntimeArrayDirectGetInsertProc")};
inline HostFunction<HostInteger(HostArray)> RuntimeUBound{"RuntimeUBound"};
inline HostFunction<HostObject(int32_t)> newMemoryBlock{"newMemoryBlock"};
inline HostFunction<void*(HostObject)> memoryBlockGetPtr{"memoryBlockGetPtr"};
inline HostFunction<HostInteger(HostObject)> memoryBlockGetSize{"memoryBlockGetSize"};
inline HostFunction<HostString(HostObject)> REALpathFromFolderItem{"REALpathFromFolderItem"};

// The raw bytes of a host string, null for nil. When byteCount is not null and
// the host's LenB is available, *byteCount receives the string's length in bytes.
const char* StringGetCString(HostString s, HostInteger* byteCount);
