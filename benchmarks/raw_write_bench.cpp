// Bytes per second of WriteJob and WritePrinter through the simulated host, side by side with a
// direct WriteFile and WritePrinter of the same buffer. Run under Wine with the CUPS queues set
// up; nothing is printed: the spool file is never scheduled and the document goes to a file.
// The two write routines are called as a host calls them, through the address it registered;
// the simulated host's own lookup of a method by its declaration is left out of the time.
#include <windows.h>
#include <winspool.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "bench_clock.h"
#include "sim_host.h"

namespace {

constexpr char kClass[] = "WindowsAddPrintJobZRQ";
constexpr int64_t kBytesPerRun = 32 << 20;
constexpr int kRuns = 9;
constexpr char kWriteJob[] = "WriteJob(data as string) as integer";
constexpr char kWritePrinter[] = "WritePrinter(data as string) as integer";

using WriteRoutine = int32_t (*)(HostObject, HostString);

std::wstring TempPath(const wchar_t* name) {
  wchar_t folder[MAX_PATH];
  GetTempPathW(MAX_PATH, folder);
  return std::wstring(folder) + name + std::to_wstring(GetCurrentProcessId()) + L".bin";
}

std::string Utf8(const std::wstring& text) { return std::string(text.begin(), text.end()); }

struct Sample {
  int64_t bytes = 0;
  double seconds = 0;
  double Rate() const { return seconds > 0 ? static_cast<double>(bytes) / seconds : 0; }
};

// Writes the buffer `count` times with `write`, which answers false on failure.
template <typename Write>
Sample Measure(int count, int64_t size, Write&& write) {
  Sample s;
  const double start = Now();
  for (int i = 0; i < count; ++i) {
    if (!write()) {
      std::fprintf(stderr, "write %d failed: %lu\n", i, GetLastError());
      return {};
    }
    s.bytes += size;
  }
  s.seconds = Now() - start;
  return s;
}

class Bench {
 public:
  Bench() { host_.Load(); }
  ~Bench() { host_.Unload(); }

  Sample PluginWriteJob(HostString data, int count, int64_t size) {
    HostObject job = host_.New(kClass);
    HostString printer = host_.Values().NewString("RawCap", kEncodingUTF8);
    host_.Call<HostBoolean>(job, "OpenPrinter(PrinterName as string) as boolean", printer);
    host_.Drop(printer);
    Sample s;
    if (host_.Call<HostBoolean>(job, "AddJob as boolean"))
      s = Measure(count, size, [&, write = Routine(kWriteJob)] { return write(job, data) == size; });
    HostString path = host_.Get<HostString>(job, "JobPath");
    std::wstring file = path ? std::wstring(host_.Values().LiveString(path, "bench")->bytes.begin(),
                                            host_.Values().LiveString(path, "bench")->bytes.end())
                             : std::wstring();
    host_.Drop(path);
    host_.Drop(job);  // closes the spool file; the job is never scheduled
    if (!file.empty()) DeleteFileW(file.c_str());
    return s;
  }

  static Sample DirectWriteFile(const std::string& data, int count) {
    const std::wstring path = TempPath(L"zrq-bench-direct");
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    Sample s = Measure(count, static_cast<int64_t>(data.size()), [&] {
      DWORD written = 0;
      return WriteFile(file, data.data(), static_cast<DWORD>(data.size()), &written, nullptr) && written == data.size();
    });
    CloseHandle(file);
    DeleteFileW(path.c_str());
    return s;
  }

