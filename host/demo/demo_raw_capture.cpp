// A raw job to the capture queue by its name, and the bytes that the queue received compared
// with the bytes sent: what a label printer would get.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include "bridge/encodings.h"
#include "demo_context.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kStartDoc = "StartDocPrinter(DocName as string, Datatype as string) as boolean";

// "1,234": a byte count as a report shows it.
std::string Grouped(size_t n) {
  std::string digits = std::to_string(n), out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

// The capture backend writes each job as job-N.raw once it has all of it; Wine sees the
// Unix folder on drive Z:.
fs::path CaptureFolder() {
  const char* dir = std::getenv("ZRQ_CAPTURE_DIR");
  return fs::path(std::string("Z:") + (dir && *dir ? dir : "/var/spool/rawcapture"));
}

std::set<fs::path> Captures(const fs::path& folder) {
  std::set<fs::path> files;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error))
    if (entry.path().extension() == ".raw") files.insert(entry.path());
  return files;
}

std::string Bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace

void SendRawToCapture(DemoContext& demo, const std::string& printerName) {
  SimHost& host = demo.Host();
  DemoProgram& p = demo.Program();
  std::printf("  raw job to the printer named %s, compared with what its queue received\n", printerName.c_str());
  if (!demo.Needs({kRawJob})) return;
  const std::string title = demo.Title("raw");
  // A label in a printer language, then every byte value: nothing may be converted.
  std::string data = "^XA^FO50,50^A0N,40,40^FD" + title + "^FS^XZ\r\n";
  for (int round = 0; round < 4; ++round)
    for (int b = 0; b < 256; ++b) data += static_cast<char>(b);
  const fs::path folder = CaptureFolder();
  const std::set<fs::path> before = Captures(folder);

  Held<HostObject> job(host.New(kRawJob));
  HostObject j = job.get();
  auto failed = [&](const char* step) {
    demo.Fail(std::string(step) + ": " + demo.PrinterError(j, "lastError", "lastErrorMessage"));
  };
  Held<HostString> name = p.Text(printerName), doc = p.Text(title);
  Held<HostString> datatype = p.Text(p.StringConstant(kRawJob, "kDataFormatRAW"));
  Held<HostString> bytes(host.Values().NewString(data, HostEncodingUnknown));
  if (!host.Call<HostBoolean>(j, "OpenPrinter(PrinterName as string) as boolean", name.get())) return failed("OpenPrinter");
  if (!host.Call<HostBoolean>(j, kStartDoc, doc.get(), datatype.get())) return failed("StartDocPrinter");
  bool written = false;
  if (!host.Call<HostBoolean>(j, "StartPagePrinter as boolean")) failed("StartPagePrinter");
  else if (host.Call<HostInteger>(j, "WritePrinter(data as string) as integer", bytes.get()) != 1) failed("WritePrinter");
  else if (!host.Call<HostBoolean>(j, "EndPagePrinter as boolean")) failed("EndPagePrinter");
  else written = true;
  if (!host.Call<HostBoolean>(j, "EndDocPrinter as boolean")) return failed("EndDocPrinter");
  host.Call(j, "ClosePrinter");
  if (!written) return;

  // CUPS runs the backend after the job has left the spooler.
  for (int wait = 0; wait < 300; ++wait) {
    for (const fs::path& file : Captures(folder)) {
      if (before.count(file)) continue;
      const std::string received = Bytes(file);
      if (received.find(title) == std::string::npos) continue;  // another program's job
      std::printf("    %s received %s bytes, %s\n", printerName.c_str(), Grouped(received.size()).c_str(),
                  received == data ? "identical" : "DIFFERENT");
      std::printf("    capture: %s\n", file.generic_string().substr(2).c_str());
      if (received != data) demo.Fail("the queue received other bytes than were sent (" + Grouped(data.size()) + ")");
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  demo.Fail("no capture of the raw job appeared in " + folder.generic_string().substr(2) + " within 30 s");
}
