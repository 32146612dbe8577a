// The benchmarks' rounds. The plug-in's run and its anchor's run (the direct Windows call or
// the least the host itself must do) take turns round by round, the one going first changing
// every round, so that a busy moment of this shared machine falls on both sides alike instead
// of on one whole block of runs. Each side is reported by the median and the best (shortest)
// of its runs, and the two are compared round by round: the ratio is the median of the
// rounds' own ratios.
#pragma once

#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <type_traits>
#include <vector>

inline double Now() {
  LARGE_INTEGER counter, frequency;
  QueryPerformanceCounter(&counter);
  QueryPerformanceFrequency(&frequency);
  return static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

inline double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Seconds per run of one side.
struct Timing {
  double median = 0, best = 0;
};

struct Rounds {
  std::vector<double> plugin, anchor;  // seconds of each round's run
  int failed = 0;                      // rounds left out because a run failed

  Timing Plugin() const { return Of(plugin); }
  Timing Anchor() const { return Of(anchor); }
  // The median over the rounds of the plug-in's time over the anchor's: above 1 the plug-in
  // is slower.
  double TimeRatio() const { return MedianRatio(plugin, anchor); }
  // The median over the rounds of the plug-in's rate over the anchor's (the anchor's time over
  // the plug-in's): above 1 the plug-in is faster.
  double RateRatio() const { return MedianRatio(anchor, plugin); }

 private:
  static Timing Of(const std::vector<double>& seconds) {
    if (seconds.empty()) return {};
    return {Median(seconds), *std::min_element(seconds.begin(), seconds.end())};
  }
  static double MedianRatio(const std::vector<double>& over, const std::vector<double>& under) {
    std::vector<double> ratios;
    for (size_t i = 0; i < over.size() && i < under.size(); ++i)
      if (under[i] > 0) ratios.push_back(over[i] / under[i]);
    return Median(ratios);
  }
};

// Runs both sides `rounds` times in turn. A run that gives back a number gives the seconds of
// the part of it that counts (its setting up left out), or a negative number when it failed:
// that round is then left out of the figures and counted. Any other run is timed whole.
template <typename Plugin, typename Anchor>
Rounds Alternate(int rounds, Plugin&& plugin, Anchor&& anchor) {
  auto timed = [](auto& run) -> double {
    if constexpr (std::is_void_v<decltype(run())>) {
      const double start = Now();
      run();
      return Now() - start;
    } else {
      return run();
    }
  };
  Rounds r;
  for (int round = 0; round < rounds; ++round) {
    double p, a;
    if (round % 2 == 0) {
      p = timed(plugin);
      a = timed(anchor);
    } else {
      a = timed(anchor);
      p = timed(plugin);
    }
    if (p < 0 || a < 0) {
      ++r.failed;
      continue;
    }
    r.plugin.push_back(p);
    r.anchor.push_back(a);
  }
  return r;
}