  Sample PluginWritePrinter(HostString data, int count, int64_t size) {
    const std::wstring path = TempPath(L"zrq-bench-doc");
    HostObject job = host_.New(kClass);
    HostString printer = host_.Values().NewString("RawCap", kEncodingUTF8);
    HostString name = host_.Values().NewString("zrq-bench", kEncodingUTF8);
    HostString output = host_.Values().NewString(Utf8(path), kEncodingUTF8);
    HostString type = host_.Values().NewString("RAW", kEncodingUTF8);
    host_.Call<HostBoolean>(job, "OpenPrinter(PrinterName as string) as boolean", printer);
    Sample s;
    if (host_.Call<HostBoolean>(job,
                                "StartDocPrinter(DocName as string, OutputFilePath as string, Datatype as string) as boolean",
                                name, output, type) &&
        host_.Call<HostBoolean>(job, "StartPagePrinter as boolean"))
      s = Measure(count, size, [&, write = Routine(kWritePrinter)] { return write(job, data) == 1; });
    host_.Call<HostBoolean>(job, "EndPagePrinter as boolean");
    host_.Call<HostBoolean>(job, "EndDocPrinter as boolean");
    for (HostString s : {printer, name, output, type}) host_.Drop(s);
    host_.Drop(job);
    DeleteFileW(path.c_str());
    return s;
  }

  static Sample DirectWritePrinter(const std::string& data, int count) {
    const std::wstring path = TempPath(L"zrq-bench-doc-direct");
    HANDLE printer = nullptr;
    wchar_t queue[] = L"RawCap", name[] = L"zrq-bench", type[] = L"RAW";
    std::wstring output = path;
    DOC_INFO_1W doc{name, output.data(), type};
    Sample s;
    if (OpenPrinterW(queue, &printer, nullptr) && StartDocPrinterW(printer, 1, reinterpret_cast<BYTE*>(&doc)) &&
        StartPagePrinter(printer))
      s = Measure(count, static_cast<int64_t>(data.size()), [&] {
        DWORD written = 0;
        return WritePrinter(printer, const_cast<char*>(data.data()), static_cast<DWORD>(data.size()), &written) != 0;
      });
    EndPagePrinter(printer);
    EndDocPrinter(printer);
    ClosePrinter(printer);
    DeleteFileW(path.c_str());
    return s;
  }

  SimHost& Host() { return host_; }

 private:
  WriteRoutine Routine(const char* declaration) {
    return reinterpret_cast<WriteRoutine>(host_.Classes().Find(kClass)->FindMethod(declaration));
  }

  SimHost host_;
};

struct Pair {
  Sample plugin, direct;
};

// The best of several runs, the two ways taking turns: the least disturbed by the other
// programs on the machine.
template <typename Plugin, typename Direct>
Pair Best(Plugin&& plugin, Direct&& direct) {
  Pair best;
  for (int i = 0; i < kRuns; ++i) {
    Sample p = plugin(), d = direct();
    if (p.Rate() > best.plugin.Rate()) best.plugin = p;
    if (d.Rate() > best.direct.Rate()) best.direct = d;
  }
  return best;
}

}  // namespace

int main() {
  Bench bench;
  std::printf("%-10s %-13s %14s %14s %7s\n", "payload", "call", "plug-in MB/s", "direct MB/s", "ratio");
  for (int64_t size : {int64_t{64} << 10, int64_t{1} << 20, int64_t{16} << 20}) {
    std::string data(static_cast<size_t>(size), '\0');
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 131 + 7);
    HostString s = bench.Host().Values().NewString(data, kEncodingUnknown);
    const int count = static_cast<int>(std::max<int64_t>(1, kBytesPerRun / size));
    struct Row {
      const char* call;
      Pair result;
    } rows[] = {
        {"WriteJob", Best([&] { return bench.PluginWriteJob(s, count, size); },
                          [&] { return Bench::DirectWriteFile(data, count); })},
        {"WritePrinter", Best([&] { return bench.PluginWritePrinter(s, count, size); },
                              [&] { return Bench::DirectWritePrinter(data, count); })},
    };
    bench.Host().Drop(s);
    for (const Row& row : rows) {
      const Sample& plugin = row.result.plugin;
      const Sample& direct = row.result.direct;
      const double ratio = direct.Rate() > 0 ? plugin.Rate() / direct.Rate() : 0;
      std::printf("%-10s %-13s %14.1f %14.1f %7.3f\n",
                  (std::to_string(size >> 10) + " KB").c_str(), row.call, plugin.Rate() / 1e6,
                  direct.Rate() / 1e6, ratio);
    }
  }
  for (const auto& problem : bench.Host().Problems()) std::printf("host: %s\n", problem.c_str());
  return 0;
}
