// Time of one printer listing: LocalPrinters through the simulated host, which copies every
// record into host strings and a device mode object, side by side with the spooler's own
// two-call EnumPrintersW into a buffer. Run under Wine with the CUPS queues set up.
#include <windows.h>
#include <winspool.h>

#include <cstdio>
#include <vector>

#include "bench_rounds.h"
#include "sim_host.h"
#include "support/members.h"

namespace {

constexpr int kListingsPerRun = 100;
constexpr int kRounds = 21;

}  // namespace

int main() {
  SimHost host;
  host.Load();
  size_t listed = 0;
  std::vector<BYTE> buffer;
  DWORD returned = 0;
  const Rounds rounds = Alternate(
      kRounds,
      [&] {
        for (int i = 0; i < kListingsPerRun; ++i) {
          HostArray list =
              host.CallShared<HostArray>("WindowsPrinterInfoZRQ", member::printer_info::LocalPrinters);
          listed = host.Values().LiveArray(list, "bench")->items.size();
          host.Drop(list);
        }
      },
      [&] {
        for (int i = 0; i < kListingsPerRun; ++i) {
          DWORD needed = 0;
          EnumPrintersW(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, nullptr, 2, nullptr, 0, &needed, &returned);
          buffer.assign(needed, 0);
          EnumPrintersW(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, nullptr, 2, buffer.data(), needed, &needed,
                        &returned);
        }
      });
  constexpr double kPerListing = 1e6 / kListingsPerRun;
  std::printf("printers listed: %zu by the plug-in, %lu directly; %d rounds of %d listings each\n", listed,
              returned, kRounds, kListingsPerRun);
  std::printf("%-28s %12s %12s\n", "microseconds per listing", "median", "best");
  std::printf("%-28s %12.1f %12.1f\n", "LocalPrinters (plug-in)", rounds.Plugin().median * kPerListing,
              rounds.Plugin().best * kPerListing);
  std::printf("%-28s %12.1f %12.1f\n", "EnumPrintersW (direct)", rounds.Anchor().median * kPerListing,
              rounds.Anchor().best * kPerListing);
  std::printf("%-28s %12.2f\n", "ratio (plug-in / direct)", rounds.TimeRatio());
  host.Unload();
  for (const auto& problem : host.Problems()) std::printf("host problem: %s\n", problem.c_str());
  return host.Problems().empty() ? 0 : 1;
}
