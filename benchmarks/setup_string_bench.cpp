// Microseconds per call of the setup string members through the simulated host, for device
// modes with little and with much driver data, side by side with the host making one string
// of the text's bytes (the least that any member handing back the text can cost), and the
// plug-in's heap allocations of at least the record's size per call (its malloc import is
// counted). The routines are called through the addresses the host registered.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench_clock.h"
#include "sim_host.h"

namespace {

constexpr char kClass[] = "WindowsDeviceModeZRQ";
constexpr int kCalls = 2000;
constexpr int kRuns = 5;

using SetupRoutine = HostString (*)(HostObject, int32_t);
using ApplyRoutine = HostString (*)(HostObject, HostString);
using FromRoutine = HostObject (*)(HostString);

void* (__cdecl* realMalloc)(size_t) = nullptr;
size_t largeFrom = 0;
int largeAllocations = 0;
void* __cdecl CountingMalloc(size_t size) {
  if (size >= largeFrom) ++largeAllocations;
  return realMalloc(size);
}

struct Figure {
  double microseconds = 1e30;  // the best run
  double allocations = 0;      // large ones per call
};

// The best of several runs of kCalls calls: the least disturbed by other programs.
template <typename Call>
Figure Measure(Call&& call) {
  Figure f;
  for (int run = 0; run < kRuns; ++run) {
    largeAllocations = 0;
    const double start = Now();
    for (int i = 0; i < kCalls; ++i) call();
    f.microseconds = std::min(f.microseconds, (Now() - start) * 1e6 / kCalls);
    f.allocations = static_cast<double>(largeAllocations) / kCalls;
  }
  return f;
}

}  // namespace

int main() {
  HostConfig config;
  SimHost host(config);
  host.Load();
  HostClassImpl* cls = host.Classes().Find(kClass);
  auto setup = reinterpret_cast<SetupRoutine>(cls->FindMethod("SetupString(Margin as Integer = 2500) as string"));
  auto apply = reinterpret_cast<ApplyRoutine>(cls->FindMethod("ApplyToSetupString(SetupString as String) as string"));
  FromRoutine from = nullptr;
  for (const auto& m : cls->members.sharedMethods)
    if (m.declaration == "FromSetupString(SetupString as String) as WindowsDeviceModeZRQ")
      from = reinterpret_cast<FromRoutine>(m.function);

  // Restored before the plug-in is unloaded.
  auto counting = std::make_unique<ImportPatch>(host.Module(), "msvcrt.dll", "malloc",
                                                reinterpret_cast<void*>(&CountingMalloc));
  realMalloc = counting->OriginalAs<void* (__cdecl*)(size_t)>();

  std::printf("%-12s %-20s %12s %13s %8s %13s\n", "driver data", "call", "plug-in us", "host copy us",
              "ratio", "large allocs");
  for (uint16_t extra : {uint16_t{8}, uint16_t{4096}, uint16_t{60000}}) {
    std::string record(220 + size_t{extra}, '\0');
    for (size_t i = 0; i < record.size(); ++i) record[i] = static_cast<char>(i * 131 + 7);
    std::memcpy(&record[68], "\xDC\x00", 2);
    std::memcpy(&record[70], &extra, 2);
    HostString raw = host.Values().NewString(record, kEncodingUnknown);
    HostObject d = host.CallShared<HostObject>(kClass, "FromRawData(data as string, Unicode as boolean = true) as WindowsDeviceModeZRQ",
                                               raw, HostBoolean{1});
    host.Drop(raw);
    HostString text = setup(d, 2500);
    const std::string bytes = host.Values().LiveString(text, "bench")->bytes;
    largeFrom = record.size();

    struct Row {
      const char* call;
      Figure plugin;
    } rows[] = {
        {"SetupString", Measure([&] { host.Drop(setup(d, 2500)); })},
        {"ApplyToSetupString", Measure([&] { host.Drop(apply(d, text)); })},
        {"FromSetupString", Measure([&] { host.Drop(from(text)); })},
    };
    Figure copy = Measure([&] { host.Drop(host.Values().NewString(bytes, kEncodingUnknown)); });
    for (const Row& row : rows)
      std::printf("%-12s %-20s %12.2f %13.2f %8.1f %13.2f\n", (std::to_string(extra) + " B").c_str(), row.call,
                  row.plugin.microseconds, copy.microseconds, row.plugin.microseconds / copy.microseconds,
                  row.plugin.allocations);
    host.Drop(text);
    host.Drop(d);
  }
  counting.reset();
  for (const auto& problem : host.Problems()) std::printf("host: %s\n", problem.c_str());
  host.Unload();
  return 0;
}
