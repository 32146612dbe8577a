/*
 * Finds a printed PDF by its title and collects its page count, sizes, rotations and texts from
 * the output of Unix tools. Each tool runs through RunUnixCommand, which starts a shell from the
 * Wine process and exchanges data by way of a file in /tmp.
 */
#include "support/pdf_files.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// Wine maps drive Z: to the Unix root by default, so "/tmp/a" becomes "Z:/tmp/a".
std::string WindowsPath(const std::string& unixPath) { return "Z:" + unixPath; }

std::string ReadFile(const std::string& unixPath) {
  std::ifstream in(WindowsPath(unixPath), std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool Exists(const std::string& unixPath) {
  return GetFileAttributesA(WindowsPath(unixPath).c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string PdfFolder() {
  const char* dir = std::getenv("ZRQ_PDF_DIR");
  return dir && *dir ? dir : "/root/PDF";
}

}  // namespace

// The process id separates programs running at once, and the counter separates titles made within
// the same clock tick: "report" may give "report-312-90125-1".
std::string UniqueDocumentTitle(const std::string& stem) {
  static int counter = 0;
  return stem + "-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(GetTickCount()) +
         "-" + std::to_string(++counter);
}

std::string RunUnixCommand(const std::string& command) {
  static int counter = 0;
  std::string out = "/tmp/zrq-unix-" + std::to_string(GetCurrentProcessId()) + "-" +
                    std::to_string(++counter);
  // The output gets its final name only when the command has ended, so the polling below cannot
  // pick up half of it.
  std::string script = "(" + command + ") > " + out + ".part 2>/dev/null; mv " + out + ".part " + out;
  // Each char is widened by itself and the script stands inside double quotes, so commands should
  // be ASCII and quote their paths with single quotes.
  std::wstring line = L"/bin/sh -c \"" + std::wstring(script.begin(), script.end()) + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(L"/bin/sh", line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process))
    return {};
  if (process.hProcess) CloseHandle(process.hProcess);
  if (process.hThread) CloseHandle(process.hThread);
  for (int i = 0; i < 600 && !Exists(out); ++i) Sleep(50);
  std::string text = ReadFile(out);
  DeleteFileA(WindowsPath(out).c_str());
  return text;
}

PdfDocument ReadPrintedPdf(const std::string& title) {
  PdfDocument pdf;
  // The title stays unquoted next to the star, so it must hold no spaces or shell characters.
  std::string find = "ls " + PdfFolder() + "/" + title + "*.pdf 2>/dev/null | head -n1";
  for (int i = 0; i < 150 && pdf.path.empty(); ++i) {
    std::string found = RunUnixCommand(find);
    if (!found.empty()) pdf.path = found.substr(0, found.find('\n'));
    else Sleep(200);
  }
  if (pdf.path.empty()) return pdf;
  // cups-pdf writes the file in place: wait until poppler reads a whole document.
  std::string info;
  // If no page count turns up, pages stays 0 and the lists stay empty, though path is set.
  for (int i = 0; i < 150; ++i) {
    info = RunUnixCommand("pdfinfo -f 1 -l 9999 '" + pdf.path + "'");
    if (info.find("Pages:") != std::string::npos) break;
    Sleep(200);
  }
  std::istringstream lines(info);
  for (std::string line; std::getline(lines, line);) {
    int page = 0, rotation = 0;
    double width = 0, height = 0;
    if (std::sscanf(line.c_str(), "Pages: %d", &pdf.pages) == 1) continue;
    // A space in the format matches any run of blanks. The line "Page    1 rot:  90" stops the
    // first pattern after one value, so it falls through to the second, which reads 1 and 90.
    if (std::sscanf(line.c_str(), "Page %d size: %lf x %lf", &page, &width, &height) == 3)
      pdf.sizes.emplace_back(width, height);
    else if (std::sscanf(line.c_str(), "Page %d rot: %d", &page, &rotation) == 2)
      pdf.rotations.push_back(rotation);
  }
  for (int page = 1; page <= pdf.pages; ++page)
    pdf.texts.push_back(RunUnixCommand("pdftotext -layout -f " + std::to_string(page) + " -l " +
                                       std::to_string(page) + " '" + pdf.path + "' -"));
  // The folder is shared: read documents do not pile up in it.
  RunUnixCommand("rm -f '" + pdf.path + "'");
  return pdf;
}
