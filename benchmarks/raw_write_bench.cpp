// Bytes per second of WriteJob and WritePrinter through the simulated host, side by side with a
// direct WriteFile and WritePrinter of the same buffer. Run under Wine with the CUPS queues set
// up; nothing is printed: the spool file is never scheduled and the document goes to a file.
// The two write routines are called as a host calls them, through the address it registered;
// the simulated host's own lookup of a method by its declaration is left out of the time, and
// so are opening the printer and starting the job: only the writes are timed.
#include <windows.h>
#include <winspool.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_rounds.h"
#include "sim_host.h"
#include "support/members.h"

namespace {

constexpr char kClass[] = "WindowsAddPrintJobZRQ";
// The total each run writes, whatever the payload size, so that the three payloads' rates can be
// compared. It must stay a multiple of every payload size for the runs to be equally long.
constexpr int64_t kBytesPerRun = 32 << 20;
constexpr int kRounds = 9;
constexpr auto& kWriteJob = member::raw_job::WriteJob;
constexpr auto& kWritePrinter = member::raw_job::WritePrinter;

using WriteRoutine = int32_t (*)(HostObject, HostString);

// GetTempPathW ends the folder with a backslash, so the name is joined on directly. The process id
// keeps two benchmarks running at once out of each other's files.
std::wstring TempPath(const wchar_t* name) {
  wchar_t folder[MAX_PATH];
  GetTempPathW(MAX_PATH, folder);
  return std::wstring(folder) + name + std::to_wstring(GetCurrentProcessId()) + L".bin";
}

std::string Utf8(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// A failed run's result: the round is left out.
double Failed(const char* what) {
  // The last error is read while the arguments are built, before fprintf itself can change it.
  std::fprintf(stderr, "%s failed: %lu\n", what, GetLastError());
  return -1;
}

// Seconds to write the buffer `count` times with `write`, which answers false on failure.
template <typename Write>
double Measure(int count, Write&& write) {
  // The clock starts after the caller has set everything up. The first failed write ends the run
  // with a negative result, so a partly written run never reaches the medians.
  const double start = Now();
  for (int i = 0; i < count; ++i)
    if (!write()) return Failed("write");
  return Now() - start;
}

// Keeps one simulated host loaded for its whole life and offers the four kinds of run that
// Alternate pairs up. Each run does its own setting up and clearing away and gives back only the
// seconds spent in Measure, or a negative number. The plug-in runs need the loaded host and so an
// instance; the direct ones are static.
class Bench {
 public:
  Bench() { host_.Load(); }
  ~Bench() { host_.Unload(); }

  double PluginWriteJob(HostString data, int count, int64_t size) {
    HostObject job = host_.New(kClass);
    HostString printer = host_.Values().NewString("RawCap", host_encoding::kUTF8);
    host_.Call<HostBoolean>(job, member::raw_job::OpenPrinter, printer);
    host_.Drop(printer);
    // The init-capture looks up the routine before Measure is entered, which keeps the lookup out
    // of the time. WriteJob must answer with the whole payload size, so a short write fails the
    // run too.
    const double s = host_.Call<HostBoolean>(job, member::raw_job::AddJob)
                         ? Measure(count, [&, write = Routine(kWriteJob)] { return write(job, data) == size; })
                         : Failed("AddJob");
    // The path has to be read while the job object still exists, and its bytes copied out before
    // the string is dropped. A null path leaves the name empty, and then nothing is deleted.
    HostString path = host_.Get<HostString>(job, "JobPath");
    std::wstring file = path ? std::wstring(host_.Values().LiveString(path, "bench")->bytes.begin(),
                                            host_.Values().LiveString(path, "bench")->bytes.end())
                             : std::wstring();
    host_.Drop(path);
    host_.Drop(job);  // closes the spool file; the job is never scheduled
    if (!file.empty()) DeleteFileW(file.c_str());
    return s;
  }

  // The anchor of WriteJob. CREATE_ALWAYS empties a file left at the same path, so each run starts
  // from zero bytes. If the file can't be opened, the first WriteFile fails and the round is left
  // out.
  static double DirectWriteFile(const std::string& data, int count) {
    const std::wstring path = TempPath(L"zrq-bench-direct");
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    const double s = Measure(count, [&] {
      DWORD written = 0;
      return WriteFile(file, data.data(), static_cast<DWORD>(data.size()), &written, nullptr) && written == data.size();
    });
    CloseHandle(file);
    DeleteFileW(path.c_str());
    return s;
  }

  // Follows the spooler's fixed order: open the printer, start the document, start the page,
  // write, end the page, end the document. All but the writes lie outside the measured time.
  double PluginWritePrinter(HostString data, int count) {
    const std::wstring path = TempPath(L"zrq-bench-doc");
    HostObject job = host_.New(kClass);
    HostString printer = host_.Values().NewString("RawCap", host_encoding::kUTF8);
    HostString name = host_.Values().NewString("zrq-bench", host_encoding::kUTF8);
    HostString output = host_.Values().NewString(Utf8(path), host_encoding::kUTF8);
    HostString type = host_.Values().NewString("RAW", host_encoding::kUTF8);
    host_.Call<HostBoolean>(job, member::raw_job::OpenPrinter, printer);
    // The && keeps the page from being started when the document was not. Success is 1 here,
    // unlike WriteJob, whose answer is compared with the byte count.
    const double s =
        host_.Call<HostBoolean>(job,
                                member::raw_job::StartDocPrinterToPath,
                                name, output, type) &&
                host_.Call<HostBoolean>(job, member::raw_job::StartPagePrinter)
            ? Measure(count, [&, write = Routine(kWritePrinter)] { return write(job, data) == 1; })
            : Failed("StartDocPrinter");
    host_.Call<HostBoolean>(job, member::raw_job::EndPagePrinter);
    host_.Call<HostBoolean>(job, member::raw_job::EndDocPrinter);
    for (HostString text : {printer, name, output, type}) host_.Drop(text);
    host_.Drop(job);
    DeleteFileW(path.c_str());
    return s;
  }

  static double DirectWritePrinter(const std::string& data, int count) {
    const std::wstring path = TempPath(L"zrq-bench-doc-direct");
    HANDLE printer = nullptr;
    // Writable arrays, because OpenPrinterW and DOC_INFO_1W take pointers to non-const text;
    // `output` is a copy of the path for the same reason.
    wchar_t queue[] = L"RawCap", name[] = L"zrq-bench", type[] = L"RAW";
    std::wstring output = path;
    DOC_INFO_1W doc{name, output.data(), type};
    const double s =
        OpenPrinterW(queue, &printer, nullptr) && StartDocPrinterW(printer, 1, reinterpret_cast<BYTE*>(&doc)) &&
                StartPagePrinter(printer)
            ? Measure(count, [&] {
                DWORD written = 0;
                return WritePrinter(printer, const_cast<char*>(data.data()), static_cast<DWORD>(data.size()),
                                    &written) != 0;
              })
            : Failed("StartDocPrinterW");
    EndPagePrinter(printer);
    EndDocPrinter(printer);
    ClosePrinter(printer);
    DeleteFileW(path.c_str());
    return s;
  }

  SimHost& Host() { return host_; }

 private:
  // Needs the host loaded and kClass registered. The cast is unchecked: it holds only for methods
  // taking the object and one string and giving back an int32_t, as both write routines are called
  // here.
  WriteRoutine Routine(const char* declaration) {
    return reinterpret_cast<WriteRoutine>(host_.Classes().Find(kClass)->FindMethod(declaration));
  }

  SimHost host_;
};

}  // namespace

int main() {
  Bench bench;
  std::printf("megabytes per second, %d rounds of %lld MB\n", kRounds, static_cast<long long>(kBytesPerRun >> 20));
  int failedRounds = 0;
  std::printf("%-10s %-13s %15s %13s %14s %12s %7s\n", "payload", "call", "plug-in median", "plug-in best",
              "direct median", "direct best", "ratio");
  for (int64_t size : {int64_t{64} << 10, int64_t{1} << 20, int64_t{16} << 20}) {
    std::string data(static_cast<size_t>(size), '\0');
    // A fixed pattern that is the same in every run: 7, 138, 13 (269 modulo 256) and so on. As 131
    // is odd, all 256 byte values come up before the pattern repeats.
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 131 + 7);
    HostString s = bench.Host().Values().NewString(data, host_encoding::kUnknown);
    // 512 writes of 64 KB, 32 of 1 MB or 2 of 16 MB: 33,554,432 bytes each time.
    const int count = static_cast<int>(std::max<int64_t>(1, kBytesPerRun / size));
    // The rounds run while this array is being filled, in the order written: all of WriteJob's,
    // then all of WritePrinter's. The string `s` may therefore be dropped straight after it.
    const struct {
      const char* call;
      Rounds rounds;
    } rows[] = {
        {"WriteJob", Alternate(kRounds, [&] { return bench.PluginWriteJob(s, count, size); },
                               [&] { return Bench::DirectWriteFile(data, count); })},
        {"WritePrinter", Alternate(kRounds, [&] { return bench.PluginWritePrinter(s, count); },
                                   [&] { return Bench::DirectWritePrinter(data, count); })},
    };
    bench.Host().Drop(s);
    // Units of 1e6 bytes: 65,536 * 512 / 1e6 is 33.55, so a run of 0.5 s is shown as 67.1.
    const double megabytes = static_cast<double>(size) * count / 1e6;
    for (const auto& row : rows) {
      failedRounds += row.rounds.failed;
      const Timing plugin = row.rounds.Plugin(), direct = row.rounds.Anchor();
      // Dividing by the shortest time gives the highest rate, so "best" is the larger figure here.
      // The ratio is taken from the rounds and need not equal the quotient of the two medians
      // shown.
      std::printf("%-10s %-13s %15.1f %13.1f %14.1f %12.1f %7.3f\n", (std::to_string(size >> 10) + " KB").c_str(),
                  row.call, megabytes / plugin.median, megabytes / plugin.best, megabytes / direct.median,
                  megabytes / direct.best, row.rounds.RateRatio());
    }
  }
  const std::vector<std::string> problems = bench.Host().Problems();
  for (const auto& problem : problems) std::printf("host: %s\n", problem.c_str());
  if (failedRounds) std::printf("%d round(s) left out: a write or its job failed\n", failedRounds);
  return failedRounds || !problems.empty() ? 1 : 0;
}
