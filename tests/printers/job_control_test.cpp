// The job methods of WindowsPrinterZRQ, and the WindowsPrinterJobZRQ objects they give and take.
// Wine's spooler lists no jobs, shows only the process's own open document, takes every control
// command for it and crashes on SetJobW at level 2: what it serves is tested for real, the rest
// with records of the shape Windows gives, patched in.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <windows.h>
#include <winspool.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "printers/spooler_constants.h"
#include "support/printer_fixture.h"
#include "support/members.h"

using ::testing::ElementsAre;
using ::testing::Values;

namespace {

constexpr char kJob[] = "WindowsPrinterJobZRQ";
constexpr auto& kAllJobs = member::printer::AllJobs;
constexpr auto& kGetJob = member::printer::GetJob;
constexpr auto& kSetJob = member::printer::SetJob;
constexpr auto& kControl = member::printer::ControlJob;

// One job as the spooler describes it at level 2: the record, and its texts and device mode
// somewhere behind the records in the same buffer.
class JobRecord {
 public:
  static constexpr DWORD kDevModeBytes = sizeof(DEVMODEW) + 8;
  static constexpr size_t kTexts = 10;

  explicit JobRecord(DWORD jobId) : jobId_(jobId) {
    auto* dm = reinterpret_cast<DEVMODEW*>(devMode_.data());
    wcscpy(dm->dmDeviceName, L"RawCap");
    dm->dmSpecVersion = DM_SPECVERSION;
    dm->dmSize = sizeof(DEVMODEW);
    dm->dmDriverExtra = 8;
    dm->dmFields = DM_ORIENTATION | DM_COPIES;
    dm->dmOrientation = DMORIENT_LANDSCAPE;
    dm->dmCopies = 3;
    std::memcpy(devMode_.data() + sizeof(DEVMODEW), "extra!!", 8);
  }

  static const char* Text(size_t i) {
    static const char* const texts[kTexts] = {"RawCap", "WINEHOST", "tester",   "Quarterly report", "notify-me",
                                              "RAW",    "winprint", "copies=2", "Generic driver",   "Paused by ZRQ"};
    return texts[i];
  }
  const std::vector<BYTE>& DevMode() const { return devMode_; }
  // The bytes behind the record: the texts in UTF-16 and the device mode.
  DWORD TailSize() const {
    DWORD bytes = kDevModeBytes;
    for (size_t i = 0; i < kTexts; ++i) bytes += static_cast<DWORD>((std::strlen(Text(i)) + 1) * 2 + 3) & ~3u;
    return bytes;
  }

  // Writes the record at recordAt and what it points to at tailAt, which then lies behind it.
  void WriteTo(BYTE* buffer, size_t recordAt, size_t& tailAt) const {
    JOB_INFO_2W r{};
    r.JobId = jobId_;
    LPWSTR* fields[kTexts] = {&r.pPrinterName, &r.pMachineName, &r.pUserName,  &r.pDocument,   &r.pNotifyName,
                              &r.pDatatype,    &r.pPrintProcessor, &r.pParameters, &r.pDriverName, &r.pStatus};
    for (size_t i = 0; i < kTexts; ++i) {
      auto* text = reinterpret_cast<wchar_t*>(buffer + tailAt);
      const size_t n = std::strlen(Text(i));
      for (size_t c = 0; c <= n; ++c) text[c] = static_cast<wchar_t>(Text(i)[c]);
      *fields[i] = text;
      tailAt += ((n + 1) * 2 + 3) & ~size_t{3};
    }
    std::memcpy(buffer + tailAt, devMode_.data(), kDevModeBytes);
    r.pDevMode = reinterpret_cast<DEVMODEW*>(buffer + tailAt);
    tailAt += kDevModeBytes;
    r.Status = JOB_STATUS_PAUSED | JOB_STATUS_SPOOLING;
    r.Priority = 42;
    r.Position = 3;
    r.StartTime = 60;
    r.UntilTime = 1380;
    r.TotalPages = 12;
    r.Size = 0xFFFFFFF0u;  // above 2^31: must stay positive
    r.Submitted = {2026, 12, 2, 22, 17, 45, 30, 123};
    r.Time = 7;
    r.PagesPrinted = 5;
    r.pSecurityDescriptor = reinterpret_cast<PSECURITY_DESCRIPTOR>(0x1234);
    std::memcpy(buffer + recordAt, &r, sizeof r);
  }
  DWORD JobId() const { return jobId_; }

