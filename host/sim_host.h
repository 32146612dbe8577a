// The simulated Xojo host: loads the plug-in DLL, answers its lookups, keeps its values
// strictly counted, captures its debugger lines and patches its imports.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "failure_points.h"
#include "host_config.h"
#include "host_graphics.h"
#include "host_builtins.h"
#include "host_events.h"
#include "host_exceptions.h"
#include "host_program.h"
#include "host_registration.h"
#include "host_values.h"
#include "import_patch.h"

class SimHost : public HostProgram {
 public:
  explicit SimHost(HostConfig config = {});
  ~SimHost();
  SimHost(const SimHost&) = delete;
  SimHost& operator=(const SimHost&) = delete;

  // The host whose functions are being called; exactly one exists at a time. Only for what the
  // plug-in calls with no context (the host functions and the routines they hand out, the
  // resolver, the patched imports): every part of the host is given the parts it works with.
  static SimHost& Current();
  // The resolver handed to REALPluginMain.
  static void* Resolve(const char* name);

  // Loads a fresh copy of the plug-in, patches its imports and calls REALPluginMain;
  // beforeMain may patch more imports first.
  void Load(const std::function<void(SimHost&)>& beforeMain = {});
  // The same, with another resolver (null included) in place of the host's own.
  void LoadWith(HostResolverFn resolver, const std::function<void(SimHost&)>& beforeMain = {});
  // Watches the calling program's own imports instead (for code linked into a test).
  void AttachToProgram();
  // Restores the imports and unloads the plug-in; reports when it stayed loaded.
  void Unload();
  HMODULE Module() const { return module_; }
  static std::wstring PluginPath();

  const HostConfig& Config() const { return config_; }
  // Offers one more host function under a name (for tests of the binding itself).
  void AddFunction(const std::string& name, void* function) { functions_[name] = function; }
  // Takes a host function away, or gives it back, from the next lookup on.
  void SetMissing(const std::string& name, bool missing);
  HostValues& Values() { return values_; }
  HostClasses& Classes() { return classes_; }
  HostGraphics& Graphics() { return graphics_; }
  HostBuiltins& Builtins() { return builtins_; }
  HostExceptions& Exceptions() { return exceptions_; }
  // Event records, handlers, background tasks and the event loop.
  HostEvents& Events() { return events_; }
  // The failure points the plug-in passes, and the plan that makes some of them fail.
  FailurePoints& Failures() { return failures_; }
  // Hosts before 2012.0 read registration records in the layout of SDK level 9.
  bool ReadsSdk9Records() const { return config_.version.value_or(0.0) < host_record::kNewerLayoutSince; }

  // What the plug-in did.
  const std::vector<std::string>& DebugLines() const { return debugLines_; }
  void ClearDebugLines() { debugLines_.clear(); }
  int LookupCount(const std::string& name) const;
  // How often the plug-in called a host function that counts its calls.
  int CallCount(const std::string& name) const;
  void CountCall(const char* name) { ++calls_[name]; }
  const std::vector<int32_t>& ReportedSdkLevels() const { return reportedLevels_; }
  // Every record handed to the registration functions, in order.
  const std::vector<Registration>& Registrations() const { return registrations_; }
  void AddRegistration(Registration r) { registrations_.push_back(std::move(r)); }
  std::vector<std::string> RegisteredClasses() const { return RegisteredNames(Registration::Kind::Class); }
  std::vector<std::string> RegisteredExtensions() const { return RegisteredNames(Registration::Kind::Extension); }
  std::vector<std::string> RegisteredModules() const { return RegisteredNames(Registration::Kind::Module); }
  // Native blocks from GlobalAlloc not yet given back with GlobalFree.
  size_t LiveBlocks() const { return blocks_.size(); }
  const std::set<HGLOBAL>& LiveBlockHandles() const { return blocks_; }
  // Blocks the plug-in gave back with GlobalFree that Windows had made (a dialog's device mode).
  int ForeignBlocksFreed() const { return foreignFrees_; }
  // A block the plug-in handed over inside a registered record: the host keeps it, and the
  // plug-in must not free it. Anything that is not a live block is ignored.
  void KeepBlock(const void* block);
  const std::set<HGLOBAL>& KeptBlocks() const { return kept_; }
  // The byte count of every GlobalAlloc the plug-in asked for, refused ones included.
  const std::vector<size_t>& AllocationSizes() const { return allocationSizes_; }
  // From now on only the next count allocations succeed; none: all do.
  void LimitAllocations(std::optional<int> count) { allocationsLeft_ = count; }

  // Replaces one of the watched module's imports until Unload.
  ImportPatch& PatchImport(const char* dll, const char* function, void* replacement);

  // Everything that makes a test fail: misuse seen so far, leaks, blocks not given back.
  std::vector<std::string> Problems() const;
  void AddProblem(std::string problem) { violations_.push_back(std::move(problem)); }
  // For a test that makes the host see a fault on purpose: removes that problem, true when
  // the host had seen it.
  bool TakeProblem(const std::string& problem);

 private:
  void Watch();
  static void WINAPI CaptureDebugString(LPCSTR line);
  static HGLOBAL WINAPI CountingGlobalAlloc(UINT flags, SIZE_T bytes);
  static HGLOBAL WINAPI CountingGlobalFree(HGLOBAL block);
  static double GetVersion();
  static void OnRegisterPluginVersion(int32_t level);
  static HostBoolean InRuntime();
  std::vector<std::string> RegisteredNames(Registration::Kind kind) const;

  HostConfig config_;
  HostClasses classes_;
  HostValues values_;
  HostGraphics graphics_;
  HostBuiltins builtins_;
  HostExceptions exceptions_;
  HostEvents events_;
  FailurePoints failures_;
  HostFunctionTable functions_;
  HMODULE module_ = nullptr;
  bool ownsModule_ = false;
  std::list<ImportPatch> patches_;
  ImportPatch* globalAlloc_ = nullptr;
  ImportPatch* globalFree_ = nullptr;
  std::vector<std::string> debugLines_;
  std::map<std::string, int, std::less<>> lookups_;
  std::map<std::string, int, std::less<>> calls_;
  std::vector<int32_t> reportedLevels_;
  std::vector<Registration> registrations_;
  std::set<HGLOBAL> blocks_, kept_;
  int foreignFrees_ = 0;
  std::optional<int> allocationsLeft_;
  std::vector<size_t> allocationSizes_;
  std::vector<std::string> violations_;
};
