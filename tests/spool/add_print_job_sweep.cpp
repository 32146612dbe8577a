// The failure sweep's scenarios of WindowsAddPrintJobZRQ (tests/failure_sweep.cpp runs them).
#include "support/sweep_scenarios.h"
#include "support/members.h"

namespace {

// A member of the raw-job object kept in slot 0, after the steps before it.
template <typename Call>
Outcome JobCall(Run& r, Call call) {
  // The setup has to run NewRawJob first, as that is what puts the job into slot 0.
  HostObject job = r.kept[0];
  std::string value = call(job);
  const std::string raised = r.Raised();
  // Each step answers 0 for its failure; lastError speaks of the last step only.
  if (!value.empty() && value.back() == '0') r.SaysIn(job, "lastError", "lastErrorMessage");
  // The run counts as failed when something was raised or when a 0 stands anywhere in the value:
  // 110111 is a failure although its last step worked.
  return {value, !raised.empty() || value.find('0') != std::string::npos};
}

// The two aliases do not follow the member names: the one ending in ToFile takes a path as text,
// the one ending in ToItem takes a FolderItem.
constexpr auto& kStartDocToFile = member::raw_job::StartDocPrinterToPath;
constexpr auto& kStartDocToItem = member::raw_job::StartDocPrinterToFile;

// A document to a file of the temporary folder, named by its path (slot 1) or a FolderItem
// (slot 2), and ended.
Scenario DocumentToFile(const char* name, bool byItem) {
  return {name,
          [](Run& r) {
            NewRawJob(r);
            wchar_t folder[MAX_PATH];
            GetTempPathW(MAX_PATH, folder);
            std::string path;
            for (const wchar_t* c = folder; *c; ++c) path += static_cast<char>(*c);
            // GetTempPathW returns the folder with a backslash at its end, so the file name can
            // follow directly.
            path += "zrq-sweep-output.prn";
            // The slots hold objects, so the string is stored under a cast and cast back where it
            // is used.
            r.kept.push_back(reinterpret_cast<HostObject>(r.Text(path)));
            r.kept.push_back(r.Host().Builtins().NewFolderItem(path));
          },
          [byItem](Run& r) {
            // byItem is captured by value, because the scenario runs after DocumentToFile has
            // returned.
            return JobCall(r, [&](HostObject job) {
              HostString doc = r.Text("zrq sweep file"), type = r.Text("RAW");
              // Each step adds its answer and the next one runs only after success: 1, then 11,
              // then 111. A refused document stops at 10 and is never ended.
              std::string value = OpenForJob(r, job);
              if (value == "1")
                value += Number(byItem ? r.Call<HostBoolean>(job, kStartDocToItem, doc, r.kept[2], type)
                                       : r.Call<HostBoolean>(job, kStartDocToFile, doc,
                                                                    reinterpret_cast<HostString>(r.kept[1]), type));
              if (value == "11") value += Number(r.Call<HostBoolean>(job, member::raw_job::EndDocPrinter));
              // There is no early return above, so the strings are dropped after a failed step
              // too.
              for (HostString t : {doc, type}) r.Host().Drop(t);
              return value;
            });
          },
          [](Run&) { return std::string(); },
          {"0", "10", "110"}};
}

}  // namespace