 private:
  DWORD jobId_;
  std::vector<BYTE> devMode_ = std::vector<BYTE>(kDevModeBytes);
};

// A job record as SetJobW was handed it, texts copied.
struct SentJob {
  DWORD jobId = 0, level = 0, command = 0;
  JOB_INFO_2W record{};
  std::vector<std::optional<std::string>> texts;
  std::vector<BYTE> devMode;
};

// The spooler the patched imports answer with.
struct JobSpooler {
  std::vector<JobRecord> jobs;
  // Jobs that join the queue right after a size query, before the records are fetched.
  std::vector<JobRecord> arriving;
  // A job record that grows by this many bytes right after a size query (a longer status text).
  DWORD growsBy = 0;
  // The code GetJobW fails with when given a buffer, the size query having answered.
  DWORD recordError = 0;
  // FirstJob and NoJobs of every EnumJobsW call.
  std::vector<std::pair<DWORD, DWORD>> listed;
  std::vector<DWORD> bufferSizes;  // of every call, 0 for a size query
  std::vector<SentJob> sent;
  BOOL setAnswer = TRUE;
  DWORD setError = 0;
};
JobSpooler* spooler = nullptr;

// Answers as Windows does: a size query fails with 122 and names the size; the records lie
// side by side, their texts and device modes behind them all.
BOOL Answer(const std::vector<const JobRecord*>& jobs, BYTE* buffer, DWORD size, DWORD* needed) {
  DWORD total = 0;
  for (const JobRecord* job : jobs) total += sizeof(JOB_INFO_2W) + job->TailSize();
  *needed = total;
  if (!buffer || size < total) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  size_t tail = jobs.size() * sizeof(JOB_INFO_2W);
  for (size_t i = 0; i < jobs.size(); ++i) jobs[i]->WriteTo(buffer, i * sizeof(JOB_INFO_2W), tail);
  return TRUE;
}

// After a size query the queue changes as the test set it up.
void QueueChangesAfter(LPBYTE buffer, DWORD size) {
  spooler->bufferSizes.push_back(buffer ? size : 0);
  if (buffer) return;
  spooler->jobs.insert(spooler->jobs.end(), spooler->arriving.begin(), spooler->arriving.end());
  spooler->arriving.clear();
}

BOOL WINAPI GetJobPatched(HANDLE, DWORD id, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed) {
  for (const JobRecord& job : spooler->jobs)
    if (job.JobId() == id && level == 2) {
      if (buffer && spooler->recordError) {
        QueueChangesAfter(buffer, size);
        *needed = size;
        SetLastError(spooler->recordError);
        return FALSE;
      }
      if (buffer && spooler->growsBy) {
        QueueChangesAfter(buffer, size);
        *needed = size + std::exchange(spooler->growsBy, 0);
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
      }
      const BOOL answer = Answer({&job}, buffer, size, needed);
      QueueChangesAfter(buffer, size);
      return answer;
    }
  *needed = 0;
  SetLastError(ERROR_INVALID_PARAMETER);
  return FALSE;
}

BOOL WINAPI EnumJobsPatched(HANDLE, DWORD first, DWORD count, DWORD level, LPBYTE buffer, DWORD size,
                            LPDWORD needed, LPDWORD returned) {
  spooler->listed.push_back({first, count});
  *returned = 0;
  if (level != 2) {
    *needed = 0;
    SetLastError(ERROR_INVALID_LEVEL);
    return FALSE;
  }
  // As Windows: at most count jobs, from the one at queue position first (0 the first) on.
  std::vector<const JobRecord*> jobs;
  for (size_t i = first; i < spooler->jobs.size() && jobs.size() < count; ++i) jobs.push_back(&spooler->jobs[i]);
  const BOOL answer = Answer(jobs, buffer, size, needed);
  QueueChangesAfter(buffer, size);
  // A count from a failed call is not to be read: this one is wrong on purpose.
  *returned = answer ? static_cast<DWORD>(jobs.size()) : 7;
  return answer;
}

BOOL WINAPI SetJobPatched(HANDLE, DWORD id, DWORD level, LPBYTE record, DWORD command) {
  SentJob sent;
  sent.jobId = id;
  sent.level = level;
  sent.command = command;
  if (level == 2 && record) {
    sent.record = *reinterpret_cast<const JOB_INFO_2W*>(record);
    const JOB_INFO_2W& r = sent.record;
    for (const wchar_t* t : {r.pPrinterName, r.pMachineName, r.pUserName, r.pDocument, r.pNotifyName, r.pDatatype,
                             r.pPrintProcessor, r.pParameters, r.pDriverName, r.pStatus})
      sent.texts.push_back(t ? std::optional<std::string>(Utf8(t)) : std::nullopt);
    if (r.pDevMode) {
      const auto* bytes = reinterpret_cast<const BYTE*>(r.pDevMode);
      sent.devMode.assign(bytes, bytes + r.pDevMode->dmSize + r.pDevMode->dmDriverExtra);
    }
  }
  spooler->sent.push_back(std::move(sent));
  SetLastError(spooler->setError);
  return spooler->setAnswer;
}

class PrinterJobs : public RawCapTest {
 protected:
  void TearDown() override {
    spooler = nullptr;
    RawCapTest::TearDown();
  }
  // Puts the patched spooler in place of Wine's for the job calls.
  JobSpooler& PatchSpooler() {
    spooler = &patched_;
    Host().PatchImport("winspool.drv", "GetJobW", reinterpret_cast<void*>(&GetJobPatched));
    Host().PatchImport("winspool.drv", "EnumJobsW", reinterpret_cast<void*>(&EnumJobsPatched));
    Host().PatchImport("winspool.drv", "SetJobW", reinterpret_cast<void*>(&SetJobPatched));
    return patched_;
  }
  int32_t Integer(HostObject o, const char* name) { return Host().Get<HostInteger>(o, name); }
  std::vector<int32_t> JobIds(HostArray jobs) {
    std::vector<int32_t> ids;
    for (HostObject job : Host().Values().LiveArray(jobs, "test")->items) ids.push_back(Integer(job, "JobID"));
    return ids;
  }
  HostObject GetJob(int32_t id) { return Host().Call<HostObject>(printer_, kGetJob, id); }
  // The patched spooler's only job, as GetJob gives it.
  HostObject FetchPatchedJob(DWORD id) {
    patched_.jobs.emplace_back(id);
    return GetJob(static_cast<int32_t>(id));
  }
  bool SetJob(int32_t id, HostObject job) { return Host().Call<HostBoolean>(printer_, kSetJob, id, job) != 0; }
  std::vector<int32_t> DateFields(HostObject date) {
    auto* live = Host().Values().LiveObject(date, "test");
    std::vector<int32_t> fields;
    for (const char* name : {"Year", "Month", "Day", "Hour", "Minute", "Second"}) fields.push_back(live->integers[name]);
    return fields;
  }

