// Time of one printer listing: LocalPrinters through the simulated host, which copies every
// record into host strings and a device mode object, side by side with the spooler's own
// two-call EnumPrintersW into a buffer. Run under Wine with the CUPS queues set up.
#include <windows.h>
#include <winspool.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "bench_clock.h"
#include "sim_host.h"

namespace {

constexpr int kListingsPerRun = 200;
constexpr int kRuns = 7;

// The median over the runs of the microseconds per listing.
template <typename List>
double Median(List&& list) {
  std::vector<double> perListing;
  for (int run = 0; run < kRuns; ++run) {
    const double start = Now();
    for (int i = 0; i < kListingsPerRun; ++i) list();
    perListing.push_back((Now() - start) * 1e6 / kListingsPerRun);
  }
  std::sort(perListing.begin(), perListing.end());
  return perListing[kRuns / 2];
}

}  // namespace

int main() {
  SimHost host;
  host.Load();
  size_t listed = 0;
  const double plugin = Median([&] {
    HostArray list = host.CallShared<HostArray>("WindowsPrinterInfoZRQ", "LocalPrinters as WindowsPrinterInfoZRQ()");
    listed = host.Values().LiveArray(list, "bench")->items.size();
    host.Drop(list);
  });
  std::vector<BYTE> buffer;
  DWORD returned = 0;
  const double direct = Median([&] {
    DWORD needed = 0;
    EnumPrintersW(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, nullptr, 2, nullptr, 0, &needed, &returned);
    buffer.assign(needed, 0);
    EnumPrintersW(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, nullptr, 2, buffer.data(), needed, &needed,
                  &returned);
  });
  std::printf("printers listed: %zu by the plug-in, %lu directly\n", listed, returned);
  std::printf("%-28s %12s\n", "microseconds per listing", "median");
  std::printf("%-28s %12.1f\n", "LocalPrinters (plug-in)", plugin);
  std::printf("%-28s %12.1f\n", "EnumPrintersW (direct)", direct);
  host.Unload();
  for (const auto& problem : host.Problems()) std::printf("host problem: %s\n", problem.c_str());
  return host.Problems().empty() ? 0 : 1;
}