std::vector<Scenario> RawJobScenarios() {
  // docs/errors.md: the spooler's refusal is kept in lastError with its system text; memory
  // that runs out raises an OutOfMemoryException.
  return UnderPolicy({MemorySaid::Raised, WindowsSaid::Code}, {
      {"raw job: OpenPrinter",
       &NewRawJob,
       [](Run& r) { return JobCall(r, [&](HostObject job) { return OpenForJob(r, job); }); },
       [](Run& r) { return Number(r.Integer(r.kept[0], "PrinterHandle") != 0); },
       {"0"}},
      {"raw job: AddJob, WriteJob, ScheduleJob",
       &NewRawJob,
       [](Run& r) {
         return JobCall(r, [&](HostObject job) {
           // The text is 11 bytes long. A length such as 10 would put a 0 into the value, and
           // JobCall would take it for a failure.
           HostString data = r.Text("zrq sweep\r\n");
           std::string value = OpenForJob(r, job);
           if (value == "1") value += Number(r.Call<HostBoolean>(job, member::raw_job::AddJob));
           if (value == "11") value += Number(r.Call<HostInteger>(job, member::raw_job::WriteJob, data));
           // WriteJob answers with the byte count, so 11 followed by 11 makes 1111. Any other
           // count leaves the job unscheduled.
           if (value == "1111") value += Number(r.Call<HostBoolean>(job, member::raw_job::ScheduleJob));
           r.Host().Drop(data);
           return value;
         });
       },
       [](Run&) { return std::string(); },
       {"0", "10", "110", "11110"}},
      {"raw job: StartDocPrinter to EndDocPrinter",
       &NewRawJob,
       [](Run& r) {
         return JobCall(r, [&](HostObject job) {
           HostString doc = r.Text("zrq sweep"), type = r.Text("RAW"), data = r.Text("zrq\r\n");
           std::string value = OpenForJob(r, job);
           if (value == "1")
             value += Number(r.Call<HostBoolean>(job, kStartDoc, doc, type));
           // Once the document is started, all four steps run whatever the others answer, so that
           // it is ended even after a refused page. Four answers with at least one 0 make the 15
           // six-digit values listed below.
           if (value == "11") {
             value += Number(r.Call<HostBoolean>(job, member::raw_job::StartPagePrinter));
             value += Number(r.Call<HostInteger>(job, member::raw_job::WritePrinter, data));
             value += Number(r.Call<HostBoolean>(job, member::raw_job::EndPagePrinter));
             value += Number(r.Call<HostBoolean>(job, member::raw_job::EndDocPrinter));
           }
           for (HostString t : {doc, type, data}) r.Host().Drop(t);
           return value;
         });
       },
       [](Run&) { return std::string(); },
       {"0", "10", "110111", "111011", "111101", "111110", "110011", "110001", "110000", "111001", "111000", "111100",
        "110101", "110100", "110110", "111010", "110010"}},
      DocumentToFile("raw job: StartDocPrinter to a file path", false),
      DocumentToFile("raw job: StartDocPrinter to a FolderItem", true),
      {"raw job: ClosePrinter",
       [](Run& r) {
         NewRawJob(r);
         // Opening belongs to the setup, so the run itself covers just the closing.
         OpenForJob(r, r.kept[0]);
       },
       [](Run& r) {
         return JobCall(r, [&](HostObject job) {
           r.Call(job, member::raw_job::ClosePrinter);
           // The test takes no answer from ClosePrinter, so success is read from the handle, which
           // must be 0 afterwards.
           return Number(r.Integer(job, "PrinterHandle") == 0);
         });
       },
       [](Run&) { return std::string(); },
       {"0"}},
      {"raw job: StartDocPrinter, AbortJob",
       &NewRawJob,
       [](Run& r) {
         return JobCall(r, [&](HostObject job) {
           HostString doc = r.Text("zrq sweep aborted"), type = r.Text("RAW");
           std::string value = OpenForJob(r, job);
           if (value == "1")
             value += Number(r.Call<HostBoolean>(job, kStartDoc, doc, type));
           // Aborting needs a started document, so it is tried only after 11.
           if (value == "11") value += Number(r.Call<HostBoolean>(job, member::raw_job::AbortJob));
           for (HostString t : {doc, type}) r.Host().Drop(t);
           return value;
         });
       },
       [](Run&) { return std::string(); },
       {"0", "10", "110"}},
  });
}

// Pairs the full signature of a member with the reason why no scenario runs it.
std::vector<Unswept> RawJobUnswept() {
  return {
      {"WindowsAddPrintJobZRQ.FlushJob(Bytes as Integer, SleepMs as Integer) as Boolean",
       "FlushPrinter, which Wine does not implement (its first call ends the process): the raw job's tests patch it"},
  };
}
