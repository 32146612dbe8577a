#include "sim_host.h"

#include <algorithm>
#include <cstdio>

#include "host_strings.h"
#include "plugin_calls.h"

namespace {

// The host the plug-in's calls reach: the host functions, the resolver and the imports the host
// patches are plain functions, which the plug-in calls with no context.
SimHost* current = nullptr;

// The one list that every part reports into.
ProblemSink ReportTo(SimHost& host) {
  return [&host](std::string p) { host.AddProblem(std::move(p)); };
}

}  // namespace

// The program and each part get the parts they work with, some of them made only after them:
// none uses another before the host is whole.
SimHost::SimHost(HostConfig config)
    : HostProgram(classes_, values_, exceptions_, ReportTo(*this)),
      config_(std::move(config)),
      values_(classes_, events_, ReportTo(*this)),
      graphics_(values_, config_, ReportTo(*this)),
      builtins_(values_, ReportTo(*this)),
      exceptions_(values_, classes_, ReportTo(*this)),
      events_(values_, ReportTo(*this)) {
  if (current) std::fprintf(stderr, "SimHost: a second host while one is alive\n");
  current = this;
  PlaceValuesHigh(config_.valuesAboveFourGB);
  functions_["REALGetRBVersion"] = reinterpret_cast<void*>(&GetVersion);
  functions_["RegisterPluginVersion"] = reinterpret_cast<void*>(&SimHost::OnRegisterPluginVersion);
  functions_["REALinRuntime"] = reinterpret_cast<void*>(&InRuntime);
  AddRegistrationFunctions(functions_);
  values_.AddFunctions(functions_);
  exceptions_.AddFunctions(functions_);
  events_.AddFunctions(functions_);
  AddStringFunctions(functions_);
  classes_.AddFunctions(functions_);
  graphics_.AddFunctions(functions_);
  builtins_.Install(classes_, config_.dateConstructors);
  builtins_.AddFunctions(functions_);
  if (!config_.version) config_.missing.insert("REALGetRBVersion");
}

SimHost::~SimHost() {
  Unload();
  current = nullptr;
  PlaceValuesHigh(false);
}

SimHost& SimHost::Current() {
  if (!current) {
    std::fprintf(stderr, "SimHost: host function called without a host\n");
    std::abort();
  }
  return *current;
}

void* SimHost::Resolve(const char* name) {
  SimHost& host = Current();
  if (!name) {
    host.AddProblem("resolver asked for a null name");
    return nullptr;
  }
  // Counted before the checks below, so refused and unknown names show up in LookupCount too.
  ++host.lookups_[name];
  if (host.config_.missing.count(name)) return nullptr;
  auto found = host.functions_.find(name);
  return found == host.functions_.end() ? nullptr : found->second;
}

int SimHost::LookupCount(const std::string& name) const {
  auto found = lookups_.find(name);
  return found == lookups_.end() ? 0 : found->second;
}

int SimHost::CallCount(const std::string& name) const {
  auto found = calls_.find(name);
  return found == calls_.end() ? 0 : found->second;
}

void SimHost::SetMissing(const std::string& name, bool missing) {
  if (missing)
    config_.missing.insert(name);
  else
    config_.missing.erase(name);
}

std::wstring SimHost::PluginPath() {
  wchar_t path[MAX_PATH];
  DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring dir(path, length);
  // Keeps everything up to the last separator. If there is none, npos + 1 wraps to 0 and the whole
  // text is erased, leaving a bare file name.
  dir.erase(dir.find_last_of(L"\\/") + 1);
  return dir + L"WinPrintZRQ.dll";
}

void SimHost::Load(const std::function<void(SimHost&)>& beforeMain) {
  LoadWith(&SimHost::Resolve, beforeMain);
}

void SimHost::LoadWith(HostResolverFn resolver, const std::function<void(SimHost&)>& beforeMain) {
  Unload();
  std::wstring path = PluginPath();
  module_ = LoadLibraryW(path.c_str());
  if (!module_) {
    AddProblem("cannot load the plug-in, error " + std::to_string(GetLastError()));
    return;
  }
  ownsModule_ = true;
  Watch();
  auto main = reinterpret_cast<void (*)(HostResolverFn)>(
      reinterpret_cast<void*>(GetProcAddress(module_, "REALPluginMain")));
  if (!main) {
    AddProblem("the plug-in has no REALPluginMain export");
    return;
  }
  if (beforeMain) beforeMain(*this);
  CallPlugin(main, resolver);
}

void SimHost::AttachToProgram() {
  Unload();
  module_ = GetModuleHandleW(nullptr);
  // This module was not loaded here, so Unload must not free it.
  ownsModule_ = false;
  Watch();
}

