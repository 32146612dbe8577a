// The main job: loads the plug-in into the simulated host and shows what the host saw.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "sim_host.h"

namespace {

void PrintList(const char* title, const std::vector<std::string>& names) {
  std::printf("%s (%zu):\n", title, names.size());
  for (const auto& name : names) std::printf("  %s\n", name.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  HostConfig config;
  if (argc > 1) config.version = std::strtod(argv[1], nullptr);
  SimHost host(config);
  host.Load();

  std::printf("Plug-in: %ls\n", SimHost::PluginPath().c_str());
  std::printf("Host version: %.2f\n", config.version.value_or(0.0));
  for (int32_t level : host.ReportedSdkLevels()) std::printf("SDK level reported: %d\n", level);
  PrintList("Classes registered", host.RegisteredClasses());
  PrintList("Class extensions registered", host.RegisteredExtensions());
  PrintList("Modules registered", host.RegisteredModules());
  PrintList("Debugger lines", host.DebugLines());

  host.Unload();
  auto problems = host.Problems();
  PrintList("Host problems", problems);
  return problems.empty() ? 0 : 1;
}