  JobSpooler patched_;
};

// Wine's own spooler: an open document of this process is the only job it shows.
class WineDocument {
 public:
  WineDocument() {
    wchar_t name[] = L"RawCap", title[] = L"zrq-job-under-test", type[] = L"RAW";
    DOC_INFO_1W doc{title, nullptr, type};
    if (OpenPrinterW(name, &printer_, nullptr)) id_ = StartDocPrinterW(printer_, 1, reinterpret_cast<BYTE*>(&doc));
  }
  ~WineDocument() {
    if (id_) EndDocPrinter(printer_);
    if (printer_) ClosePrinter(printer_);
  }
  int32_t Id() const { return static_cast<int32_t>(id_); }

 private:
  HANDLE printer_ = nullptr;
  DWORD id_ = 0;
};

TEST_F(PrinterJobs, WineListsNoJobsSoTheArrayIsEmpty) {
  // EnumJobsW fails without a code of its own: Lasterror is what GetLastError() then gives.
  for (DWORD left : {DWORD{0}, DWORD{ERROR_NOT_SUPPORTED}}) {
    SetLastError(left);
    HostArray jobs = Host().Call<HostArray>(printer_, kAllJobs);
    ASSERT_NE(jobs, nullptr);
    EXPECT_TRUE(Host().Values().LiveArray(jobs, "test")->items.empty());
    EXPECT_EQ(LastError(), static_cast<int32_t>(left));
    Host().Drop(jobs);
  }
}

TEST_F(PrinterJobs, WineShowsTheOpenDocumentAndItsControls) {
  WineDocument document;
  ASSERT_GT(document.Id(), 0);
  HostObject job = GetJob(document.Id());
  ASSERT_NE(job, nullptr);
  EXPECT_EQ(LastError(), 0);
  EXPECT_EQ(Integer(job, "JobID"), document.Id());
  EXPECT_EQ(StringProperty(job, "Document"), "zrq-job-under-test");
  EXPECT_GE(Host().Get<int64_t>(job, "Size"), 0);
  Host().Drop(job);
  for (const char* control : {member::printer::PauseJob, member::printer::ResumeJob}) {
    EXPECT_TRUE(Host().Call<HostBoolean>(printer_, control, document.Id())) << control;
    EXPECT_EQ(LastError(), 0) << control;
  }
}

TEST_F(PrinterJobs, UnknownJobGivesNilAndFailedControls) {
  EXPECT_EQ(GetJob(9999), nullptr);
  EXPECT_NE(LastError(), -1);
  EXPECT_FALSE(Host().Call<HostBoolean>(printer_, member::printer::PauseJob, 9999));
  EXPECT_NE(LastError(), -1);
}

// Wine's spooler fails GetJobW and SetJobW for a job that is not there without a code of its
// own; Windows gives ERROR_INVALID_PARAMETER, and so does every job member here, whatever code
// an earlier call left. SetJob asks for the record first, so no SetJobW at level 2 is made.
TEST_F(PrinterJobs, WineUnknownJobFailsWithInvalidParameter) {
  HostObject job = Host().New(kJob);
  struct Case {
    const char* what;
    std::function<bool()> call;  // true for a result that means success
  };
  const auto control = [this](const char* declaration) {
    return [this, declaration] { return Host().Call<HostBoolean>(printer_, declaration, 9999) != 0; };
  };
  const Case cases[] = {
      {"GetJob",
       [this] {
         HostObject found = GetJob(9999);
         Host().Drop(found);
         return found != nullptr;
       }},
      {"SetJob", [this, job] { return SetJob(9999, job); }},
      {"PauseJob", control(member::printer::PauseJob)},
      {"ResumeJob", control(member::printer::ResumeJob)},
      {"DeleteJob", control(member::printer::DeleteJob)},
      {"ControlJob",
       [this] {
         return Host().Call<HostBoolean>(printer_, member::printer::ControlJob,
                                         HostInteger{9999}, HostInteger{JOB_CONTROL_RESTART}) != 0;
       }},
  };
  for (const Case& c : cases) {
    for (DWORD left : {DWORD{0}, DWORD{ERROR_ALREADY_EXISTS}}) {
      SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(left) + " left");
      SetLastError(left);
      EXPECT_FALSE(c.call());
      EXPECT_EQ(LastError(), ERROR_INVALID_PARAMETER);
      EXPECT_EQ(LasterrorMessage(printer_), SystemText(ERROR_INVALID_PARAMETER));
    }
  }
  Host().Drop(job);
}