void SimHost::Watch() {
  PatchImport("kernel32.dll", "OutputDebugStringA", reinterpret_cast<void*>(&CaptureDebugString));
  // The pointer stays valid while more patches are added, because a std::list does not move its
  // elements. The counting functions reach the real allocator through it.
  globalAlloc_ =
      &PatchImport("kernel32.dll", "GlobalAlloc", reinterpret_cast<void*>(&CountingGlobalAlloc));
  globalFree_ =
      &PatchImport("kernel32.dll", "GlobalFree", reinterpret_cast<void*>(&CountingGlobalFree));
}

ImportPatch& SimHost::PatchImport(const char* dll, const char* function, void* replacement) {
  patches_.emplace_back(module_, dll, function, replacement);
  return patches_.back();
}

void SimHost::Unload() {
  // Destroying a patch writes into the module's import table, so this has to happen while the
  // module is still mapped.
  patches_.clear();
  globalAlloc_ = globalFree_ = nullptr;
  if (module_ && ownsModule_) {
    std::wstring path = PluginPath();
    FreeLibrary(module_);
    // FreeLibrary only lowers a reference count, so a handle still found under this path means
    // that something else holds the DLL.
    if (GetModuleHandleW(path.c_str())) AddProblem("the plug-in stayed loaded after FreeLibrary");
  }
  module_ = nullptr;
  ownsModule_ = false;
}

std::vector<std::string> SimHost::Problems() const {
  std::vector<std::string> problems = violations_;
  for (auto& leak : values_.Leaks()) problems.push_back(leak);
  for (auto& lent : graphics_.Problems()) problems.push_back(lent);
  for (auto& event : events_.Problems()) problems.push_back(event);
  if (!blocks_.empty())
    problems.push_back(std::to_string(blocks_.size()) + " native block(s) not given back");
  if (HostObject e = exceptions_.Pending())
    problems.push_back("exception raised and never taken: " + e->Describe());
  return problems;
}

// Removes one matching entry, so a problem recorded twice takes two calls. Leaks and live blocks
// are worked out afresh in Problems and cannot be taken here.
bool SimHost::TakeProblem(const std::string& problem) {
  auto found = std::find(violations_.begin(), violations_.end(), problem);
  if (found == violations_.end()) return false;
  violations_.erase(found);
  return true;
}

// Moves the handle from the live set to the kept one: it no longer counts as not given back, and
// freeing it later is reported.
void SimHost::KeepBlock(const void* block) {
  auto found = blocks_.find(const_cast<HGLOBAL>(block));
  if (found == blocks_.end()) return;
  kept_.insert(*found);
  blocks_.erase(found);
}

std::vector<std::string> SimHost::RegisteredNames(Registration::Kind kind) const {
  std::vector<std::string> names;
  for (const Registration& r : registrations_)
    if (r.kind == kind) names.push_back(r.name);
  return names;
}

void WINAPI SimHost::CaptureDebugString(LPCSTR line) {
  Current().debugLines_.push_back(line ? line : "(null)");
}

HGLOBAL WINAPI SimHost::CountingGlobalAlloc(UINT flags, SIZE_T bytes) {
  SimHost& host = Current();
  auto real = host.globalAlloc_->OriginalAs<HGLOBAL(WINAPI*)(UINT, SIZE_T)>();
  host.allocationSizes_.push_back(bytes);
  // With a limit of 2, the first two calls see 2 and 1 and go on, and the third sees 0 and is
  // refused. A call within the limit can still be refused by the failure plan below.
  if (host.allocationsLeft_ && (*host.allocationsLeft_)-- <= 0) return nullptr;
  if (host.failures_.Fails(FailureKind::Native, "GlobalAlloc")) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  HGLOBAL block = real(flags, bytes);
  if (block) host.blocks_.insert(block);
  return block;
}

HGLOBAL WINAPI SimHost::CountingGlobalFree(HGLOBAL block) {
  SimHost& host = Current();
  auto real = host.globalFree_->OriginalAs<HGLOBAL(WINAPI*)(HGLOBAL)>();
  // Blocks that Windows made (a dialog's device mode) are the plug-in's to free as well.
  if (block && host.blocks_.erase(block) == 0) ++host.foreignFrees_;
  if (host.kept_.count(block)) host.AddProblem("the plug-in freed a block of a registered record");
  return real(block);
}

double SimHost::GetVersion() { return Current().config_.version.value_or(0.0); }

void SimHost::OnRegisterPluginVersion(int32_t level) { Current().reportedLevels_.push_back(level); }

HostBoolean SimHost::InRuntime() { return Current().config_.inRuntime ? 1 : 0; }

