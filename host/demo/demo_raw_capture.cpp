// A raw job to the capture queue by its name, and the bytes that the queue received compared
// with the bytes sent: what a label printer would get.
#include <cstdio>

#include "demo_capture.h"
#include "demo_context.h"
#include "host_encodings.h"
#include "support/members.h"

namespace {

constexpr const char* kStartDoc = member::raw_job::StartDocPrinter;

}  // namespace

void SendRawToCapture(DemoContext& demo, const std::string& printerName) {
  SimHost& host = demo.Host();
  DemoProgram& p = demo.Program();
  std::printf("  raw job to the printer named %s, compared with what its queue received\n", printerName.c_str());
  if (!demo.Needs({kRawJob})) return;
  const std::string title = demo.Title("raw");
  // A label in a printer language, then every byte value: nothing may be converted.
  std::string data = "^XA^FO50,50^A0N,40,40^FD" + title + "^FS^XZ\r\n";
  // Four rounds of 256 values add 1024 bytes, among them zeros, line breaks and bytes above 127,
  // which a text conversion on the way would change.
  for (int round = 0; round < 4; ++round)
    for (int b = 0; b < 256; ++b) data += static_cast<char>(b);
  // Must precede the job, or a capture that arrives quickly would be listed among the old files.
  const auto before = CaptureFiles();

  Held<HostObject> job(host, host.New(kRawJob));
  HostObject j = job.get();
  auto failed = [&](const char* step) {
    demo.Fail(std::string(step) + ": " + demo.PrinterError(j, "lastError", "lastErrorMessage"));
  };
  Held<HostString> name = p.Text(printerName), doc = p.Text(title);
  Held<HostString> datatype = p.Text(p.StringConstant(kRawJob, "kDataFormatRAW"));
  // Marked as having no known encoding because the data is not valid UTF-8; Text would label it as
  // such.
  Held<HostString> bytes(host, host.Values().NewString(data, host_encoding::kUnknown));
  if (!host.Call<HostBoolean>(j, member::raw_job::OpenPrinter, name.get())) return failed("OpenPrinter");
  if (!host.Call<HostBoolean>(j, kStartDoc, doc.get(), datatype.get())) return failed("StartDocPrinter");
  bool written = false;
  // From here a document is open, so a failed step does not return at once: EndDocPrinter and
  // ClosePrinter must still run. The flag written remembers whether all three page steps
  // succeeded.
  if (!host.Call<HostBoolean>(j, member::raw_job::StartPagePrinter)) failed("StartPagePrinter");
  else if (host.Call<HostInteger>(j, member::raw_job::WritePrinter, bytes.get()) != 1) failed("WritePrinter");
  else if (!host.Call<HostBoolean>(j, member::raw_job::EndPagePrinter)) failed("EndPagePrinter");
  else written = true;
  if (!host.Call<HostBoolean>(j, member::raw_job::EndDocPrinter)) return failed("EndDocPrinter");
  host.Call(j, member::raw_job::ClosePrinter);
  // The failure has been reported by now, and waiting for a capture of an incomplete job would
  // only add a second one.
  if (!written) return;

  const std::optional<Capture> capture = WaitForCapture(before, title);
  if (!capture) return demo.Fail("no capture of the raw job appeared within 30 s");
  // Compares length and content, and zero bytes do not end the comparison, since both sides are
  // std::string.
  const bool identical = capture->bytes == data;
  std::printf("    %s received %s bytes, %s\n", printerName.c_str(), Grouped(capture->bytes.size()).c_str(),
              identical ? "identical" : "DIFFERENT");
  // The path is printed whether or not the bytes match, so that a differing capture can be looked
  // at.
  std::printf("    capture: %s\n", UnixPath(capture->file).c_str());
  if (!identical) demo.Fail("the queue received other bytes than the " + Grouped(data.size()) + " sent");
}