struct ControlCase {
  const char* declaration;
  DWORD command;
};

class PatchedJobControl : public PrinterJobs, public ::testing::WithParamInterface<ControlCase> {};

TEST_P(PatchedJobControl, SendsTheCommandAndReportsTheSpoolersCode) {
  JobSpooler& patched = PatchSpooler();
  patched.setAnswer = FALSE;
  patched.setError = ERROR_INVALID_PARAMETER;
  EXPECT_FALSE(Host().Call<HostBoolean>(printer_, GetParam().declaration, 31));
  EXPECT_EQ(LastError(), ERROR_INVALID_PARAMETER);
  EXPECT_TRUE(StringProperty(printer_, "LasterrorMessage").has_value());
  patched.setAnswer = TRUE;
  EXPECT_TRUE(Host().Call<HostBoolean>(printer_, GetParam().declaration, 32));
  EXPECT_EQ(LastError(), 0);
  EXPECT_EQ(StringProperty(printer_, "LasterrorMessage"), std::nullopt);
  ASSERT_EQ(patched.sent.size(), 2u);
  for (const SentJob& sent : patched.sent) {
    EXPECT_EQ(sent.level, 0u);
    EXPECT_EQ(sent.command, GetParam().command);
  }
  EXPECT_EQ(patched.sent[0].jobId, 31u);
  EXPECT_EQ(patched.sent[1].jobId, 32u);
}

