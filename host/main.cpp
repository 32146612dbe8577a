// The main job: loads the plug-in into the simulated host, shows what it registered and runs
// the demonstration on the default printer.
//   winprintzrq-host [host-version]
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "demo/demonstration.h"
#include "sim_host.h"

// The exit code is 0 only when the demonstration returned no failures and the host collected no
// problems: 0 failures and one leaked value still exit with 1.
int main(int argc, char** argv) {
  HostConfig config;
  // Text that is not a number makes strtod return 0.0, so such an argument sets version 0.0
  // instead of keeping the default.
  if (argc > 1) config.version = std::strtod(argv[1], nullptr);
  SimHost host(config);
  host.Load();

  std::printf("WinPrintZRQ in the simulated host %.2f (SDK level %d)\n", config.version.value_or(0.0),
              host.ReportedSdkLevels().empty() ? 0 : host.ReportedSdkLevels().back());
  auto list = [](const char* title, const std::vector<std::string>& names) {
    std::string line;
    for (const auto& n : names) line += (line.empty() ? "" : ", ") + n;
    std::printf("  %s (%zu): %s\n", title, names.size(), line.empty() ? "none" : line.c_str());
  };
  list("classes", host.RegisteredClasses());
  list("class extensions", host.RegisteredExtensions());
  list("modules", host.RegisteredModules());

  // Process 4120 at tick 98765 gives the tag 4120-98765, which tells runs apart.
  const std::string tag = std::to_string(GetCurrentProcessId()) + "-" + std::to_string(GetTickCount());
  const int failures = RunDemonstration(host, tag);

  // Unloading precedes the collection of problems, since Unload adds one when the DLL stays
  // loaded.
  host.Unload();
  const auto& lines = host.DebugLines();
  if (!lines.empty()) {
    std::printf("\nDebugger lines (%zu):\n", lines.size());
    for (const auto& line : lines) std::printf("  %s\n", line.c_str());
  }
  auto problems = host.Problems();
  if (!problems.empty()) {
    std::printf("\nHost problems (%zu):\n", problems.size());
    for (const auto& problem : problems) std::printf("  %s\n", problem.c_str());
  }
  return failures == 0 && problems.empty() ? 0 : 1;
}
