// Microseconds per call of the setup string members through the simulated host, for device
// modes with little and with much driver data, side by side with the host making one string
// of the text's bytes (the least that any member handing back the text can cost), and the
// plug-in's heap allocations of at least the record's size per call (its malloc import is
// counted). The routines are called through the addresses the host registered; each member
// takes turns with its own run of the host's copy.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench_rounds.h"
#include "plugin_calls.h"
#include "sim_host.h"
#include "support/members.h"

namespace {

constexpr char kClass[] = "WindowsDeviceModeZRQ";
constexpr int kCalls = 1000;
constexpr int kRounds = 11;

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

struct Row {
  const char* call;
  Rounds rounds;
  double allocations;  // large ones per call of the member
};

// kCalls calls of the member in each round, in turn with as many host copies.
template <typename Call, typename Copy>
Row Measure(const char* name, Call&& call, Copy&& copy) {
  largeAllocations = 0;
  Rounds rounds = Alternate(
      kRounds, [&] { for (int i = 0; i < kCalls; ++i) call(); },
      [&] { for (int i = 0; i < kCalls; ++i) copy(); });
  return {name, std::move(rounds), static_cast<double>(largeAllocations) / (kRounds * kCalls)};
}

}  // namespace

int main() {
  HostConfig config;
  SimHost host(config);
  host.Load();
  HostClassImpl* cls = host.Classes().Find(kClass);
  auto setup = reinterpret_cast<SetupRoutine>(cls->FindMethod(member::device_mode::SetupString));
  auto apply = reinterpret_cast<ApplyRoutine>(cls->FindMethod(member::device_mode::ApplyToSetupString));
  FromRoutine from = nullptr;
  for (const auto& m : cls->members.sharedMethods)
    if (m.declaration == member::device_mode::FromSetupString)
      from = reinterpret_cast<FromRoutine>(m.function);

  // Restored before the plug-in is unloaded.
  auto counting = std::make_unique<ImportPatch>(host.Module(), "msvcrt.dll", "malloc",
                                                reinterpret_cast<void*>(&CountingMalloc));
  realMalloc = counting->OriginalAs<void* (__cdecl*)(size_t)>();

  std::printf("microseconds per call, %d rounds of %d calls\n", kRounds, kCalls);
  std::printf("%-12s %-20s %15s %15s %17s %17s %7s %13s\n", "driver data", "call", "plug-in median",
              "plug-in best", "host copy median", "host copy best", "ratio", "large allocs");
  for (uint16_t extra : {uint16_t{8}, uint16_t{4096}, uint16_t{60000}}) {
    std::string record(220 + size_t{extra}, '\0');
    for (size_t i = 0; i < record.size(); ++i) record[i] = static_cast<char>(i * 131 + 7);
    std::memcpy(&record[68], "\xDC\x00", 2);
    std::memcpy(&record[70], &extra, 2);
    HostString raw = host.Values().NewString(record, host_encoding::kUnknown);
    HostObject d = host.CallShared<HostObject>(kClass, member::device_mode::FromRawDataString,
                                               raw, HostBoolean{1});
    host.Drop(raw);
    HostString text = CallPlugin(setup, d, 2500);
    const std::string bytes = host.Values().LiveString(text, "bench")->bytes;
    largeFrom = record.size();

    auto copy = [&] { host.Drop(host.Values().NewString(bytes, host_encoding::kUnknown)); };
    const Row rows[] = {
        Measure("SetupString", [&] { host.Drop(CallPlugin(setup, d, 2500)); }, copy),
        Measure("ApplyToSetupString", [&] { host.Drop(CallPlugin(apply, d, text)); }, copy),
        Measure("FromSetupString", [&] { host.Drop(CallPlugin(from, text)); }, copy),
    };
    constexpr double kPerCall = 1e6 / kCalls;
    for (const Row& row : rows)
      std::printf("%-12s %-20s %15.2f %15.2f %17.2f %17.2f %7.1f %13.2f\n", (std::to_string(extra) + " B").c_str(),
                  row.call, row.rounds.Plugin().median * kPerCall, row.rounds.Plugin().best * kPerCall,
                  row.rounds.Anchor().median * kPerCall, row.rounds.Anchor().best * kPerCall,
                  row.rounds.TimeRatio(), row.allocations);
    host.Drop(text);
    host.Drop(d);
  }
  counting.reset();
  const std::vector<std::string> problems = host.Problems();
  for (const auto& problem : problems) std::printf("host: %s\n", problem.c_str());
  host.Unload();
  return problems.empty() ? 0 : 1;
}