INSTANTIATE_TEST_SUITE_P(Commands, PatchedJobControl,
                         Values(ControlCase{member::printer::PauseJob, JOB_CONTROL_PAUSE},
                                ControlCase{member::printer::ResumeJob, JOB_CONTROL_RESUME},
                                ControlCase{member::printer::DeleteJob, JOB_CONTROL_DELETE}));

TEST_F(PrinterJobs, PatchedGetJobMapsEveryField) {
  PatchSpooler();
  HostObject job = FetchPatchedJob(17);
  ASSERT_NE(job, nullptr);
  EXPECT_EQ(LastError(), 0);
  const char* texts[] = {"PrinterName", "MachineName", "UserName",   "Document",   "NotifyName",
                         "Datatype",    "PrintProcessor", "Parameters", "DriverName", "StatusString"};
  for (size_t i = 0; i < std::size(texts); ++i) EXPECT_EQ(StringProperty(job, texts[i]), JobRecord::Text(i)) << texts[i];
  EXPECT_EQ(Integer(job, "JobID"), 17);
  EXPECT_EQ(Integer(job, "Status"), JOB_STATUS_PAUSED | JOB_STATUS_SPOOLING);
  EXPECT_EQ(Integer(job, "Priority"), 42);
  EXPECT_EQ(Integer(job, "Position"), 3);
  EXPECT_EQ(Integer(job, "StartTime"), 60);
  EXPECT_EQ(Integer(job, "UntilTime"), 1380);
  EXPECT_EQ(Integer(job, "TotalPages"), 12);
  EXPECT_EQ(Integer(job, "Time"), 7);
  EXPECT_EQ(Integer(job, "PagesPrinted"), 5);
  EXPECT_EQ(Host().Get<int64_t>(job, "Size"), int64_t{0xFFFFFFF0});
  HostObject submitted = Host().Get<HostObject>(job, "Submitted");
  ASSERT_NE(submitted, nullptr);
  EXPECT_THAT(DateFields(submitted), ElementsAre(2026, 12, 22, 17, 45, 30));
  Host().Drop(submitted);
  // The device mode is a copy of its own: the spooler's buffer is gone by now.
  HostObject devMode = Host().Get<HostObject>(job, "DevMode");
  ASSERT_NE(devMode, nullptr);
  const auto* copy = reinterpret_cast<const BYTE*>(static_cast<uintptr_t>(Integer(devMode, "Data")));
  ASSERT_NE(copy, nullptr);
  const std::vector<BYTE>& source = JobRecord(17).DevMode();
  EXPECT_EQ(std::vector<BYTE>(copy, copy + JobRecord::kDevModeBytes), source);
  Host().Drop(devMode);
  Host().Drop(job);
}

// Wine's job IDs never reach 2^31. A 64-bit Integer holds the spooler's DWORD whole, a 32-bit
// one its bits; either way SetJob hands the spooler the same DWORD back.
TEST_F(PrinterJobs, PatchedJobIdFromTwoToThe31OnKeepsItsValue) {
  constexpr bool k64Bit = sizeof(HostInteger) == 8;
  JobSpooler& patched = PatchSpooler();
  constexpr DWORD kHighId = 0x80000005;
  HostObject job = FetchPatchedJob(kHighId);
  ASSERT_NE(job, nullptr);
  EXPECT_EQ(Host().Get<HostInteger>(job, "JobID"), k64Bit ? HostInteger(2147483653) : HostInteger{-2147483643});
  EXPECT_TRUE(Host().Call<HostBoolean>(printer_, kSetJob, Host().Get<HostInteger>(job, "JobID"), job));
  ASSERT_EQ(patched.sent.size(), 1u);
  EXPECT_EQ(patched.sent[0].jobId, kHighId);
  EXPECT_EQ(patched.sent[0].record.JobId, kHighId);
  Host().Drop(job);
}

