// What a printer watcher raises between two looks: pure code, run natively and under Wine.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "printers/watch_changes.h"

namespace {

// A change as one line: the event, then what it carries.
std::string Line(const WatchChange& c) {
  static const char* const names[] = {"PrinterAdded", "PrinterRemoved", "DefaultPrinterChanged", "StateChanged",
                                      "JobAdded",     "JobChanged",     "JobFinished"};
  std::string line = names[static_cast<int>(c.event)];
  const std::wstring text = c.text.c_str();
  if (!text.empty()) line += " " + std::string(text.begin(), text.end());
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

WatchText Text(const wchar_t* text) {
  WatchText t;
  EXPECT_TRUE(t.Assign(text));
  return t;
}

ServerLook Server(std::initializer_list<const wchar_t*> printers, const wchar_t* defaultPrinter) {
  ServerLook look;
  for (const wchar_t* name : printers) EXPECT_TRUE(look.printers.Append(Text(name)));
  look.defaultPrinter = Text(defaultPrinter);
  return look;
}

struct Job {
  uint32_t id, status, pages;
  const wchar_t* document;
};

JobSeen Seen(const Job& job) { return {job.id, job.status, job.pages, Text(job.document)}; }

JobsSeen Queue(std::initializer_list<Job> jobs) {
  JobsSeen queue;
  for (const Job& job : jobs) EXPECT_TRUE(queue.Append(Seen(job)));
  return queue;
}

JobIds Ids(std::initializer_list<uint32_t> ids) {
  JobIds list;
  for (uint32_t id : ids) EXPECT_TRUE(list.Append(id));
  return list;
}

std::vector<uint32_t> Known(const JobTracker& jobs) {
  JobIds ids;
  EXPECT_TRUE(jobs.KnownIds(ids));
  return {ids.begin(), ids.end()};
}

// One look: the queue and the jobs asked for and found gone.
void Look(JobTracker& jobs, std::initializer_list<Job> queued, std::initializer_list<uint32_t> gone, bool listComplete,
          WatchChanges& out) {
  JobsSeen queue = Queue(queued);
  JobIds goneIds = Ids(gone);
  EXPECT_TRUE(jobs.Update(queue, goneIds, listComplete, out));
}

TEST(WatchChanges, ServerListsRemovedThenAddedThenTheDefault) {
  const ServerLook before = Server({L"PDF", L"RawCap", L"Old"}, L"PDF");
  struct Case {
    ServerLook now;
    std::vector<std::string> lines;
  };
  ServerLook unlisted = Server({}, L"New");
  unlisted.listed = false;  // a look that read the default printer only
  const Case cases[] = {
      {Server({L"PDF", L"RawCap", L"Old"}, L"PDF"), {}},
      {Server({L"RawCap", L"PDF", L"Old"}, L"PDF"), {}},  // the order of the list is no change
      {Server({L"PDF", L"RawCap", L"New", L"Other"}, L"New"),
       {"PrinterRemoved Old", "PrinterAdded New", "PrinterAdded Other", "DefaultPrinterChanged New"}},
      {Server({L"PDF", L"RawCap", L"Old"}, L""), {"DefaultPrinterChanged"}},
      {Server({L"PDF", L"RawCap", L"Old"}, nullptr), {"DefaultPrinterChanged"}},
      {std::move(unlisted), {"DefaultPrinterChanged New"}},
  };
  for (const Case& c : cases) {
    WatchChanges out;
    EXPECT_TRUE(CompareServer(before, c.now, out));
    EXPECT_EQ(Lines(out), c.lines);
  }
}

TEST(WatchList, GrowsKeepingItsItemsInOrderAndRefusesASizeItCannotCount) {
  GrowList<WatchText> names;
  for (int i = 0; i < 100; ++i) ASSERT_TRUE(names.Append(Text(std::to_wstring(i).c_str())));
  names.RemoveAt(0);
  names.RemoveAt(50);  // "51"
  ASSERT_EQ(names.size(), 98u);
  std::wstring joined;
  for (const WatchText& name : names) joined += std::wstring(name.c_str()) + L",";
  EXPECT_EQ(joined.substr(0, 9), L"1,2,3,4,5");
  EXPECT_EQ(std::wstring(names[49].c_str()), L"50");
  EXPECT_EQ(std::wstring(names[50].c_str()), L"52");
  EXPECT_FALSE(names.Reserve(SIZE_MAX / 2)) << "more bytes than a size_t counts";
  EXPECT_EQ(names.size(), 98u);
  EXPECT_EQ(std::wstring(names[97].c_str()), L"99");
  WatchText empty = Text(nullptr);
  EXPECT_TRUE(empty.empty());
  EXPECT_TRUE(empty == Text(L""));
  EXPECT_FALSE(empty == names[0]);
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
  EXPECT_TRUE(jobs.Baseline(Queue({{1, 0x8, 0, L"queued before"}})));
  WatchChanges out;
  Look(jobs, {{1, 0x8, 0, L"queued before"}, {2, 0x8, 0, L"new"}}, {}, true, out);
  Look(jobs, {{1, 0x10, 1, L"queued before"}, {2, 0x8, 0, L"new"}}, {}, true, out);
  Look(jobs, {{2, 0x8, 0, L"new"}}, {}, true, out);
  Look(jobs, {}, {}, true, out);
  Look(jobs, {}, {}, true, out);
  EXPECT_EQ(Lines(out), (std::vector<std::string>{"JobAdded new #2", "JobChanged #1 16 1", "JobFinished #1 16 printed",
                                                  "JobFinished #2 8 printed"}));
  EXPECT_TRUE(Known(jobs).empty());
}

TEST(WatchChanges, WatchedJobGoneBeforeAnyLookIsAddedThenFinished) {
  JobTracker jobs;
  EXPECT_TRUE(jobs.Watch(Seen({5, 0x4, 0, L"doomed"})));
  EXPECT_TRUE(jobs.Watch(Seen({5, 0, 0, L"again"})));  // watching twice changes nothing
  EXPECT_TRUE(jobs.Knows(5));
  EXPECT_EQ(Known(jobs), std::vector<uint32_t>{5});
  WatchChanges out;
  // A spooler that lists no jobs: the job was asked for and is gone.
  Look(jobs, {}, {5}, false, out);
  EXPECT_EQ(Lines(out), (std::vector<std::string>{"JobAdded doomed #5", "JobFinished #5 4 not printed"}));
  EXPECT_FALSE(jobs.Knows(5));
}

TEST(WatchChanges, UnlistedQueueKeepsJobsNotAskedFor) {
  JobTracker jobs;
  EXPECT_TRUE(jobs.Watch(Seen({7, 0, 0, L"kept"})));
  WatchChanges out;
  Look(jobs, {{7, 0, 0, L"kept"}}, {}, false, out);
  Look(jobs, {}, {}, false, out);  // neither queued nor gone: unknown, kept
  Look(jobs, {{7, 0x1, 0, L"kept"}}, {}, false, out);
  EXPECT_EQ(Lines(out), (std::vector<std::string>{"JobAdded kept #7", "JobChanged #7 1 0"}));
  EXPECT_TRUE(jobs.Knows(7));
}

}  // namespace
