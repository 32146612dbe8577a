/*
 * Lays out tables, counts failed steps, checks what the build offers and puts numbers into words
 * for the parts of the demonstration. The Needs checks print a skipped line and return false
 * without touching the failure count, whereas Fail raises it and leaves the return to its caller.
 * Settings builds its line from Paper and Orientation, which compare against constants read
 * through the DemoProgram member.
 */
#include "demo_context.h"

#include <windows.h>

#include <cstdio>

void PrintTable(const Table& rows) {
  std::vector<size_t> widths;
  for (const auto& row : rows)
    for (size_t i = 0; i < row.size(); ++i) {
      // Rows may differ in length, so a column gets its width entry when the first row reaches it.
      if (widths.size() <= i) widths.push_back(0);
      if (row[i].size() > widths[i]) widths[i] = row[i].size();
    }
  for (const auto& row : rows) {
    std::string line = " ";
    // A cell of 3 bytes in a column of width 5 is followed by 5 - 3 + 1 = 3 spaces, and the next
    // cell brings one more. The last cell of a row gets no padding, so lines do not end in spaces.
    for (size_t i = 0; i < row.size(); ++i)
      line += " " + row[i] + (i + 1 < row.size() ? std::string(widths[i] - row[i].size() + 1, ' ') : "");
    std::printf("%s\n", line.c_str());
  }
}

void DemoContext::Fail(const std::string& what) {
  std::printf("  FAILED: %s\n", what.c_str());
  ++failures_;
}

std::string DemoContext::PrinterError(HostObject printer, const char* code, const char* message) {
  HostInteger error = host_.Get<HostInteger>(printer, code);
  std::string text = program_.StringProperty(printer, message);
  return "error " + std::to_string(error) + (text.empty() ? "" : " (" + text + ")");
}

TempFile DemoTempFile(const wchar_t* name) {
  wchar_t folder[MAX_PATH];
  const DWORD n = GetTempPathW(MAX_PATH, folder);
  // GetTempPathW gives the length without the terminator and a path that ends in a backslash, so
  // the name can follow directly.
  TempFile file{std::wstring(folder, n) + name, {}};
  char utf8[MAX_PATH * 3] = {};
  // The length -1 makes the call convert the terminator as well, so the buffer can be read as a C
  // string.
  WideCharToMultiByte(CP_UTF8, 0, file.path.c_str(), -1, utf8, sizeof utf8, nullptr, nullptr);
  file.utf8 = utf8;
  return file;
}

bool DemoContext::Needs(const std::vector<const char*>& classes,
                        const std::vector<std::pair<const char*, const char*>>& methods) {
  for (const char* c : classes)
    if (!program_.HasClass(c)) {
      std::printf("  skipped: this build registers no %s\n", c);
      return false;
    }
  for (const auto& [c, m] : methods)
    if (!program_.HasMethod(c, m)) {
      std::printf("  skipped: this build has no %s.%s\n", c, m);
      return false;
    }
  return true;
}

bool DemoContext::NeedsPageMethods() {
  for (const char* method : {"WinApplyDevModeZRQ", "WinEndPageZRQ", "WinStartPageZRQ", "WindowsGraphicsInfoZRQ"})
    if (!program_.HasExtension("Graphics", method)) {
      std::printf("  skipped: this build adds no %s to Graphics\n", method);
      return false;
    }
  return true;
}

std::string DemoContext::Paper(HostInteger size) {
  // The first DMPAPER_ constant of equal value gives the name, less its prefix of 8 characters: if
  // DMPAPER_A4 is 9, the size 9 becomes "A4 (9)". A size without such a constant is shown as the
  // bare number.
  if (const HostClassImpl* c = host_.Classes().Find(kDeviceMode))
    for (const HostConstant& k : c->members.constants)
      if (k.name.rfind("DMPAPER_", 0) == 0 && program_.Constant(kDeviceMode, k.name) == size)
        return k.name.substr(8) + " (" + std::to_string(size) + ")";
  return std::to_string(size);
}

std::string DemoContext::Orientation(HostInteger orientation) {
  if (orientation == program_.Constant(kDeviceMode, "DMORIENT_PORTRAIT")) return "portrait";
  if (orientation == program_.Constant(kDeviceMode, "DMORIENT_LANDSCAPE")) return "landscape";
  return std::to_string(orientation);
}

std::string DemoContext::Settings(HostObject dm) {
  return "paper " + Paper(host_.Get<HostInteger>(dm, "PaperSize")) + ", copies " +
         std::to_string(host_.Get<HostInteger>(dm, "Copies")) + ", orientation " +
         Orientation(host_.Get<HostInteger>(dm, "Orientation"));
}