TEST_F(PrinterJobs, PatchedAllJobsGivesOneObjectPerRecordInOrder) {
  JobSpooler& patched = PatchSpooler();
  const DWORD one = sizeof(JOB_INFO_2W) + JobRecord(4).TailSize();
  // Job 9 queued from the start, or joining between the size query and the fetch: then the
  // fetch is refused with the larger size and asks again.
  for (bool arrives : {false, true}) {
    patched.jobs.assign(1, JobRecord(4));
    (arrives ? patched.arriving : patched.jobs).emplace_back(9);
    patched.bufferSizes.clear();
    HostArray jobs = Host().Call<HostArray>(printer_, kAllJobs);
    EXPECT_EQ(LastError(), 0);
    EXPECT_THAT(JobIds(jobs), ElementsAre(4, 9));
    const std::vector<HostObject>& items = Host().Values().LiveArray(jobs, "test")->items;
    if (items.size() == 2) {
      EXPECT_EQ(StringProperty(items[1], "Document"), "Quarterly report");
    }
    Host().Drop(jobs);
    if (arrives)
      EXPECT_THAT(patched.bufferSizes, ElementsAre(0u, one, 2 * one));
    else
      EXPECT_THAT(patched.bufferSizes, ElementsAre(0u, 2 * one));
  }
}

// Wine's EnumJobsW lists nothing: the queue of three is patched in, and the list must begin
// with the job at position 0.
TEST_F(PrinterJobs, PatchedAllJobsListsTheQueueFromItsFirstJob) {
  JobSpooler& patched = PatchSpooler();
  for (DWORD id : {21u, 4u, 9u}) patched.jobs.emplace_back(id);
  HostArray jobs = Host().Call<HostArray>(printer_, kAllJobs);
  EXPECT_EQ(LastError(), 0);
  EXPECT_THAT(JobIds(jobs), ElementsAre(21, 4, 9));
  Host().Drop(jobs);
  ASSERT_FALSE(patched.listed.empty());
  for (const auto& [first, count] : patched.listed) {
    EXPECT_EQ(first, 0u);
    EXPECT_GE(count, 3u);
  }
}

// The size query answers and the call for the record fails: the member gives its failure value
// with that call's code, and SetJob sends nothing.
TEST_F(PrinterJobs, PatchedRecordCallFailingGivesItsCode) {
  JobSpooler& patched = PatchSpooler();
  HostObject job = FetchPatchedJob(17);
  ASSERT_NE(job, nullptr);
  for (DWORD code : {DWORD{ERROR_ACCESS_DENIED}, DWORD{ERROR_INVALID_HANDLE}, DWORD{ERROR_INSUFFICIENT_BUFFER}}) {
    SCOPED_TRACE(code);
    patched.recordError = code;
    patched.bufferSizes.clear();
    EXPECT_EQ(GetJob(17), nullptr);
    EXPECT_EQ(LastError(), static_cast<int32_t>(code));
    EXPECT_EQ(StringProperty(printer_, "LasterrorMessage"), SystemText(code));
    EXPECT_FALSE(SetJob(17, job));
    EXPECT_EQ(LastError(), static_cast<int32_t>(code));
    EXPECT_EQ(StringProperty(printer_, "LasterrorMessage"), SystemText(code));
    // Each member made both calls: the code is the second one's.
    EXPECT_EQ(patched.bufferSizes.size(), 4u);
    EXPECT_EQ(std::count(patched.bufferSizes.begin(), patched.bufferSizes.end(), 0u), 2);
  }
  EXPECT_TRUE(patched.sent.empty());
  Host().Drop(job);
}

TEST_F(PrinterJobs, PatchedJobRecordThatGrowsBetweenTheCallsIsAskedAgain) {
  JobSpooler& patched = PatchSpooler();
  patched.growsBy = 200;
  HostObject job = FetchPatchedJob(9);
  ASSERT_NE(job, nullptr);
  EXPECT_EQ(LastError(), 0);
  EXPECT_EQ(StringProperty(job, "Document"), "Quarterly report");
  const DWORD one = sizeof(JOB_INFO_2W) + JobRecord(9).TailSize();
  EXPECT_THAT(patched.bufferSizes, ElementsAre(0u, one, one + 200));
  Host().Drop(job);
}

