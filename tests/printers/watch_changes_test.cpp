// What a printer watcher raises between two looks: pure code, run natively and under Wine.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "printers/watch_changes.h"

namespace {

// A change as one line: the event, then what it carries.
std::string Line(const WatchChange& c) {
  static const char* const names[] = {"PrinterAdded", "PrinterRemoved", "DefaultPrinterChanged", "StateChanged",
                                      "JobAdded",     "JobChanged",     "JobFinished"};
  std::string line = names[static_cast<int>(c.event)];
  if (!c.text.empty()) line += " " + std::string(c.text.begin(), c.text.end());
  switch (c.event) {
    case WatchEvent::StateChanged: line += " " + std::to_string(c.status); break;
    case WatchEvent::JobAdded: line += " #" + std::to_string(c.id); break;
    case WatchEvent::JobChanged:
      line += " #" + std::to_string(c.id) + " " + std::to_string(c.status) + " " + std::to_string(c.pages);
      break;
    case WatchEvent::JobFinished:
      line += " #" + std::to_string(c.id) + " " + std::to_string(c.status) + (c.printed ? " printed" : " not printed");
      break;
    default: break;
  }
  return line;
}

std::vector<std::string> Lines(const WatchChanges& changes) {
  std::vector<std::string> lines;
  for (const WatchChange& c : changes) lines.push_back(Line(c));
  return lines;
}

TEST(WatchChanges, ServerListsRemovedThenAddedThenTheDefault) {
  const ServerLook before{{L"PDF", L"RawCap", L"Old"}, L"PDF"};
  struct Case {
    ServerLook now;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {before, {}},
      {{{L"RawCap", L"PDF", L"Old"}, L"PDF"}, {}},  // the order of the list is no change
      {{{L"PDF", L"RawCap", L"New", L"Other"}, L"New"},
       {"PrinterRemoved Old", "PrinterAdded New", "PrinterAdded Other", "DefaultPrinterChanged New"}},
      {{{L"PDF", L"RawCap", L"Old"}, L""}, {"DefaultPrinterChanged"}},
  };
  for (const Case& c : cases) {
    WatchChanges out;
    CompareServer(before, c.now, out);
    EXPECT_EQ(Lines(out), c.lines);
  }
}

TEST(WatchChanges, WorkOfflineAttributeReadsAsOffline) {
  EXPECT_EQ(WatchedPrinterState(0, 0), 0u);
  EXPECT_EQ(WatchedPrinterState(0x10, 0x400), 0x90u);
  EXPECT_EQ(WatchedPrinterState(0x80, 0x400), 0x80u);
  EXPECT_EQ(WatchedPrinterState(0x1, 0x8), 0x1u);  // another attribute (shared) is no state
}

TEST(WatchChanges, PrintedUnlessDeletingDeletedOrInError) {
  struct Case {
    uint32_t status;
    bool printed;
  };
  const Case cases[] = {{0, true},      {0x10, true},  {0x80, true},  {0x8, true},   {0x1, true},
                        {0x2, false},   {0x4, false},  {0x100, false}, {0x14, false}, {0x84, true}};
  for (const Case& c : cases) EXPECT_EQ(JobLeftPrinted(c.status), c.printed) << c.status;
}

TEST(WatchChanges, ListedQueueAddsChangesAndFinishesJobs) {
  JobTracker jobs;
  jobs.Baseline({{1, 0x8, 0, L"queued before"}});
  WatchChanges out;
  jobs.Update({{1, 0x8, 0, L"queued before"}, {2, 0x8, 0, L"new"}}, {}, true, out);
  jobs.Update({{1, 0x10, 1, L"queued before"}, {2, 0x8, 0, L"new"}}, {}, true, out);
  jobs.Update({{2, 0x8, 0, L"new"}}, {}, true, out);
  jobs.Update({}, {}, true, out);
  jobs.Update({}, {}, true, out);
  EXPECT_EQ(Lines(out), (std::vector<std::string>{"JobAdded new #2", "JobChanged #1 16 1", "JobFinished #1 16 printed",
                                                  "JobFinished #2 8 printed"}));
  EXPECT_TRUE(jobs.KnownIds().empty());
}

TEST(WatchChanges, WatchedJobGoneBeforeAnyLookIsAddedThenFinished) {
  JobTracker jobs;
  jobs.Watch({5, 0x4, 0, L"doomed"});
  jobs.Watch({5, 0, 0, L"again"});  // watching twice changes nothing
  EXPECT_TRUE(jobs.Knows(5));
  EXPECT_EQ(jobs.KnownIds(), std::vector<uint32_t>{5});
  WatchChanges out;
  // A spooler that lists no jobs: the job was asked for and is gone.
  jobs.Update({}, {5}, false, out);
  EXPECT_EQ(Lines(out), (std::vector<std::string>{"JobAdded doomed #5", "JobFinished #5 4 not printed"}));
  EXPECT_FALSE(jobs.Knows(5));
}

TEST(WatchChanges, UnlistedQueueKeepsJobsNotAskedFor) {
  JobTracker jobs;
  jobs.Watch({7, 0, 0, L"kept"});
  WatchChanges out;
  jobs.Update({{7, 0, 0, L"kept"}}, {}, false, out);
  jobs.Update({}, {}, false, out);  // neither queued nor gone: unknown, kept
  jobs.Update({{7, 0x1, 0, L"kept"}}, {}, false, out);
  EXPECT_EQ(Lines(out), (std::vector<std::string>{"JobAdded kept #7", "JobChanged #7 1 0"}));
  EXPECT_TRUE(jobs.Knows(7));
}

}  // namespace