TEST_F(PrinterJobs, PatchedSpoolerWithoutMemoryGivesNothingAndEight) {
  PatchSpooler();
  patched_.jobs.emplace_back(4);
  Host().LimitAllocations(0);
  HostArray jobs = Host().Call<HostArray>(printer_, kAllJobs);
  ASSERT_NE(jobs, nullptr);
  EXPECT_TRUE(Host().Values().LiveArray(jobs, "test")->items.empty());
  EXPECT_EQ(LastError(), ERROR_NOT_ENOUGH_MEMORY);
  Host().Drop(jobs);
  EXPECT_EQ(GetJob(4), nullptr);
  EXPECT_EQ(LastError(), ERROR_NOT_ENOUGH_MEMORY);
  Host().LimitAllocations(std::nullopt);
}

TEST_F(PrinterJobs, PatchedSetJobWritesBackWhatTheObjectHolds) {
  JobSpooler& patched = PatchSpooler();
  HostObject job = FetchPatchedJob(17);
  ASSERT_NE(job, nullptr);
  Host().Set<HostInteger>(job, "Priority", 99);
  Host().Set<int64_t>(job, "Size", (int64_t{1} << 32) + 5);
  EXPECT_EQ(Host().Get<int64_t>(job, "Size"), (int64_t{1} << 32) + 5);
  Host().Set<HostObject>(job, "Submitted", nullptr);
  Host().Set<HostString>(job, "Parameters", nullptr);
  Host().Set<HostInteger>(job, "JobID", 18);
  EXPECT_TRUE(SetJob(17, job));
  EXPECT_EQ(LastError(), 0);
  ASSERT_EQ(patched.sent.size(), 1u);
  const SentJob& sent = patched.sent[0];
  EXPECT_EQ(sent.jobId, 17u);  // the argument names the job; the record carries the object's id
  EXPECT_EQ(sent.level, 2u);
  EXPECT_EQ(sent.record.JobId, 18u);
  EXPECT_EQ(sent.record.Priority, 99u);
  EXPECT_EQ(sent.record.Size, 5u);
  // No Date: the spooler's own time goes back, day of week and milliseconds included.
  const SYSTEMTIME& t = sent.record.Submitted;
  EXPECT_THAT((std::vector<int>{t.wYear, t.wMonth, t.wDayOfWeek, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds}),
              ElementsAre(2026, 12, 2, 22, 17, 45, 30, 123));
  EXPECT_THAT(sent.texts, ElementsAre("RawCap", "WINEHOST", "tester", "Quarterly report", "notify-me", "RAW",
                                      "winprint", "", "Generic driver", "Paused by ZRQ"));
  EXPECT_EQ(sent.record.Status, static_cast<DWORD>(JOB_STATUS_PAUSED | JOB_STATUS_SPOOLING));
  EXPECT_EQ(sent.record.PagesPrinted, 5u);
  EXPECT_EQ(sent.record.pSecurityDescriptor, reinterpret_cast<PSECURITY_DESCRIPTOR>(0x1234));
  EXPECT_EQ(sent.devMode, JobRecord(17).DevMode());
  Host().Drop(job);
}

TEST_F(PrinterJobs, PatchedSetJobTakesTheTimeFromTheDate) {
  JobSpooler& patched = PatchSpooler();
  HostObject job = FetchPatchedJob(17);
  ASSERT_NE(job, nullptr);
  HostObject date = Host().Values().NewObject("Date");
  auto* live = Host().Values().LiveObject(date, "test");
  const std::pair<const char*, int32_t> fields[] = {{"Year", 2030}, {"Month", 1}, {"Day", 2},
                                                    {"Hour", 3},    {"Minute", 4}, {"Second", 0x10005}};
  for (const auto& [name, value] : fields) live->integers[name] = value;
  Host().Set<HostObject>(job, "Submitted", date);
  Host().Drop(date);
  Host().Set<HostObject>(job, "DevMode", nullptr);
  EXPECT_TRUE(SetJob(17, job));
  ASSERT_EQ(patched.sent.size(), 1u);
  const SYSTEMTIME& t = patched.sent[0].record.Submitted;
  EXPECT_THAT((std::vector<int>{t.wYear, t.wMonth, t.wDayOfWeek, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds}),
              ElementsAre(2030, 1, 2, 2, 3, 4, 5, 123));
  EXPECT_TRUE(patched.sent[0].devMode.empty());
  Host().Drop(job);
}

TEST_F(PrinterJobs, PatchedSetJobOfAnUnknownJobOrNilSendsNothing) {
  JobSpooler& patched = PatchSpooler();
  HostObject job = FetchPatchedJob(17);
  ASSERT_NE(job, nullptr);
  EXPECT_FALSE(SetJob(5, job));
  EXPECT_EQ(LastError(), ERROR_INVALID_PARAMETER);
  EXPECT_FALSE(SetJob(17, nullptr));
  auto raised = Host().TakeException();
  ASSERT_TRUE(raised.has_value());
  EXPECT_EQ(raised->className, "NilObjectException");
  EXPECT_EQ(raised->message, "job is nil");
  EXPECT_TRUE(patched.sent.empty());
  Host().Drop(job);
}

TEST_F(PrinterJobs, WineTakesEveryControlCommandForItsOpenDocument) {
  WineDocument document;
  ASSERT_GT(document.Id(), 0);
  const HostInteger id = document.Id();
  // Wine takes every SetJob command at level 0 for a live job, and changes nothing.
  for (DWORD command : {JOB_CONTROL_RESTART, JOB_CONTROL_RETAIN, JOB_CONTROL_RELEASE}) {
    EXPECT_TRUE(Host().Call<HostBoolean>(printer_, kControl, id, static_cast<HostInteger>(command)));
    EXPECT_EQ(LastError(), 0);
  }
}

TEST_F(PrinterJobs, ControlJobArgumentsThatDoNotFitADwordAreRefusedBeforeTheSpooler) {
  for (auto [id, command] : {std::pair<HostInteger, HostInteger>{-1, 1}, {5, -1}}) {
    EXPECT_FALSE(Host().Call<HostBoolean>(printer_, kControl, id, command));
    EXPECT_EQ(LastError(), ERROR_INVALID_PARAMETER);
  }
}

// SetJobW at level 0, as ControlJob sends it.
struct SentCommand {
  DWORD id, level, command;
};
std::vector<SentCommand>* sentCommands = nullptr;
BOOL WINAPI SetJobSeen(HANDLE, DWORD id, DWORD level, LPBYTE, DWORD command) {
  sentCommands->push_back({id, level, command});
  SetLastError(ERROR_INVALID_PARAMETER);
  return command != JOB_CONTROL_CANCEL;
}

TEST_F(PrinterJobs, PatchedControlJobSendsEveryWindowsCommand) {
  std::vector<SentCommand> sent;
  sentCommands = &sent;
  Host().PatchImport("winspool.drv", "SetJobW", reinterpret_cast<void*>(&SetJobSeen));
  const std::pair<const char*, DWORD> commands[] = {
      {"kJobControlPause", JOB_CONTROL_PAUSE},       {"kJobControlResume", JOB_CONTROL_RESUME},
      {"kJobControlCancel", JOB_CONTROL_CANCEL},     {"kJobControlRestart", JOB_CONTROL_RESTART},
      {"kJobControlDelete", JOB_CONTROL_DELETE},     {"kJobControlSentToPrinter", JOB_CONTROL_SENT_TO_PRINTER},
      {"kJobControlLastPageEjected", JOB_CONTROL_LAST_PAGE_EJECTED},
      {"kJobControlRetain", JOB_CONTROL_RETAIN},     {"kJobControlRelease", JOB_CONTROL_RELEASE}};
  const HostClassImpl* cls = Host().Classes().Find("WindowsPrinterZRQ");
  ASSERT_EQ(cls->members.constants.size(), std::size(commands));
  for (auto [name, command] : commands) {
    EXPECT_EQ(Host().Constant("WindowsPrinterZRQ", name), std::to_string(command)) << name;
    const bool ok = Host().Call<HostBoolean>(printer_, kControl, HostInteger{40}, static_cast<HostInteger>(command));
    EXPECT_EQ(ok, command != JOB_CONTROL_CANCEL) << name;
    EXPECT_EQ(LastError(), ok ? 0 : ERROR_INVALID_PARAMETER) << name;
  }
  ASSERT_EQ(sent.size(), std::size(commands));
  for (size_t i = 0; i < sent.size(); ++i) {
    EXPECT_EQ(sent[i].id, 40u);
    EXPECT_EQ(sent[i].level, 0u);
    EXPECT_EQ(sent[i].command, commands[i].second);
  }
  sentCommands = nullptr;
}

}  // namespace
